#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sim/compiled_net.h"
#include "sim/step_kernels.h"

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
// each firing updates for the places it changes, so no step walks the arcs
// of the transitions that did not fire; firings are counted in an array.
// In ranges wider than one word of marks the last few marks are found by
// comparing the states of many draws at once with the states that draw
// them (step_kernels.h), skipping the draws that miss.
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
  std::span<const int> tokens() const { return {tokens_.data(), net_.placeCount()}; }
  // By transition, in list order.
  const std::vector<int>& delayLeft() const { return delayLeft_; }
  const std::vector<std::int64_t>& firings() const { return firings_; }
  bool permitted(std::size_t t) const { return net_.conditionBits_ ? (net_.needs_[t] & ~met_) == 0 : unmet_[t] == 0; }

  void writeBack(NetStore& store) const { net_.writeBack(store, tokens(), delayLeft_); }

  // Goes on from the tokens and countdowns of a store that the net still
  // describes, and from a random state (the editor changes all three
  // between steps).
  void takeState(const NetStore& store, std::uint32_t randomState);

  // How the last marks of a step skip the draws that miss: the best kernel
  // the processor has, or the portable one (what a processor without AVX2
  // runs; tests compare both).
  void setStepKernel(StepKernel kernel) { kernel_ = kernel; }

 private:
  // The permitted test's counts or bits from the tokens.
  void recount();
  void drawOrderFromTable(std::size_t count);
  template <class Marks>
  std::uint32_t drawWith(Marks marks, std::size_t count);
  std::uint32_t drawTail(std::uint32_t s, std::uint32_t* marks, std::size_t taken, std::size_t remaining);
  void drawOrderFromList(std::size_t count);
  void processOrder(std::size_t count, std::vector<int>* fired);
  void processOrderByConditions(std::size_t count, std::vector<int>* fired);

  const CompiledNet& net_;
  std::uint32_t random_;
  std::vector<int> tokens_;  // and spare places that padded firings change by 0
  std::vector<int> delayLeft_;
  std::vector<std::int64_t> firings_;
  // Input arcs whose place holds fewer tokens than the weight, plus one for
  // a transition without input arcs: 0 is permitted. Spare counts behind
  // them take the updates of padded firings.
  std::vector<std::int32_t> unmet_;
  // The conditions met, when the net is compiled into condition bits.
  std::uint64_t met_ = 0;
  // Scratch of one step; the marks are all clear between steps.
  std::vector<std::uint32_t> marked_;
  std::vector<std::uint32_t> marks_;  // by drawn number - 1 (table), or by transition
  std::vector<std::uint32_t> order_;
  // The numbers marked in this step (drawn number - 1), and the intervals
  // of those still marked in its last draws.
  std::vector<std::uint32_t> markedNumbers_;
  std::size_t markedCount_ = 0;
  std::vector<std::uint32_t> leftNumbers_;
  std::vector<std::uint32_t> hitOrder_;
  std::vector<DrawInterval> intervals_;
  StepKernel kernel_ = StepKernel::Best;
};

}  // namespace petri
