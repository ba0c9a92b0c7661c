#pragma once

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/net_store.h"
#include "sim/step_history.h"

namespace petri {

// The series of a run as comma-separated text for plotting elsewhere: a head
// line "step,time,P1,…,t1,…", then one line per step with the tokens of every
// place after it and how often each transition fired in it. The columns are
// the net's places and transitions in list order when the writer is made.
class SeriesCsv {
 public:
  explicit SeriesCsv(const NetStore& store);

  // A step of a net with the writer's columns: the tokens by place in list
  // order, or read from the store.
  void addRow(long long step, long long time, std::span<const int> tokens, const std::vector<int>& fired);
  void addRow(long long step, long long time, const NetStore& store, const std::vector<int>& fired);
  // A recorded step; a place the record does not hold leaves its cell empty.
  void addRow(const StepRecord& r);

  const std::string& text() const { return text_; }

 private:
  void addFirings(const std::vector<int>& fired);

  std::vector<int> places_;
  std::unordered_map<int, std::size_t> placeColumn_;
  std::unordered_map<int, std::size_t> transitionColumn_;
  std::vector<int> counts_;
  std::string text_;
};

// The whole history as one text.
std::string seriesCsv(const NetStore& store, const StepHistory& history);

}  // namespace petri
