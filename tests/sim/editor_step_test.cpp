/*
 * Runs EditorStep side by side with Simulator on pairs of equal random nets and holds both to the
 * same result, outcome and listener calls. Each round makes six steps on both, applies one edit
 * from allEdits() to both stores and steps once more. The pair must stay in lockstep: the same
 * edits in the same order, and random sources that start from one state. After an edit marked
 * non-structural the step must also leave the compilation count as it was.
 */
#include "sim/editor_step.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "sim/firing.h"
#include "support/random_net.h"
#include "support/step_outcome.h"

namespace petri {
namespace {

// A step's outcome and what it returned.
std::pair<bool, test::StepOutcome> observe(const NetStore& s, bool permitted, const RandomSource& random) {
  return {permitted, test::outcomeOf(s, random)};
}

// What a listener hears of a step.
class Recorder : public FiringListener {
 public:
  // The 0 marks where one step's firings end and the next one's begin, so the comparison also
  // catches a firing heard in the wrong step. No firing can be mistaken for it while number 0
  // stays out of the draws' reach.
  std::vector<int> heard;  // 0 for the start of a step, else a number that fired
  void fired(const Transition& t) override { heard.push_back(t.number); }
  void stepStarting() override { heard.push_back(0); }
};

// Random nets hold values up to the largest int: change them without overflow.
int bumped(int v) { return v == std::numeric_limits<int>::max() ? 0 : v + 1; }

Transition* lastTransition(NetStore& s) {
  Transition* last = nullptr;
  for (Transition& t : s.transitions()) last = &t;
  return last;
}

// An edit made the same way on the reference's store and the editor's, and
// whether it changes the structure (so that the view must be compiled again).
struct Edit {
  const char* what;
  // False promises that the next step compiles nothing. True is not checked against the count,
  // since some such edits change nothing on an empty net.
  bool structural;
  std::function<void(NetStore&, RandomSource&)> apply;
};

const std::vector<Edit>& allEdits() {
  static const std::vector<Edit> edits = {
      {"tokens", false,
       [](NetStore& s, RandomSource&) {
         for (Place& p : s.places()) p.tokens = bumped(p.tokens);
       }},
      {"countdown", false,
       [](NetStore& s, RandomSource&) {
         if (Transition* t = lastTransition(s)) t->delayLeft = bumped(t->delayLeft);
       }},
      {"random state put back (undo of a step)", false,
       [](NetStore&, RandomSource& r) { r.setState(r.state() * 3u + 7u); }},
      {"priority", true,
       [](NetStore& s, RandomSource&) {
         // Flips between 0 and 2, so the value changes whatever the net held: 0 becomes 2, and 5
         // or -1 becomes 0.
         if (Transition* t = lastTransition(s)) t->priority = t->priority == 0 ? 2 : 0;
       }},
      {"delay", true,
       [](NetStore& s, RandomSource&) {
         if (Transition* t = lastTransition(s)) t->delay = t->delay == 0 ? 2 : 0;
       }},
      {"transition number", true,
       [](NetStore& s, RandomSource&) {
         // May produce a duplicate: a last transition numbered 3 becomes 1 while the first may
         // hold 1 already, and both sides must resolve that alike.
         if (Transition* t = lastTransition(s)) t->number = t->number == 1 ? 2 : 1;
       }},
      {"transition counter", true, [](NetStore& s, RandomSource&) { ++s.transitionCount; }},
      {"arc weight", true,
       [](NetStore& s, RandomSource&) {
         for (Transition& t : s.transitions())
           if (t.inArcs != nullptr) {
             t.inArcs->weight = bumped(t.inArcs->weight);
             break;
           }
       }},
      {"output arc weight", true,
       [](NetStore& s, RandomSource&) {
         for (Transition& t : s.transitions())
           if (t.outArcs != nullptr) {
             t.outArcs->weight = bumped(t.outArcs->weight);
             break;
           }
       }},
      {"new place and transition with arcs", true,
       [](NetStore& s, RandomSource&) {
         ++s.placeCount;
         s.appendPlace(999, 999, 3);
         ++s.transitionCount;
         s.appendTransition(999, 999, 0, 1);
         s.pushInputArc(s.placeByNumber(s.placeCount), s.transitionByNumber(s.transitionCount), 1);
         // The place appended above guarantees that begin() has something to point at, even if the
         // net had no places.
         s.pushOutputArc(s.transitionByNumber(s.transitionCount), &*s.places().begin(), 2);
       }},
      {"transition deleted", true,
       [](NetStore& s, RandomSource&) {
         if (s.transitions().empty()) return;
         Transition* t = &*s.transitions().begin();
         s.deleteTransition(t);
       }},
      {"place deleted", true,
       [](NetStore& s, RandomSource&) {
         if (s.places().empty()) return;
         Place* p = &*s.places().begin();
         s.deletePlace(p);
       }},
      {"whole net put back (undo of an edit)", true, [](NetStore& s, RandomSource&) { s.restore(s.snapshot()); }},
  };
  return edits;
}

// Steps on the reference and the editor's step, with edits in between,
// comparing after every step everything a step leaves behind.
TEST(EditorStep, StepsAsTheReferenceAcrossEdits) {
  const std::vector<Edit>& edits = allEdits();
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    NetStore reference;
    NetStore edited;
    test::buildRandomNet(reference, seed);
    test::buildRandomNet(edited, seed);
    // Every fifth net starts from a state derived from its seed, the rest from 0; the product is
    // unsigned and wraps instead of overflowing.
    RandomSource referenceRandom(seed % 5 == 0 ? seed * 2654435761u : 0u);
    RandomSource editedRandom(referenceRandom.state());
    Simulator sim(reference, referenceRandom);
    EditorStep step(edited, editedRandom);
    for (std::size_t round = 0; round < 4; ++round) {
      Recorder referenceHeard;
      Recorder editedHeard;
      for (int i = 1; i <= 6; ++i) {
        const bool expected = sim.step(&referenceHeard);
        const bool got = step.step(&editedHeard);
        ASSERT_EQ(observe(edited, got, editedRandom), observe(reference, expected, referenceRandom))
            << "net " << seed << ", round " << round << ", step " << i;
      }
      ASSERT_EQ(editedHeard.heard, referenceHeard.heard) << "net " << seed << ", round " << round;
      // There are 13 edits and 7 shares no factor with 13, so a net's four rounds pick four
      // different ones: seed 1 takes positions 1, 8, 2 and 9.
      const Edit& e = edits[(seed + round * 7) % edits.size()];
      e.apply(reference, referenceRandom);
      e.apply(edited, editedRandom);
      // Read after the edit and before the step, so that compilations made by the six steps above
      // are not counted.
      const int compiled = step.compilations();
      const bool expected = sim.step();
      const bool got = step.step();
      ASSERT_EQ(observe(edited, got, editedRandom), observe(reference, expected, referenceRandom))
          << "net " << seed << " after the edit: " << e.what;
      if (!e.structural) {
        EXPECT_EQ(step.compilations(), compiled) << e.what;
      }
    }
  }
}

}  // namespace
}  // namespace petri
