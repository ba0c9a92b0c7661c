#include "sim/compiled_simulator.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "sim/firing.h"
#include "support/net_builder.h"
#include "support/random_net.h"

namespace petri {
namespace {

using test::AddPlace;
using test::AddTransition;

class Recorder : public FiringListener {
 public:
  std::vector<int> numbers;
  void fired(const Transition& t) override { numbers.push_back(t.number); }
};

std::vector<int> Tokens(const NetStore& s) {
  std::vector<int> v;
  for (const Place& p : s.places()) v.push_back(p.tokens);
  return v;
}

std::vector<int> DelayLeft(const NetStore& s) {
  std::vector<int> v;
  for (const Transition& t : s.transitions()) v.push_back(t.delayLeft);
  return v;
}

std::vector<bool> Enabled(const NetStore& s) {
  std::vector<bool> v;
  for (const Transition& t : s.transitions()) v.push_back(t.enabled);
  return v;
}

// Steps the reference on `reference` and the compiled step on a compiled
// copy, comparing after every step what the step returned, which transitions
// fired in which order, the tokens, the countdowns and the random state (so
// that the number of draws agrees too). Ends with the result written back
// into `copy`, which must then equal the reference store.
void CompareSteps(NetStore& reference, RandomSource& random, NetStore& copy, int steps, const std::string& what,
                  std::size_t mostConditionBits = CompiledNet::kConditionBits) {
  Simulator sim(reference, random);
  const CompiledNet net(copy, mostConditionBits);
  CompiledSimulator fast(net, random.State());
  for (int step = 1; step <= steps; ++step) {
    Recorder rec;
    const bool expected = sim.step(&rec);
    std::vector<int> fired;
    ASSERT_EQ(fast.step(&fired), expected) << what << ", step " << step;
    ASSERT_EQ(fired, rec.numbers) << what << ", step " << step;
    ASSERT_EQ(std::vector<int>(fast.tokens().begin(), fast.tokens().end()), Tokens(reference))
        << what << ", step " << step;
    ASSERT_EQ(fast.delayLeft(), DelayLeft(reference)) << what << ", step " << step;
    ASSERT_EQ(fast.randomState(), random.State()) << what << ", step " << step;
  }
  fast.writeBack(copy);
  EXPECT_EQ(Tokens(copy), Tokens(reference)) << what;
  EXPECT_EQ(DelayLeft(copy), DelayLeft(reference)) << what;
  if (steps > 0) {
    EXPECT_EQ(Enabled(copy), Enabled(reference)) << what;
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
    test::BuildRandomNet(reference, seed);
    test::BuildRandomNet(copy, seed);
    // Every other net keeps counts of unmet inputs even where its
    // conditions would fit in bits.
    const std::size_t mostBits = seed % 2 == 0 ? CompiledNet::kConditionBits : 0;
    const CompiledNet compiled(copy, mostBits);
    ++(compiled.firesInFixedSteps() ? fixed : walked);
    if (!compiled.firesInFixedSteps()) ++(compiled.testsConditionBits() ? bits : counted);
    if (compiled.drawRange() > 64) ++wide;
    if (compiled.drawRange() > 8 * static_cast<std::int32_t>(compiled.transitionCount())) ++sparse;
    RandomSource random(seed % 7 == 0 ? seed * 2654435761u : 0u);
    CompareSteps(reference, random, copy, 40, "net " + std::to_string(seed), mostBits);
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

// The editor's use: steps, an edit, more steps on a view compiled again, with
// the random source going on from where it was.
TEST(CompiledSimulator, CompiledAgainAfterAnEditGoesOnAsTheReference) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    NetStore reference;
    NetStore copy;
    test::BuildRandomNet(reference, seed);
    test::BuildRandomNet(copy, seed);
    RandomSource random;
    CompareSteps(reference, random, copy, 5, "net " + std::to_string(seed));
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
    CompareSteps(reference, random, copy, 10, "net " + std::to_string(seed) + " after the edit");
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
      AddPlace(*s, 0, 0, 3);
      AddPlace(*s, 0, 50, 0);
      for (const int number : {range, 5, range - 1, 0}) {
        s->transitionCount = number;
        s->appendTransition(number, 0, 0, number == 5 ? 1 : 0);
        s->pushInputArc(s->placeAtIndex(0), s->transitionByNumber(number), 1);
        s->pushOutputArc(s->transitionByNumber(number), s->placeAtIndex(1), 1);
      }
      s->transitionCount = range;
    }
    RandomSource random;
    CompareSteps(reference, random, copy, 4, "range " + std::to_string(range));
  }
}

TEST(CompiledSimulator, CountsFiringsAndKeepsItsOwnState) {
  NetStore s;
  AddPlace(s, 0, 0, 2);
  AddTransition(s, 50, 0);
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
