#pragma once

#include <QObject>
#include <functional>

#include "sim/step_history.h"

class QTimer;
class QWidget;

namespace petri {

// How the watch windows keep up with a history without holding a run up: a
// change only starts a short timer, and the window's `update` runs when it
// runs out, at once when the window is shown, and never while it is hidden.
// The pause grows with what an update costs, so that at most a fifth of the
// time goes to it.
class CatchUp : public QObject, public StepObserver {
  Q_OBJECT
 public:
  static constexpr int kMinMs = 250;
  static constexpr int kMaxMs = 2000;

  CatchUp(StepHistory& history, QWidget& window, std::function<void()> update);
  ~CatchUp() override;

  // Updates now, whatever the timer says.
  void now();
  void historyChanged() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  StepHistory& history_;
  QWidget& window_;
  std::function<void()> update_;
  QTimer* timer_ = nullptr;
};

}  // namespace petri
