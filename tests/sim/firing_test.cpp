/*
 * Drives Simulator through small hand-built nets and checks the tokens, countdowns, fired numbers
 * and step results it leaves. The expectations follow one scheme: a step settles at its start
 * which transitions are permitted, keeps those of the highest positive priority if there is one,
 * then draws numbers from 1 up to the transition counter, and a draw that hits no waiting
 * transition is a miss. A transition with a delay counts down over later steps instead of firing
 * at once. The result says whether a transition was permitted, not whether one fired.
 */
#include "sim/firing.h"

#include <gtest/gtest.h>

#include "support/net_builder.h"
#include "support/step_outcome.h"

namespace petri {
namespace {

using test::addPlace;
using test::addTransition;

// Pins the exact numbers, because the worked examples below depend on them. The second row is the
// draws for a net of three transitions, nextInt(3) giving 0 to 2 with 1 added: the first draw is
// 1, the third 3 and the ninth 2.
TEST(RandomSource, ReplaysTheSameSequenceFromZero) {
  RandomSource r;
  std::vector<int> hundred;
  for (int i = 0; i < 10; ++i) hundred.push_back(r.nextInt(100));
  EXPECT_EQ(hundred, (std::vector<int>{0, 3, 86, 20, 27, 67, 31, 16, 37, 42}));
  RandomSource r3;
  std::vector<int> three;
  for (int i = 0; i < 20; ++i) three.push_back(r3.nextInt(3) + 1);
  EXPECT_EQ(three, (std::vector<int>{1, 1, 3, 1, 1, 3, 1, 1, 2, 2, 1, 2, 1, 3, 1, 1, 3, 2, 3, 1}));
}

std::vector<int> tokens(const NetStore& s) {
  std::vector<int> v;
  for (const Place& p : s.places()) v.push_back(p.tokens);
  return v;
}

// P1..P4 with 1, 0, 1, 0 tokens; t1: P1 -> P2; t2: P1 -> P4; t3: P3 -> P4
// with delay 1.
void buildWorkedExample(NetStore& s, int t2Priority) {
  addPlace(s, 100, 100, 1);
  addPlace(s, 100, 200, 0);
  addPlace(s, 100, 300, 1);
  addPlace(s, 100, 400, 0);
  addTransition(s, 200, 100, 0, 0);
  addTransition(s, 200, 200, t2Priority, 0);
  addTransition(s, 200, 300, 0, 1);
  // Both calls take the place first and the transition second: addOutputArc(4, 2, 1) leads from t2
  // to P4. t1 and t2 compete for P1's single token, while t3 has P3 to itself.
  s.addInputArc(1, 1, 1);
  s.addOutputArc(2, 1, 1);
  s.addInputArc(1, 2, 1);
  s.addOutputArc(4, 2, 1);
  s.addInputArc(3, 3, 1);
  s.addOutputArc(4, 3, 1);
}

TEST(Firing, WorkedExampleStepByStep) {
  NetStore s;
  buildWorkedExample(s, 0);
  RandomSource random;
  Simulator sim(s, random);
  test::FiredNumbers rec;
  Transition* t3 = s.transitionByNumber(3);

  // The first draw is 1, so t1 moves P1's token to P2 and t2 can no longer fire. The third draw,
  // 3, starts t3's countdown at its delay of 1, which is not heard as a firing.
  EXPECT_TRUE(sim.step(&rec));
  EXPECT_EQ(tokens(s), (std::vector<int>{0, 1, 1, 0}));
  EXPECT_EQ(t3->delayLeft, 1);
  EXPECT_EQ(rec.numbers, std::vector<int>({1}));

  rec.numbers.clear();
  // Now t3 alone is permitted; its countdown goes from 1 to 0 and it fires in the same step,
  // moving P3's token to P4.
  EXPECT_TRUE(sim.step(&rec));
  EXPECT_EQ(tokens(s), (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(t3->delayLeft, 0);
  EXPECT_EQ(rec.numbers, std::vector<int>({3}));

  const std::uint32_t state = random.state();
  EXPECT_FALSE(sim.step(&rec));
  EXPECT_EQ(random.state(), state);  // no draw when nothing is permitted
  for (const Transition& t : s.transitions()) EXPECT_FALSE(t.enabled);
}

TEST(Firing, WorkedExampleWithT2AtPriorityOne) {
  NetStore s;
  buildWorkedExample(s, 1);
  RandomSource random;
  Simulator sim(s, random);
  test::FiredNumbers rec;
  // Step 1: eight misses and the ninth draw fires t2.
  EXPECT_TRUE(sim.step(&rec));
  // t1 and t3 are filtered out by t2's priority 1, so P1's token goes to P4 and t3 does not start
  // counting.
  EXPECT_EQ(tokens(s), (std::vector<int>{0, 0, 1, 1}));
  EXPECT_EQ(rec.numbers, std::vector<int>({2}));
  // Measures the number of draws: a second source from the same start makes nine draws and must
  // end in the same state. It is carried on below, so each later loop adds just the draws of one
  // step.
  RandomSource check;
  for (int i = 0; i < 9; ++i) check.nextInt(3);
  EXPECT_EQ(random.state(), check.state());
  // Step 2 starts t3's countdown on the fourteenth draw, step 3 fires it on
  // the seventeenth.
  EXPECT_TRUE(sim.step(&rec));
  EXPECT_EQ(s.transitionByNumber(3)->delayLeft, 1);
  // Draws ten to fourteen are 2, 1, 2, 1 and 3. P1 is empty by now, so 1 and 2 are misses and t3
  // starts on the last of them.
  for (int i = 9; i < 14; ++i) check.nextInt(3);
  EXPECT_EQ(random.state(), check.state());
  EXPECT_TRUE(sim.step(&rec));
  EXPECT_EQ(tokens(s), (std::vector<int>{0, 0, 0, 2}));
  for (int i = 14; i < 17; ++i) check.nextInt(3);
  EXPECT_EQ(random.state(), check.state());
  EXPECT_FALSE(sim.step(&rec));
}

// A net of one place with `tokens` and transitions described by (input
// weight, output weight to the same or another place, priority, delay).
struct Rule {
  const char* name;
  void (*build)(NetStore&);
  int steps;
  std::vector<bool> results;   // Run's result for each step
  std::vector<int> tokens;     // after the last step
  std::vector<int> delayLeft;  // of each transition after the last step
};

class FiringRule : public ::testing::TestWithParam<Rule> {};

TEST_P(FiringRule, Outcome) {
  const Rule& c = GetParam();
  NetStore s;
  c.build(s);
  RandomSource random;
  Simulator sim(s, random);
  std::vector<bool> results;
  for (int i = 0; i < c.steps; ++i) results.push_back(sim.step());
  EXPECT_EQ(results, c.results);
  EXPECT_EQ(tokens(s), c.tokens);
  std::vector<int> left;
  for (const Transition& t : s.transitions()) left.push_back(t.delayLeft);
  EXPECT_EQ(left, c.delayLeft);
}

INSTANTIATE_TEST_SUITE_P(Firing, FiringRule,
                         ::testing::Values(Rule{"NoInputArcsNeverPermitted",
                                                [](NetStore& s) {
                                                  // An output arc alone permits nothing: without input
                                                  // arcs the step returns false and P1 stays at 0.
                                                  addPlace(s, 0, 0, 0);
                                                  addTransition(s, 50, 0);
                                                  s.addOutputArc(1, 1, 1);
                                                },
                                                2,
                                                {false, false},
                                                {0},
                                                {0}},
                                           Rule{"ExactWeightPermits",
                                                [](NetStore& s) {
                                                  // A firing takes the input weight and adds the
                                                  // output weight, so 3 tokens in P1 turn into 1 in
                                                  // P2. The second step finds P1 at 0, below 3, and
                                                  // returns false.
                                                  addPlace(s, 0, 0, 3);
                                                  addPlace(s, 0, 50, 0);
                                                  addTransition(s, 50, 0);
                                                  s.addInputArc(1, 1, 3);
                                                  s.addOutputArc(2, 1, 1);
                                                },
                                                2,
                                                {true, false},
                                                {0, 1},
                                                {0}},
                                           Rule{"OneFewerDoesNot",
                                                [](NetStore& s) {
                                                  addPlace(s, 0, 0, 2);
                                                  addTransition(s, 50, 0);
                                                  s.addInputArc(1, 1, 3);
                                                },
                                                1,
                                                {false},
                                                {2},
                                                {0}},
                                           Rule{"BothInputsMustHold",
                                                [](NetStore& s) {
                                                  addPlace(s, 0, 0, 1);
                                                  addPlace(s, 0, 50, 0);
                                                  addTransition(s, 50, 0);
                                                  s.addInputArc(1, 1, 1);
                                                  s.addInputArc(2, 1, 1);
                                                },
                                                1,
                                                {false},
                                                {1, 0},
                                                {0}},
                                           Rule{"SelfLoopKeepsTokensAndCounts",
                                                [](NetStore& s) {
                                                  // Takes 2 and puts 2 back, so the transition is
                                                  // permitted again on the next step. The result is
                                                  // true each time although the tokens look untouched.
                                                  addPlace(s, 0, 0, 2);
                                                  addTransition(s, 50, 0);
                                                  s.addInputArc(1, 1, 2);
                                                  s.addOutputArc(1, 1, 2);
                                                },
                                                5,
                                                {true, true, true, true, true},
                                                {2},
                                                {0}},
                                           Rule{"SharedTokenFiresOnePerStep",
                                                [](NetStore& s) {
                                                  // Both are permitted at the start, but the one drawn
                                                  // first takes the token and the other must then be
                                                  // dropped, or P1 would fall to -1. Both lead to P2,
                                                  // so the outcome {0, 1} is the same for either
                                                  // order.
                                                  addPlace(s, 0, 0, 1);
                                                  addPlace(s, 0, 50, 0);
                                                  addTransition(s, 50, 0);
                                                  addTransition(s, 50, 50);
                                                  s.addInputArc(1, 1, 1);
                                                  s.addInputArc(1, 2, 1);
                                                  s.addOutputArc(2, 1, 1);
                                                  s.addOutputArc(2, 2, 1);
                                                },
                                                2,
                                                {true, false},
                                                {0, 1},
                                                {0, 0}},
                                           Rule{"EnabledDuringStepWaits",
                                                [](NetStore& s) {
                                                  // t1's firing fills P2 during the step, yet t2 was
                                                  // not permitted when the step began, so the token
                                                  // waits there until the next step: {0, 1, 0}, not
                                                  // {0, 0, 1}.
                                                  addPlace(s, 0, 0, 1);
                                                  addPlace(s, 0, 50, 0);
                                                  addPlace(s, 0, 100, 0);
                                                  addTransition(s, 50, 0);
                                                  addTransition(s, 50, 50);
                                                  s.addInputArc(1, 1, 1);
                                                  s.addOutputArc(2, 1, 1);
                                                  s.addInputArc(2, 2, 1);
                                                  s.addOutputArc(3, 2, 1);
                                                },
                                                1,
                                                {true},
                                                {0, 1, 0},
                                                {0, 0}},
                                           Rule{"PriorityOneBeatsZero",
                                                [](NetStore& s) {
                                                  // Each transition has a token of its own, so it is
                                                  // the priority filter, not a shortage, that keeps P1
                                                  // at 1.
                                                  addPlace(s, 0, 0, 1);
                                                  addPlace(s, 0, 50, 1);
                                                  addPlace(s, 0, 100, 0);
                                                  addTransition(s, 50, 0, 0);
                                                  addTransition(s, 50, 50, 1);
                                                  s.addInputArc(1, 1, 1);
                                                  s.addInputArc(2, 2, 1);
                                                  s.addOutputArc(3, 2, 1);
                                                },
                                                1,
                                                {true},
                                                {1, 0, 1},
                                                {0, 0}},
                                           Rule{"NegativeAndZeroCompete",
                                                [](NetStore& s) {
                                                  // A priority of 0 does not filter out -3: both pass,
                                                  // and both places are emptied in one step.
                                                  addPlace(s, 0, 0, 1);
                                                  addPlace(s, 0, 50, 1);
                                                  addTransition(s, 50, 0, -3);
                                                  addTransition(s, 50, 50, 0);
                                                  s.addInputArc(1, 1, 1);
                                                  s.addInputArc(2, 2, 1);
                                                },
                                                1,
                                                {true},
                                                {0, 0},
                                                {0, 0}},
                                           Rule{"TwoNegativesCompete",
                                                [](NetStore& s) {
                                                  addPlace(s, 0, 0, 1);
                                                  addPlace(s, 0, 50, 1);
                                                  addTransition(s, 50, 0, -3);
                                                  addTransition(s, 50, 50, -1);
                                                  s.addInputArc(1, 1, 1);
                                                  s.addInputArc(2, 2, 1);
                                                },
                                                1,
                                                {true},
                                                {0, 0},
                                                {0, 0}},
                                           Rule{"DelayTwoFiresOnThirdStep",
                                                [](NetStore& s) {
                                                  // The countdown reads 2, 1 and 0 after the three
                                                  // steps, and the firing comes with the 0. Steps that
                                                  // merely count return true as well.
                                                  addPlace(s, 0, 0, 1);
                                                  addPlace(s, 0, 50, 0);
                                                  addTransition(s, 50, 0, 0, 2);
                                                  s.addInputArc(1, 1, 1);
                                                  s.addOutputArc(2, 1, 1);
                                                },
                                                3,
                                                {true, true, true},
                                                {0, 1},
                                                {0}},
                                           Rule{"NegativeDelayNeverFires",
                                                [](NetStore& s) {
                                                  // The first step sets the countdown to -2 and the
                                                  // next two lower it to -3 and -4. It moves away from
                                                  // 0, so nothing fires, yet the three results are
                                                  // true because the transition is permitted.
                                                  addPlace(s, 0, 0, 1);
                                                  addTransition(s, 50, 0, 0, -2);
                                                  s.addInputArc(1, 1, 1);
                                                },
                                                3,
                                                {true, true, true},
                                                {1},
                                                {-4}}),
                         [](const ::testing::TestParamInfo<Rule>& info) { return std::string(info.param.name); });

TEST(Firing, DelayShowsTwoThenOne) {
  NetStore s;
  addPlace(s, 0, 0, 1);
  Transition* t = addTransition(s, 50, 0, 0, 2);
  s.addInputArc(1, 1, 1);
  RandomSource random;
  Simulator sim(s, random);
  sim.step();
  EXPECT_EQ(t->delayLeft, 2);
  sim.step();
  EXPECT_EQ(t->delayLeft, 1);
  sim.step();
  EXPECT_EQ(t->delayLeft, 0);
  EXPECT_EQ(s.placeAtIndex(0)->tokens, 0);
}

TEST(Firing, CountdownLostToPriorityFilter) {
  NetStore s;
  addPlace(s, 0, 0, 1);
  addPlace(s, 0, 50, 0);
  Transition* slow = addTransition(s, 50, 0, 0, 3);
  Transition* high = addTransition(s, 50, 50, 1, 0);
  s.addInputArc(1, 1, 1);
  s.addInputArc(2, 2, 1);
  RandomSource random;
  Simulator sim(s, random);
  sim.step();
  EXPECT_EQ(slow->delayLeft, 3);
  s.placeByNumber(2)->tokens = 1;  // the high-priority transition competes now
  sim.step();
  // The countdown is lost, not paused: once filtered out, slow has to start again from 3 when it
  // next gets a turn.
  EXPECT_EQ(slow->delayLeft, 0);
  EXPECT_EQ(high->delayLeft, 0);
  EXPECT_EQ(s.placeByNumber(2)->tokens, 0);
}

TEST(Firing, CountdownLostToLaterFiringOfSameStep) {
  // t1 (delay 2) and t2 (no delay) share P1's single token; whichever order the
  // draws take, t1's countdown cannot survive a step in which t2 fired.
  for (int warmup = 0; warmup < 6; ++warmup) {
    NetStore s;
    addPlace(s, 0, 0, 1);
    Transition* t1 = addTransition(s, 50, 0, 0, 2);
    addTransition(s, 50, 50, 0, 0);
    s.addInputArc(1, 1, 1);
    s.addInputArc(1, 2, 1);
    RandomSource random;
    // Shifts the start of the draws so that the rounds can differ in who comes first. If t1 does,
    // it loads 2, then t2 takes the token and the countdown must be cleared; if t2 does, t1 is no
    // longer permitted and stays at 0.
    for (int i = 0; i < warmup; ++i) random.nextInt(2);
    Simulator sim(s, random);
    sim.step();
    EXPECT_EQ(s.placeAtIndex(0)->tokens, 0);
    EXPECT_EQ(t1->delayLeft, 0);
  }
}

TEST(Firing, DelaySetToZeroWhileCountingStaysUntilFilter) {
  NetStore s;
  addPlace(s, 0, 0, 1);
  Transition* t = addTransition(s, 50, 0, 0, 3);
  s.addInputArc(1, 1, 1);
  RandomSource random;
  Simulator sim(s, random);
  sim.step();
  EXPECT_EQ(t->delayLeft, 3);
  // Delay 0 with a countdown of 3 is a standstill: a step neither lowers it nor fires, so both
  // further steps leave the 3 and the token in place.
  t->delay = 0;
  sim.step();
  sim.step();
  EXPECT_EQ(t->delayLeft, 3);
  EXPECT_EQ(s.placeAtIndex(0)->tokens, 1);
}

TEST(Firing, DeletedNumberIsAMiss) {
  NetStore s;
  addPlace(s, 0, 0, 5);
  addTransition(s, 50, 0);
  Transition* t2 = addTransition(s, 50, 50);
  addTransition(s, 50, 100);
  s.addInputArc(1, 1, 1);
  s.addInputArc(1, 3, 1);
  // Leaves a gap at number 2. A draw of 2 would find nobody and the step would go on drawing, so
  // the other two transitions still fire and 5 tokens become 3.
  s.deleteTransition(t2);
  RandomSource random;
  Simulator sim(s, random);
  EXPECT_TRUE(sim.step());
  EXPECT_EQ(s.placeAtIndex(0)->tokens, 3);
}

// Transitions whose numbers no draw can reach (possible only in hand-made
// files) do not hang the step; the others still fire.
TEST(Firing, UndrawableTransitionsDoNotHang) {
  NetStore s;
  addPlace(s, 0, 0, 10);
  // The store's addTransition gives the new transition the counter's current value and does not
  // raise the counter, so setting it by hand yields any number, even the same one twice.
  s.transitionCount = 0;
  s.addTransition(50, 0, 0, 0);  // number 0
  s.transitionCount = 7;
  s.addTransition(50, 50, 0, 0);  // number 7, then the counter drops below it
  s.transitionCount = 1;
  s.addTransition(50, 100, 0, 0);  // number 1
  s.addTransition(50, 150, 0, 0);  // a second number 1
  // Arcs are attached by pointer, because a lookup by number could not tell the two transitions
  // numbered 1 apart.
  for (Transition& t : s.transitions()) s.pushInputArc(s.placeAtIndex(0), &t, 1);
  RandomSource random;
  Simulator sim(s, random);
  // The counter stands at 1, so 1 is the sole number to draw, and it leads to the first transition
  // bearing it. The step must end without waiting for the other three.
  EXPECT_TRUE(sim.step());
  EXPECT_EQ(s.placeAtIndex(0)->tokens, 9);  // only the first t1 fired

  NetStore none;
  addPlace(none, 0, 0, 1);
  // With the counter at 0 there is no number to draw at all. The transition is permitted, so the
  // result is true, but the token stays.
  none.transitionCount = 0;
  none.addTransition(50, 0, 0, 0);
  none.pushInputArc(none.placeAtIndex(0), none.transitionAtIndex(0), 1);
  Simulator sim2(none, random);
  EXPECT_TRUE(sim2.step());
  EXPECT_EQ(none.placeAtIndex(0)->tokens, 1);
}

// An undrawable transition of a high priority takes no part in the priority
// comparison: the drawable ones still fire, each step, and those of the
// highest priority among them win.
TEST(Firing, UndrawableTransitionDoesNotCrowdOutTheOthers) {
  NetStore s;
  addPlace(s, 0, 0, 10);
  addPlace(s, 0, 50, 0);
  s.transitionCount = 0;
  s.addTransition(50, 0, 5, 0);  // number 0, priority 5
  s.transitionCount = 9;
  s.addTransition(50, 50, 7, 0);  // number 9, priority 7, beyond the counter below
  s.transitionCount = 1;
  s.addTransition(50, 100, 0, 0);  // t1, priority 0
  s.transitionCount = 2;
  s.addTransition(50, 150, 2, 0);  // t2, priority 2
  // Ten tokens are enough for all four transitions in each of the three steps, so a shortage is
  // not what stops the others.
  for (Transition& t : s.transitions()) s.pushInputArc(s.placeAtIndex(0), &t, 1);
  s.pushOutputArc(s.transitionByNumber(2), s.placeAtIndex(1), 1);
  RandomSource random;
  Simulator sim(s, random);
  // With the counter at 2, numbers 0 and 9 are out of reach. If their priorities 5 and 7 counted,
  // t1 and t2 would be filtered out and P1 would stay at 10; instead t2's 2 is the highest and one
  // token moves per step.
  for (int step = 1; step <= 3; ++step) {
    EXPECT_TRUE(sim.step(nullptr));
    EXPECT_EQ(s.placeAtIndex(0)->tokens, 10 - step);  // t2 fired, t1 was filtered out
    EXPECT_EQ(s.placeAtIndex(1)->tokens, step);
  }
}

}  // namespace
}  // namespace petri
