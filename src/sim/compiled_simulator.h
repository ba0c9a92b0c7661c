#pragma once

#include <cstdint>
#include <vector>

#include "sim/compiled_net.h"

namespace petri {

// The firing step of Simulator, on a compiled net: the same draws, the same
// firings in the same order, the same tokens and countdowns, step by step.
// It keeps its own marking, countdowns and random state (several runs may
// share one compiled net, on several threads); writeBack hands the result to
// the store.
//
// Why it is fast: the set of transitions that a step processes and their
// order depend only on the draws and on which transitions are marked, never
// on tokens, so the order is drawn first in a tight loop and then processed;
// the permitted test reads a count of unmet input arcs per transition that
// each firing updates for the places it changes, so a step looks only at the
// transitions that are permitted; firings are counted in an array.
class CompiledSimulator {
 public:
  // Starts from the marking and countdowns the net was compiled with and a
  // random source whose state is `randomState`.
  CompiledSimulator(const CompiledNet& net, std::uint32_t randomState);

  // One step; true when some transition was permitted as it began. The
  // numbers of the transitions that fired are appended to `fired` in firing
  // order, when it is given.
  bool step(std::vector<int>* fired = nullptr);

  std::uint32_t randomState() const { return random_; }
  // By place, in list order.
  const std::vector<int>& tokens() const { return tokens_; }
  // By transition, in list order.
  const std::vector<int>& delayLeft() const { return delayLeft_; }
  const std::vector<std::int64_t>& firings() const { return firings_; }
  bool permitted(std::size_t t) const { return enabledAt_[t] >= 0; }

  void writeBack(NetStore& store) const { net_.writeBack(store, tokens_, delayLeft_); }

 private:
  void addEnabled(std::uint32_t t);
  void removeEnabled(std::uint32_t t);
  void drawOrderFromTable();
  void drawOrderFromList();
  void process(std::uint32_t t, std::vector<int>* fired);

  const CompiledNet& net_;
  std::uint32_t random_;
  std::vector<int> tokens_;
  std::vector<int> delayLeft_;
  std::vector<std::int64_t> firings_;
  std::vector<std::int32_t> unmet_;      // input arcs whose place holds fewer tokens than the weight
  std::vector<std::uint32_t> enabled_;   // the permitted transitions, in no order
  std::vector<std::int32_t> enabledAt_;  // position in enabled_, -1 when not permitted
  // Scratch of one step; the marks are all clear between steps.
  std::vector<std::uint32_t> marked_;
  std::vector<std::uint8_t> marks_;  // by drawn number - 1 (table), or by transition
  std::vector<std::uint32_t> order_;
};

}  // namespace petri
