#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "sim/firing.h"
#include "sim/step_history.h"
#include "watch/watch_docks.h"

class QMainWindow;
class QMenu;

namespace petri {

class NetDocument;

// Keeps the history of steps that the chart and the log show in step with a
// document: each step with the transitions it fired, undo and redo of steps
// (the records set aside come back on redo), and edits before the first
// step. Owns the two docks and goes before them.
class RunWatcher : public QObject, public FiringListener {
  Q_OBJECT
 public:
  // `stopRun` ends a timed run before the log takes the net back.
  RunWatcher(NetDocument& document, QMainWindow& window, QMenu& view, std::function<void()> stopRun);
  ~RunWatcher() override;

  StepHistory& history() { return history_; }
  const WatchDocks& docks() const { return docks_; }

  // Undoes until the time panel shows `time`; when one undone command held
  // more steps (a timed run), the steps up to `time` are made again, which
  // draws what they drew.
  void backToTime(long long time);

  void fired(const Transition& t) override { fired_.push_back(t.number); }
  void stepStarting() override;

 private:
  void stepCountChanged(int steps);

  NetDocument& document_;
  std::function<void()> stopRun_;
  StepHistory history_;
  WatchDocks docks_;
  std::vector<int> fired_;
  bool changing_ = false;  // between the document's aboutToChange and netChanged
};

}  // namespace petri
