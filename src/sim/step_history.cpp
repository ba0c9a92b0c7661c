#include "sim/step_history.h"

#include <algorithm>

namespace petri {

void StepHistory::begin(const NetStore& store, long long time) {
  if (!records_.empty()) return;
  record(store, time, {});
}

void StepHistory::record(const NetStore& store, long long time, std::vector<int> fired) {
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
    const StepRecord& r = records_.back();
    countFirings(r, -1);
    cells_ -= r.tokens.size() + r.fired.size() + 1;
    records_.pop_back();
  }
  // Undone past what is kept: the counts of records let go are lost with it.
  if (records_.empty()) firings_.clear();
  changed();
}

void StepHistory::clear() {
  records_.clear();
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

void StepRecorder::before(const NetStore& store, long long time) {
  history_.begin(store, time);
  fired_.clear();
}

void StepRecorder::after(const NetStore& store, long long time) {
  history_.record(store, time, std::move(fired_));
  fired_.clear();
}

}  // namespace petri
