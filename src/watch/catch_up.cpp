#include "watch/catch_up.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace petri {

CatchUp::CatchUp(StepHistory& history, QWidget& window, std::function<void()> update)
    : QObject(&window), history_(history), window_(window), update_(std::move(update)) {
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setInterval(kMinMs);
  connect(timer_, &QTimer::timeout, this, &CatchUp::now);
  window_.installEventFilter(this);
  history_.addObserver(this);
}

CatchUp::~CatchUp() { history_.removeObserver(this); }

void CatchUp::now() {
  QElapsedTimer cost;
  cost.start();
  timer_->stop();
  update_();
  timer_->setInterval(std::clamp(static_cast<int>(cost.elapsed() * 5), kMinMs, kMaxMs));
}

void CatchUp::historyChanged() {
  if (!timer_->isActive() && window_.isVisible()) timer_->start();
}

bool CatchUp::eventFilter(QObject* watched, QEvent* e) {
  if (watched == &window_ && e->type() == QEvent::Show) now();
  return QObject::eventFilter(watched, e);
}

}  // namespace petri
