#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "model/net_store.h"

namespace petri {

// The marking after one step and what fired in it.
struct StepRecord {
  unsigned long long serial = 0;  // unique within its history, for views that catch up
  long long step = 0;             // 0 for the marking the series starts from
  long long time = 0;             // the time panel after the step
  std::vector<int> fired;         // transition numbers in firing order
  // Numbers of the places whose tokens follow, in list order; shared by all
  // records made while the places stayed the same.
  std::shared_ptr<const std::vector<int>> placeNumbers;
  std::vector<int> tokens;
};

// Told after every change of the history. Called on the stepping thread in
// the middle of a run, so it should only note that there is news.
class StepObserver {
 public:
  virtual ~StepObserver() = default;
  virtual void historyChanged() = 0;
};

// The steps of a run as the watch windows and the series export see them.
// Memory is bounded: beyond `cellBudget` stored numbers (tokens and firings)
// the oldest records are let go, while the firing counts keep covering them.
class StepHistory {
 public:
  explicit StepHistory(std::size_t cellBudget = std::size_t{1} << 22) : cellBudget_(cellBudget) {}

  // The marking the series starts from, as step 0; nothing when the history
  // already holds records.
  void begin(const NetStore& store, long long time);
  // While no step is recorded: the start becomes the present marking (the
  // net was edited before the first step).
  void restart(const NetStore& store, long long time);
  // The marking after a step, with the transitions that fired in it. A new
  // step ends any hope of redoing the undone ones.
  void record(const NetStore& store, long long time, std::vector<int> fired);
  // Undo: the records whose time is later than `time` are set aside.
  void truncateAfter(long long time);
  // Redo: the records set aside come back up to `time`.
  void restoreUpTo(long long time);
  // Undo or redo to whatever `time` is.
  void syncTo(long long time);
  // The undone records can no longer come back.
  void dropUndone();
  void clear();

  bool empty() const { return records_.empty(); }
  std::size_t size() const { return records_.size(); }
  const StepRecord& at(std::size_t i) const { return records_[i]; }  // oldest kept first
  const StepRecord& back() const { return records_.back(); }
  // Firings of a transition over every recorded step, also those let go.
  long long firings(int transitionNumber) const;
  // Goes up with every change, for observers that catch up later.
  unsigned long long revision() const { return revision_; }

  void addObserver(StepObserver* o);
  void removeObserver(StepObserver* o);

 private:
  void append(StepRecord r);
  void countFirings(const StepRecord& r, int sign);
  void changed();

  std::size_t cellBudget_;
  std::size_t cells_ = 0;
  std::deque<StepRecord> records_;
  std::vector<StepRecord> undone_;  // the next to come back last
  std::map<int, long long> firings_;
  std::shared_ptr<const std::vector<int>> layout_;
  unsigned long long revision_ = 0;
  unsigned long long serial_ = 0;
  std::vector<StepObserver*> observers_;
};

}  // namespace petri
