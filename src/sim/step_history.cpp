#include "sim/step_history.h"

#include <algorithm>

namespace petri {

void StepHistory::begin(const NetStore& store, long long time) {
  if (!records_.empty()) return;
  record(store, time, {});
}

void StepHistory::restart(const NetStore& store, long long time) {
  if (records_.size() > 1) return;
  if (!records_.empty()) {
    cells_ -= records_.back().tokens.size() + 1;
    records_.pop_back();
  }
  record(store, time, {});
}

void StepHistory::record(const NetStore& store, long long time, std::vector<int> fired) {
  if (!records_.empty()) undone_.clear();
  StepRecord r;
  r.serial = ++serial_;
  r.step = records_.empty() ? 0 : records_.back().step + 1;
  r.time = time;
  r.fired = std::move(fired);
  std::vector<int> numbers;
  for (const Place& p : store.places()) {
    numbers.push_back(p.number);
    r.tokens.push_back(p.tokens);
  }
  if (layout_ == nullptr || *layout_ != numbers) layout_ = std::make_shared<const std::vector<int>>(std::move(numbers));
  r.placeNumbers = layout_;
  append(std::move(r));
}

void StepHistory::append(StepRecord r) {
  countFirings(r, +1);
  cells_ += r.tokens.size() + r.fired.size() + 1;
  records_.push_back(std::move(r));
  // The newest record always stays, however large the net.
  while (cells_ > cellBudget_ && records_.size() > 1) {
    const StepRecord& old = records_.front();
    cells_ -= old.tokens.size() + old.fired.size() + 1;
    records_.pop_front();
  }
  changed();
}

void StepHistory::truncateAfter(long long time) {
  if (records_.empty() || records_.back().time <= time) return;
  while (!records_.empty() && records_.back().time > time) {
    StepRecord& r = records_.back();
    countFirings(r, -1);
    cells_ -= r.tokens.size() + r.fired.size() + 1;
    undone_.push_back(std::move(r));
    records_.pop_back();
  }
  // Undone past the start: the counts of records let go are lost with it,
  // and a redo starts a history of its own.
  if (records_.empty()) {
    firings_.clear();
    undone_.clear();
  }
  changed();
}

void StepHistory::restoreUpTo(long long time) {
  if (records_.empty() || undone_.empty() || undone_.back().time > time) return;
  while (!undone_.empty() && undone_.back().time <= time) {
    StepRecord r = std::move(undone_.back());
    undone_.pop_back();
    countFirings(r, +1);
    cells_ += r.tokens.size() + r.fired.size() + 1;
    records_.push_back(std::move(r));
  }
  changed();
}

void StepHistory::syncTo(long long time) {
  if (records_.empty()) return;
  if (time < records_.back().time)
    truncateAfter(time);
  else
    restoreUpTo(time);
}

void StepHistory::dropUndone() { undone_.clear(); }

void StepHistory::clear() {
  records_.clear();
  undone_.clear();
  firings_.clear();
  cells_ = 0;
  layout_.reset();
  changed();
}

long long StepHistory::firings(int transitionNumber) const {
  const auto it = firings_.find(transitionNumber);
  return it == firings_.end() ? 0 : it->second;
}

void StepHistory::countFirings(const StepRecord& r, int sign) {
  for (int n : r.fired) {
    long long& c = firings_[n];
    c += sign;
    if (c == 0) firings_.erase(n);
  }
}

void StepHistory::addObserver(StepObserver* o) {
  if (std::find(observers_.begin(), observers_.end(), o) == observers_.end()) observers_.push_back(o);
}

void StepHistory::removeObserver(StepObserver* o) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void StepHistory::changed() {
  ++revision_;
  for (StepObserver* o : observers_) o->historyChanged();
}

}  // namespace petri
