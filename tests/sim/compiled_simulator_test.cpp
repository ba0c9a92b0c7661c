#include "sim/compiled_simulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>

#include "sim/firing.h"
#include "support/net_builder.h"
#include "support/random_net.h"
#include "support/step_outcome.h"

namespace petri {
namespace {

using test::addPlace;
using test::addTransition;

std::vector<int> tokens(const NetStore& s) {
  std::vector<int> v;
  for (const Place& p : s.places()) v.push_back(p.tokens);
  return v;
}

std::vector<int> delayLeft(const NetStore& s) {
  std::vector<int> v;
  for (const Transition& t : s.transitions()) v.push_back(t.delayLeft);
  return v;
}

std::vector<bool> enabled(const NetStore& s) {
  std::vector<bool> v;
  for (const Transition& t : s.transitions()) v.push_back(t.enabled);
  return v;
}

// Steps the reference on `reference` and the compiled step on a compiled
// copy, comparing after every step what the step returned, which transitions
// fired in which order, the tokens, the countdowns and the random state (so
// that the number of draws agrees too). Ends with the result written back
// into `copy`, which must then equal the reference store.
void compareSteps(NetStore& reference, RandomSource& random, NetStore& copy, int steps, const std::string& what,
                  std::size_t mostConditionBits = CompiledNet::kConditionBits, StepKernel kernel = StepKernel::Best) {
  Simulator sim(reference, random);
  const CompiledNet net(copy, mostConditionBits);
  CompiledSimulator fast(net, random.state());
  fast.setStepKernel(kernel);
  for (int step = 1; step <= steps; ++step) {
    test::FiredNumbers rec;
    const bool expected = sim.step(&rec);
    std::vector<int> fired;
    ASSERT_EQ(fast.step(&fired), expected) << what << ", step " << step;
    ASSERT_EQ(fired, rec.numbers) << what << ", step " << step;
    ASSERT_EQ(std::vector<int>(fast.tokens().begin(), fast.tokens().end()), tokens(reference))
        << what << ", step " << step;
    ASSERT_EQ(fast.delayLeft(), delayLeft(reference)) << what << ", step " << step;
    ASSERT_EQ(fast.randomState(), random.state()) << what << ", step " << step;
  }
  fast.writeBack(copy);
  EXPECT_EQ(tokens(copy), tokens(reference)) << what;
  EXPECT_EQ(delayLeft(copy), delayLeft(reference)) << what;
  if (steps > 0) {
    EXPECT_EQ(enabled(copy), enabled(reference)) << what;
  }
}

TEST(CompiledSimulator, DrawsAsTheReferenceOnRandomNets) {
  int fixed = 0;
  int walked = 0;
  int bits = 0;
  int counted = 0;
  int wide = 0;
  int sparse = 0;
  for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
    NetStore reference;
    NetStore copy;
    test::buildRandomNet(reference, seed);
    test::buildRandomNet(copy, seed);
    // Every other net keeps counts of unmet inputs even where its
    // conditions would fit in bits.
    const std::size_t mostBits = seed % 2 == 0 ? CompiledNet::kConditionBits : 0;
    const CompiledNet compiled(copy, mostBits);
    ++(compiled.firesInFixedSteps() ? fixed : walked);
    if (!compiled.firesInFixedSteps()) ++(compiled.testsConditionBits() ? bits : counted);
    if (compiled.drawRange() > 64) ++wide;
    if (compiled.drawRange() > 8 * static_cast<std::int32_t>(compiled.transitionCount())) ++sparse;
    RandomSource random(seed % 7 == 0 ? seed * 2654435761u : 0u);
    // Every third net takes the loops that processors without AVX2 run.
    const StepKernel kernel = seed % 3 == 0 ? StepKernel::Portable : StepKernel::Best;
    compareSteps(reference, random, copy, 40, "net " + std::to_string(seed), mostBits, kernel);
    if (HasFatalFailure()) return;
  }
  // Both ways of compiling a firing were compared, both permitted tests,
  // marks in a word and in memory, and draws that look before they take.
  EXPECT_GT(fixed, 100);
  EXPECT_GT(walked, 100);
  EXPECT_GT(bits, 100);
  EXPECT_GT(counted, 100);
  EXPECT_GT(wide, 100);
  EXPECT_GT(sparse, 100);
}

// A net of many transitions: each takes tokens from `inputs` places and puts
// them into one or two; places hold a token or more at `tokenPercent`. With
// `gaps`, numbers are skipped now and then and the counter ends beyond the
// last; with `undrawable`, some transitions bear a number no draw reaches
// (0, or one already taken).
struct WideNet {
  int transitions;
  int places;
  int inputs;
  int tokenPercent;
  int mostWeight;
  bool gaps;
  bool undrawable;
};

void buildWideNet(NetStore& s, const WideNet& w, std::uint32_t seed) {
  std::mt19937 rng(seed);
  const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int i = 0; i < w.places; ++i) {
    ++s.placeCount;
    s.appendPlace(i * 10, 0, pick(1, 100) <= w.tokenPercent ? pick(1, 3) : 0);
  }
  std::vector<Place*> ps;
  for (Place& p : s.places()) ps.push_back(&p);
  for (int i = 0; i < w.transitions; ++i) {
    if (w.gaps && pick(1, 10) == 1) s.transitionCount += pick(1, 3);
    ++s.transitionCount;
    Transition* t = nullptr;
    if (w.undrawable && pick(1, 20) == 1) {
      const int saved = s.transitionCount;
      s.transitionCount = pick(0, 1) == 0 ? 0 : pick(1, std::max(saved - 1, 1));
      t = s.appendTransition(i * 10, 100, 0, 0);
      s.transitionCount = saved;
    } else {
      t = s.appendTransition(i * 10, 100, 0, 0);
    }
    std::shuffle(ps.begin(), ps.end(), rng);
    for (int k = 0; k < w.inputs; ++k) s.pushInputArc(ps[static_cast<std::size_t>(k)], t, pick(1, w.mostWeight));
    std::shuffle(ps.begin(), ps.end(), rng);
    for (int k = pick(1, 2); k > 0; --k) s.pushOutputArc(t, ps[static_cast<std::size_t>(k)], pick(1, w.mostWeight));
  }
  if (w.gaps) s.transitionCount += pick(1, 50);
}

// Ranges of draws at and beyond one word of marks, with many and few marks
// (the last marks of a step are found by skipping draws), gaps in the
// numbering, undrawable transitions, input conditions as bits and as counts.
TEST(CompiledSimulator, WideNetsDrawAsTheReference) {
  struct Case {
    const char* what;
    WideNet net;
    int steps;
  };
  const Case cases[] = {
      {"64 transitions: one word of marks", {64, 80, 2, 60, 1, false, false}, 60},
      {"65 transitions: marks in memory", {65, 80, 2, 60, 1, false, false}, 60},
      {"65 numbers, gaps", {55, 80, 2, 60, 1, true, false}, 60},
      {"120 transitions, 30 places as bits", {120, 30, 1, 80, 2, false, false}, 60},
      {"120 transitions, 31 places, undrawable ones", {120, 31, 2, 70, 2, false, true}, 60},
      {"120 transitions, 32 places: no bit spare", {120, 32, 2, 70, 2, true, true}, 60},
      {"1000 transitions, most permitted", {1000, 1000, 1, 95, 1, false, false}, 15},
      {"1000 transitions, few permitted", {1000, 1000, 2, 10, 1, false, false}, 30},
      {"1000 transitions, gaps, undrawable", {1000, 700, 2, 50, 2, true, true}, 20},
      {"1000 transitions on 40 places as bits", {1000, 40, 1, 50, 1, true, true}, 20},
      {"3000 transitions, some permitted", {3000, 3000, 1, 30, 1, true, false}, 8},
  };
  for (const Case& c : cases) {
    for (const StepKernel kernel : {StepKernel::Best, StepKernel::Portable}) {
      for (const std::size_t mostBits : {CompiledNet::kConditionBits, std::size_t{0}}) {
        for (std::uint32_t seed = 1; seed <= 3; ++seed) {
          NetStore reference;
          NetStore copy;
          buildWideNet(reference, c.net, seed);
          buildWideNet(copy, c.net, seed);
          RandomSource random(seed * 2654435761u);
          compareSteps(reference, random, copy, c.steps,
                       std::string(c.what) + (kernel == StepKernel::Portable ? ", portable" : "") +
                           (mostBits == 0 ? ", counts" : "") + ", seed " + std::to_string(seed),
                       mostBits, kernel);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

// The editor's use: steps, an edit, more steps on a view compiled again, with
// the random source going on from where it was.
TEST(CompiledSimulator, CompiledAgainAfterAnEditGoesOnAsTheReference) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    NetStore reference;
    NetStore copy;
    test::buildRandomNet(reference, seed);
    test::buildRandomNet(copy, seed);
    RandomSource random;
    compareSteps(reference, random, copy, 5, "net " + std::to_string(seed));
    for (NetStore* s : {&reference, &copy}) {
      ++s->placeCount;
      s->appendPlace(999, 999, 3);
      ++s->transitionCount;
      s->appendTransition(999, 999, 0, 1);
      s->pushInputArc(s->placeByNumber(s->placeCount), s->transitionByNumber(s->transitionCount), 1);
      s->pushOutputArc(s->transitionByNumber(s->transitionCount), s->placeAtIndex(0), 2);
      // Random nets hold counts up to the largest int: change it without overflow.
      s->placeAtIndex(0)->tokens =
          s->placeAtIndex(0)->tokens == std::numeric_limits<int>::max() ? 0 : s->placeAtIndex(0)->tokens + 1;
    }
    compareSteps(reference, random, copy, 10, "net " + std::to_string(seed) + " after the edit");
    if (HasFatalFailure()) return;
  }
}

// Counters far above the number of transitions (hand-made files) take the
// look-up path instead of the table of draws.
TEST(CompiledSimulator, DrawRangeFarBeyondTheNet) {
  for (const int range : {70000, 100000}) {
    NetStore reference;
    NetStore copy;
    for (NetStore* s : {&reference, &copy}) {
      addPlace(*s, 0, 0, 3);
      addPlace(*s, 0, 50, 0);
      for (const int number : {range, 5, range - 1, 0}) {
        s->transitionCount = number;
        s->appendTransition(number, 0, 0, number == 5 ? 1 : 0);
        s->pushInputArc(s->placeAtIndex(0), s->transitionByNumber(number), 1);
        s->pushOutputArc(s->transitionByNumber(number), s->placeAtIndex(1), 1);
      }
      s->transitionCount = range;
    }
    RandomSource random;
    compareSteps(reference, random, copy, 4, "range " + std::to_string(range));
  }
}

TEST(CompiledSimulator, CountsFiringsAndKeepsItsOwnState) {
  NetStore s;
  addPlace(s, 0, 0, 2);
  addTransition(s, 50, 0);
  s.addInputArc(1, 1, 1);
  s.addOutputArc(1, 1, 1);
  const CompiledNet net(s);
  CompiledSimulator a(net, 0);
  CompiledSimulator b(net, 0);
  for (int i = 0; i < 5; ++i) a.step();
  EXPECT_EQ(a.firings(), (std::vector<std::int64_t>{5}));
  EXPECT_EQ(b.firings(), (std::vector<std::int64_t>{0}));
  EXPECT_EQ(s.placeAtIndex(0)->tokens, 2);  // the store is left alone until writeBack
  EXPECT_NE(a.randomState(), b.randomState());
}

}  // namespace
}  // namespace petri
