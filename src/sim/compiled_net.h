#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/net_store.h"
#include "sim/step_kernels.h"

namespace petri {

// The structure of a net as the fast firing step needs it: dense arrays in
// the store's list order instead of linked records. It is compiled from the
// store once and follows no pointer into it, so it stays valid after the
// store is edited, but then describes the old net: compile again after an
// edit (describes() tells).
// Places and transitions are named by their index in list order.
class CompiledNet {
 public:
  // `mostConditionBits` bounds the input conditions held as bits (see
  // below); 0 keeps counts of unmet inputs in every net.
  explicit CompiledNet(const NetStore& store, std::size_t mostConditionBits = kConditionBits);

  struct ArcEnd {
    std::uint32_t element;  // index of the place or transition at the other end
    std::int32_t weight;
  };
  struct TokenChange {
    std::uint32_t place;
    std::uint32_t delta;  // added with wrap-around; never 0
  };

  std::size_t placeCount() const { return placeNumbers_.size(); }
  std::size_t transitionCount() const { return transitionNumbers_.size(); }

  // Whether each firing was compiled into the same number of steps (nets
  // whose transitions change few places and counts) or walks its changes.
  bool firesInFixedSteps() const { return fixedChanges_ != 0; }
  // Whether the permitted test reads bits of met conditions rather than
  // counts of unmet inputs.
  bool testsConditionBits() const { return conditionBits_; }

  // The store's transition counter: draws pick numbers 1 to drawRange.
  std::int32_t drawRange() const { return drawRange_; }

  const std::vector<int>& placeNumbers() const { return placeNumbers_; }
  const std::vector<int>& transitionNumbers() const { return transitionNumbers_; }
  // The marking and the countdowns as the store held them when compiled.
  const std::vector<int>& initialTokens() const { return initialTokens_; }
  const std::vector<int>& initialDelayLeft() const { return initialDelayLeft_; }

  // The firings that the companion shows for each transition are those of
  // the transition that draws under its number (-1: none, shown as 0).
  std::int32_t countedAs(std::size_t t) const { return countedAs_[t]; }

  // Whether `store` still has the structure this net was compiled from: the
  // same places and transitions in the same order, the same numbers,
  // priorities, delays and arcs, the same transition counter. Tokens and
  // countdowns may differ. A walk of the store, far cheaper than compiling.
  bool describes(const NetStore& store) const;

  // Writes tokens and countdowns into a store whose elements are those this
  // net was compiled from; clears every transition's step mark, as a step
  // does.
  void writeBack(NetStore& store, std::span<const int> tokens, const std::vector<int>& delayLeft) const;

  // Spare places and transitions behind the real ones that padded firings
  // change by nothing: each padding step has its own, so that no padding
  // waits for another.
  static constexpr std::size_t kSpares = 16;

  // The input conditions that fit in the word of met conditions.
  static constexpr std::size_t kConditionBits = 64;

 private:
  friend class CompiledSimulator;

  void compileConditions(std::size_t mostBits);

  std::int32_t drawRange_ = 0;
  // The records compiled, for describes() only: compared, never followed.
  std::vector<const Place*> placeRecords_;
  std::vector<const Transition*> transitionRecords_;
  // Output arcs of transition t, as inArcs_ (for describes() only: firings
  // read the summed changes).
  std::vector<std::uint32_t> outBegin_;
  std::vector<ArcEnd> outArcs_;
  std::vector<int> placeNumbers_;
  std::vector<int> initialTokens_;
  std::vector<int> transitionNumbers_;
  std::vector<int> initialDelayLeft_;
  std::vector<std::int32_t> priority_;
  std::vector<std::int32_t> delay_;
  std::vector<std::int32_t> countedAs_;

  // Input arcs of transition t: inArcs_[inBegin_[t] .. inBegin_[t + 1]), as
  // in the store (an input place may appear twice, each arc tested alone).
  std::vector<std::uint32_t> inBegin_;
  std::vector<ArcEnd> inArcs_;
  // What one firing of t does to the marking: one change per place whose
  // count it alters, in- and output arcs summed (self-loops vanish).
  std::vector<std::uint32_t> changeBegin_;
  std::vector<TokenChange> changes_;
  // Arcs from place p to the transitions it feeds, for the counts of unmet
  // inputs: consumer*_[consumerBegin_[p] .. consumerBegin_[p + 1]).
  std::vector<std::uint32_t> consumerBegin_;
  std::vector<std::uint32_t> consumerTransition_;
  std::vector<std::int32_t> consumerWeight_;

  // When no transition changes many places or counts: each firing as the
  // same number of changes and count updates, padded with ones of spare
  // places and transitions that change nothing, so that a firing takes no
  // branch on which transition it is. fixedChanges_ is 0 when the net is not
  // compiled so.
  struct CountUpdate {
    std::uint32_t transition;  // whose count of unmet inputs may change
    std::uint32_t place;
    std::int32_t weight;
    std::uint32_t delta;
  };
  std::size_t fixedChanges_ = 0;
  std::size_t fixedUpdates_ = 0;
  std::vector<TokenChange> paddedChanges_;  // fixedChanges_ per transition
  std::vector<CountUpdate> paddedUpdates_;  // fixedUpdates_ per transition

  // When the net has few distinct input conditions (a place holding at least
  // a weight), each is one bit of a word that holds which are met: a
  // transition is permitted when the bits it needs are all set, and a firing
  // updates the bits of the places it changes rather than a count of unmet
  // inputs of every transition those places feed (in nets where a place
  // feeds many transitions, most of the firing's work). One bit that is
  // never met stands for "no input arcs".
  struct Condition {
    std::uint32_t bit;
    std::int32_t weight;
  };
  bool conditionBits_ = false;
  std::vector<std::uint64_t> needs_;           // by transition
  std::vector<std::uint32_t> conditionBegin_;  // by place, into conditions_
  std::vector<Condition> conditions_;
  // What a firing of t does to the met conditions: the bits of the places
  // it changes cleared, then set again by the checks
  // checks_[checkBegin_[t] .. checkBegin_[t + 1]) of those places.
  struct ConditionCheck {
    std::uint32_t place;
    std::uint32_t bit;
    std::int32_t weight;
  };
  std::vector<std::uint64_t> clearedByFiring_;
  std::vector<std::uint32_t> checkBegin_;
  std::vector<ConditionCheck> checks_;
  // needs_ of the transitions a draw can reach, and for the others a bit
  // never met, for the scan of a step's marks (empty where no bit is spare).
  std::vector<std::uint64_t> markNeeds_;

  // Transitions that a draw can reach: the first in list order that bears a
  // number from 1 to drawRange. Only they take part in a step's competition.
  std::vector<std::uint8_t> drawable_;
  // By drawn number - 1, the transition it finds or -1, when the range is
  // small enough for a table (drawTable_ empty otherwise: drawnNumbers_ then
  // holds the drawable numbers - 1 in ascending order, drawnTransitions_
  // their transitions).
  std::vector<std::int32_t> drawTable_;
  std::vector<std::uint32_t> drawnNumbers_;
  std::vector<std::uint32_t> drawnTransitions_;
  // By drawn number - 1, the states that draw it, for tables of draws wider
  // than one word of marks (empty otherwise); the step skips the draws
  // that miss once at most tailMarks_ marks are left.
  std::vector<DrawInterval> drawIntervals_;
  std::size_t tailMarks_ = 0;
  // Transitions whose delay is not 0: the end of a step looks at them only.
  std::vector<std::uint32_t> delayed_;
  bool anyPositivePriority_ = false;
};

}  // namespace petri
