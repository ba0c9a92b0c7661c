#include "watch/hover_explainer.h"

#include <QEvent>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <QWidget>

#include "document/editor_texts.h"
#include "document/net_document.h"
#include "sim/explain.h"

namespace petri {

HoverExplainer::HoverExplainer(NetDocument& document, QWidget& canvas, QStatusBar& status,
                               std::function<QPoint(QPointF)> toNet)
    : QObject(&canvas), document_(document), status_(status), toNet_(std::move(toNet)) {
  setObjectName(QStringLiteral("HoverExplainer"));
  rest_ = new QTimer(this);
  rest_->setSingleShot(true);
  rest_->setInterval(kRestMs);
  connect(rest_, &QTimer::timeout, this, &HoverExplainer::explain);
  canvas.installEventFilter(this);
  const auto follow = [this] {
    if (!shown_.isEmpty()) explain();
  };
  connect(&document_, &NetDocument::stepCountChanged, this, follow);
  connect(&document_, &NetDocument::netChanged, this, follow);
  connect(&document_.undoStack(), &QUndoStack::indexChanged, this, follow);
}

bool HoverExplainer::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseMove: {
      const QPointF at = static_cast<QMouseEvent*>(e)->position();
      pos_ = toNet_ ? toNet_(at) : at.toPoint();
      inside_ = true;
      rest_->start();
      if (!shown_.isEmpty() && sentenceAt(pos_) != shown_) clear();
      break;
    }
    case QEvent::Leave:
      inside_ = false;
      rest_->stop();
      clear();
      break;
    case QEvent::LanguageChange:
      // The sentence shown, in the language now set.
      if (!shown_.isEmpty()) explain();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, e);
}

QString HoverExplainer::sentenceAt(QPoint pos) const {
  NetStore& store = document_.store();
  bool found = false;
  if (const Transition* t = store.transitionAt(pos.x(), pos.y(), found); found)
    return shownText(explainTransition(store, *t));
  if (const Place* p = store.placeAt(pos.x(), pos.y(), found); found) return shownText(explainPlace(store, *p));
  return {};
}

void HoverExplainer::explain() {
  if (!inside_) return;
  const QString s = sentenceAt(pos_);
  if (s.isEmpty()) {
    clear();
    return;
  }
  if (s == shown_ && status_.currentMessage() == s) return;
  shown_ = s;
  status_.showMessage(s);
}

void HoverExplainer::clear() {
  if (!shown_.isEmpty() && status_.currentMessage() == shown_) status_.clearMessage();
  shown_.clear();
}

}  // namespace petri
