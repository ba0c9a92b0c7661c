/*
 * Holds the Russian sentences about transitions and places to tables of small nets, and the
 * forecasts behind them to what Simulator really does. For a transition the sentence is taken both
 * from the store and from a StepPreview, then a real step shows whether it fires. Previews and
 * sentences are taken before the step, because the step changes the tokens and countdowns they
 * describe. Place cases compare the sentence alone. A last test repeats the comparison of forecast
 * and step on 3000 random nets.
 */
#include "sim/explain.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>

#include "sim/firing.h"
#include "support/net_builder.h"
#include "support/random_net.h"

namespace petri {
namespace {

using test::addPlace;
using test::addTransition;

// A net, the transition (by list position) to explain, the sentence and
// whether the next step fires it (empty where the step itself is not the
// point).
struct TransitionCase {
  // Becomes the tail of the test's name, so it must be unique in its table and consist of letters,
  // digits or underscores.
  const char* name;
  std::function<void(NetStore&)> build;
  // Counts from 0 in list order, not by number, because some cases give a transition a duplicate
  // or unreachable number.
  int index;
  const char* sentence;
  std::optional<bool> firesNextStep;
};

Transition& nth(NetStore& s, int index) {
  auto it = s.transitions().begin();
  while (index-- > 0) ++it;
  return *it;
}

// P1 with `tokens` feeding one transition through an arc of `weight`.
void oneArc(NetStore& s, int tokens, int weight, int priority = 0, int delay = 0) {
  addPlace(s, 100, 100, tokens);
  addTransition(s, 200, 100, priority, delay);
  s.addInputArc(1, 1, weight);
}

// Counts are spread over the Russian plural forms: 1 and 21 take фишка, 0 and 5 take фишек, and
// steps go 1 шаг, 2 шага, 5 шагов. A case that expects a firing must not depend on the order of
// the draws, since the test makes a single step from one fixed random state.
const TransitionCase kTransitionCases[] = {
    {"Enabled", [](NetStore& s) { oneArc(s, 1, 1); }, 0, "t1 может сработать", true},
    {"ExactlyTheWeight", [](NetStore& s) { oneArc(s, 3, 3); }, 0, "t1 может сработать", true},
    {"OneTokenShort", [](NetStore& s) { oneArc(s, 1, 2); }, 0, "t1 не может сработать: в P1 1 фишка, нужно 2", false},
    {"NoTokens", [](NetStore& s) { oneArc(s, 0, 1); }, 0, "t1 не может сработать: в P1 0 фишек, нужно 1", false},
    {"TwentyOne", [](NetStore& s) { oneArc(s, 21, 22); }, 0, "t1 не может сработать: в P1 21 фишка, нужно 22", false},
    {"FiveShort", [](NetStore& s) { oneArc(s, 5, 6); }, 0, "t1 не может сработать: в P1 5 фишек, нужно 6", false},
    {"SecondPlaceShort",
     [](NetStore& s) {
       // P1 has enough for its arc, 3 against 1, so P2 with 1 against 2 is the place to name.
       addPlace(s, 100, 100, 3);
       addPlace(s, 100, 200, 1);
       addTransition(s, 200, 100);
       s.addInputArc(1, 1, 1);
       s.addInputArc(2, 1, 2);
     },
     0, "t1 не может сработать: в P2 1 фишка, нужно 2", false},
    {"BothShortNamesTheOneTestedFirst",
     [](NetStore& s) {
       addPlace(s, 100, 100, 0);
       addPlace(s, 100, 200, 0);
       addTransition(s, 200, 100);
       s.addInputArc(1, 1, 1);
       s.addInputArc(2, 1, 4);  // the newest arc heads the list
     },
     0, "t1 не может сработать: в P2 0 фишек, нужно 4", false},
    {"NoInputArcs",
     [](NetStore& s) {
       // Neither the 5 tokens nor priority 3 helps, as permission comes from input arcs and t1 has
       // none.
       addPlace(s, 100, 100, 5);
       addTransition(s, 200, 100, 3);
       s.addOutputArc(1, 1, 1);
     },
     0, "t1 не имеет входных дуг и не срабатывает", false},
    {"LowerPriority",
     [](NetStore& s) {
       addPlace(s, 100, 100, 1);
       addPlace(s, 100, 200, 1);
       addTransition(s, 200, 100, 0);
       addTransition(s, 200, 200, 2);
       s.addInputArc(1, 1, 1);
       s.addInputArc(2, 2, 1);
     },
     0, "t1 разрешён, но ждёт: приоритет 0 ниже, чем у t2 (2)", false},
    {"WinnerIsFirstOfTheHighest",
     [](NetStore& s) {
       // Three tokens are enough for all three transitions, so priority alone holds t1 back; t2
       // and t3 tie at 4 and the earlier one is named.
       addPlace(s, 100, 100, 3);
       addTransition(s, 200, 100, 1);
       addTransition(s, 200, 200, 4);
       addTransition(s, 200, 300, 4);
       for (int t = 1; t <= 3; ++t) s.addInputArc(1, t, 1);
     },
     0, "t1 разрешён, но ждёт: приоритет 1 ниже, чем у t2 (4)", false},
    {"HighestPriorityFires",
     [](NetStore& s) {
       addPlace(s, 100, 100, 2);
       addTransition(s, 200, 100, 0);
       addTransition(s, 200, 200, 2);
       s.addInputArc(1, 1, 1);
       s.addInputArc(1, 2, 1);
     },
     1, "t2 может сработать", true},
    {"UnpermittedHighPriorityMakesNobodyWait",
     [](NetStore& s) {
       // P2 is empty, so t2 is not permitted and its priority 5 stays out of the comparison.
       addPlace(s, 100, 100, 1);
       addPlace(s, 100, 200, 0);
       addTransition(s, 200, 100, 0);
       addTransition(s, 200, 200, 5);
       s.addInputArc(1, 1, 1);
       s.addInputArc(2, 2, 1);
     },
     0, "t1 может сработать", true},
    {"NegativePrioritiesCompeteAlike",
     [](NetStore& s) {
       // Negative priorities do not outrank one another, so -1 does not make -3 wait; with a place
       // each, both fire whatever the draw order.
       addPlace(s, 100, 100, 1);
       addPlace(s, 100, 200, 1);
       addTransition(s, 200, 100, -3);
       addTransition(s, 200, 200, -1);
       s.addInputArc(1, 1, 1);
       s.addInputArc(2, 2, 1);
     },
     0, "t1 может сработать", true},
    {"StartsCountdown", [](NetStore& s) { oneArc(s, 1, 1, 0, 3); }, 0,
     "t1 разрешён и начнёт отсчитывать задержку: 3 шага", false},
    {"StartsCountdownOfFive", [](NetStore& s) { oneArc(s, 1, 1, 0, 5); }, 0,
     "t1 разрешён и начнёт отсчитывать задержку: 5 шагов", false},
    {"CountingDown",
     [](NetStore& s) {
       oneArc(s, 1, 1, 0, 3);
       s.transitionByNumber(1)->delayLeft = 2;
     },
     0, "t1 отсчитывает задержку: осталось 2 шага из 3", false},
    {"LastStepOfTheCountdown",
     [](NetStore& s) {
       oneArc(s, 1, 1, 0, 5);
       // One step from the end: the next step brings 1 down to 0 and fires within that same step.
       s.transitionByNumber(1)->delayLeft = 1;
     },
     0, "t1 отсчитывает задержку: осталось 1 шаг из 5", true},
    {"CountdownJustStarted",
     [](NetStore& s) {
       oneArc(s, 1, 1, 0, 21);
       s.transitionByNumber(1)->delayLeft = 21;
     },
     0, "t1 отсчитывает задержку: осталось 21 шаг из 21", false},
    {"CountdownOfAnUnpermittedTransitionIsNotMentioned",
     [](NetStore& s) {
       // The shortage of tokens is what gets reported; a countdown left at 2 does not matter while
       // t1 is not permitted.
       oneArc(s, 0, 1, 0, 3);
       s.transitionByNumber(1)->delayLeft = 2;
     },
     0, "t1 не может сработать: в P1 0 фишек, нужно 1", false},
    {"CountdownLostToHigherPriority",
     [](NetStore& s) {
       addPlace(s, 100, 100, 1);
       addPlace(s, 100, 200, 1);
       addTransition(s, 200, 100, 0, 3);
       addTransition(s, 200, 200, 1);
       s.addInputArc(1, 1, 1);
       s.addInputArc(2, 2, 1);
       // Would fire on the next step if t2, with priority 1, did not filter t1 out.
       s.transitionByNumber(1)->delayLeft = 1;
     },
     0, "t1 разрешён, но ждёт: приоритет 0 ниже, чем у t2 (1)", false},
    {"NegativeDelay", [](NetStore& s) { oneArc(s, 1, 1, 0, -2); }, 0,
     "t1 разрешён, но не срабатывает: задержка -2 отрицательна", false},
    {"CountdownStuckAtZeroDelay",
     [](NetStore& s) {
       oneArc(s, 1, 1, 0, 0);
       // With delay 0 a countdown other than 0 is neither lowered nor fired, so it stays at 2.
       s.transitionByNumber(1)->delayLeft = 2;
     },
     0, "t1 разрешён, но не срабатывает: отсчёт стоит на 2 при задержке 0", false},
    {"CountdownBelowZero",
     [](NetStore& s) {
       oneArc(s, 1, 1, 0, 4);
       // Counting goes on downwards from -3 to -4 and so on, away from the 0 at which a transition
       // fires.
       s.transitionByNumber(1)->delayLeft = -3;
     },
     0, "t1 разрешён, но не срабатывает: отсчёт ушёл ниже нуля (-3)", false},
    {"NumberOutsideTheRange",
     [](NetStore& s) {
       oneArc(s, 1, 1);
       // Renumbered after the arc is added, because addInputArc finds the transition by number.
       // The counter is still 1, so draws cover 1…1 and miss 7.
       s.transitionByNumber(1)->number = 7;
     },
     0, "t7 разрешён, но не срабатывает: номер 7 вне 1…1", false},
    {"NumberTakenByAnEarlierTransition",
     [](NetStore& s) {
       addPlace(s, 100, 100, 2);
       addTransition(s, 200, 100)->name = "А";
       Transition* b = addTransition(s, 200, 200);
       b->name = "Б";
       s.addInputArc(1, 1, 1);
       s.addInputArc(1, 2, 1);
       // A draw of 1 reaches the first transition with that number, А, so Б is passed over even
       // with 2 tokens in P1.
       b->number = 1;
     },
     1, "t1 «Б» разрешён, но не срабатывает: номер 1 уже носит t1 «А»", false},
    {"UndrawableHighPriorityMakesNobodyWait",
     [](NetStore& s) {
       addPlace(s, 100, 100, 1);
       addPlace(s, 100, 200, 1);
       addTransition(s, 200, 100, 0);
       addTransition(s, 200, 200, 5);
       s.addInputArc(1, 1, 1);
       s.addInputArc(2, 2, 1);
       // Number 0 is outside 1…2, and what cannot be drawn takes no part in the priority
       // comparison, so 5 does not hold t1 back.
       s.transitionByNumber(2)->number = 0;
     },
     0, "t1 может сработать", true},
    {"NamesOfBothElements",
     [](NetStore& s) {
       oneArc(s, 1, 2);
       s.placeByNumber(1)->name = "Буфер";
       s.transitionByNumber(1)->name = "Выдача";
     },
     0, "t1 «Выдача» не может сработать: в P1 «Буфер» 1 фишка, нужно 2", false},
    {"NameOfTheWinner",
     [](NetStore& s) {
       addPlace(s, 100, 100, 2);
       addTransition(s, 200, 100, 0);
       addTransition(s, 200, 200, 3)->name = "Срочный";
       s.addInputArc(1, 1, 1);
       s.addInputArc(1, 2, 1);
     },
     0, "t1 разрешён, но ждёт: приоритет 0 ниже, чем у t2 «Срочный» (3)", false},
};

class TransitionSentence : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(TransitionSentence, SaysWhatTheNextStepDoes) {
  const TransitionCase& c = GetParam();
  NetStore s;
  c.build(s);
  Transition& t = nth(s, c.index);
  EXPECT_EQ(explainTransition(s, t).str(), c.sentence);
  const StepPreview preview(s);
  EXPECT_EQ(explainTransition(preview, t).str(), c.sentence);
  if (!c.firesNextStep) return;
  EXPECT_EQ(preview.mayFire(t), *c.firesNextStep);

  // The step itself agrees.
  struct Watch : FiringListener {
    const Transition* watched = nullptr;
    bool seen = false;
    // Compares addresses, not numbers, since two transitions may share number 1.
    void fired(const Transition& x) override { seen = seen || &x == watched; }
  } watch;
  watch.watched = &t;
  RandomSource random;
  Simulator(s, random).step(&watch);
  EXPECT_EQ(watch.seen, *c.firesNextStep);
}

INSTANTIATE_TEST_SUITE_P(Explain, TransitionSentence, ::testing::ValuesIn(kTransitionCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct PlaceCase {
  const char* name;
  std::function<void(NetStore&)> build;
  int number;
  const char* sentence;
};

// P1 feeds t1 (2) and t2 (1) and is fed by t3 (1) and t1 (1).
void crossroads(NetStore& s, int tokens) {
  addPlace(s, 100, 100, tokens);
  addPlace(s, 100, 300, 0);
  for (int i = 0; i < 3; ++i) addTransition(s, 200, 100 + 100 * i);
  s.addInputArc(1, 1, 2);
  s.addInputArc(1, 2, 1);
  // Added before t1's output arc, yet the sentences name t1 before t3: they follow the
  // transitions, not the order in which the arcs were made.
  s.addOutputArc(1, 3, 1);
  s.addOutputArc(1, 1, 1);
  s.addOutputArc(2, 2, 1);
}

// P1's weights are 2 and 1, so 0 tokens block both t1 and t2, 1 token blocks t1 alone and 2 tokens
// block neither.
const PlaceCase kPlaceCases[] = {
    {"BlocksOne", [](NetStore& s) { crossroads(s, 1); }, 1,
     "P1: 1 фишка; ведёт в t1 (вес 2), t2 (вес 1); пополняется из t1 (вес 1), t3 (вес 1); блокирует t1 (нужно 2)"},
    {"BlocksBoth", [](NetStore& s) { crossroads(s, 0); }, 1,
     "P1: 0 фишек; ведёт в t1 (вес 2), t2 (вес 1); пополняется из t1 (вес 1), t3 (вес 1); блокирует t1 (нужно 2), t2 "
     "(нужно 1)"},
    {"BlocksNone", [](NetStore& s) { crossroads(s, 2); }, 1,
     "P1: 2 фишки; ведёт в t1 (вес 2), t2 (вес 1); пополняется из t1 (вес 1), t3 (вес 1); никого не блокирует"},
    {"OnlyAnOutput", [](NetStore& s) { crossroads(s, 2); }, 2,
     "P2: 0 фишек; не ведёт ни в один переход; пополняется из t2 (вес 1); никого не блокирует"},
    {"Isolated",
     [](NetStore& s) {
       // Eleven ends in 1 like 21 but takes фишек, not фишка.
       addPlace(s, 100, 100, 11);
       s.placeByNumber(1)->name = "Склад";
     },
     1, "P1 «Склад»: 11 фишек; не ведёт ни в один переход; не пополняется ни из одного перехода; никого не блокирует"},
};

class PlaceSentence : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceSentence, TokensArcsAndBlocks) {
  const PlaceCase& c = GetParam();
  NetStore s;
  c.build(s);
  EXPECT_EQ(explainPlace(s, *s.placeByNumber(c.number)).str(), c.sentence);
}

INSTANTIATE_TEST_SUITE_P(Explain, PlaceSentence, ::testing::ValuesIn(kPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace petri

namespace petri {
namespace {

// Over many random nets (priorities, delays, countdowns, numbers no draw
// reaches, edge values): a transition the step fires is one the explanation
// said may fire, and one it said fires does fire when no other processed
// transition touches its input places.
TEST(Explain, AgreesWithTheStepOnRandomNets) {
  int fires = 0;
  for (std::uint32_t seed = 0; seed < 3000; ++seed) {
    NetStore s;
    test::buildRandomNet(s, seed);
    const StepPreview preview(s);
    std::map<const Transition*, Outlook> kind;
    for (const Transition& t : s.transitions()) kind[&t] = preview.outlook(t).kind;
    // True for the transitions that might take a turn in the step. Counting too many merely skips
    // some checks, while leaving one out could let its firing take tokens from a transition
    // believed to be alone.
    const auto processed = [&](const Transition* t) {
      const Outlook k = kind[t];
      return k == Outlook::Fires || k == Outlook::StartsCountdown || k == Outlook::CountingDown ||
             k == Outlook::NeverFires;
    };
    std::map<const Transition*, bool> mayFire;
    for (const Transition& t : s.transitions()) mayFire[&t] = preview.mayFire(t);
    struct Fired : FiringListener {
      std::set<const Transition*> set;
      void fired(const Transition& t) override { set.insert(&t); }
    } fired;
    // Seeded per net, so the draw order varies as well as the net.
    RandomSource random(seed);
    Simulator(s, random).step(&fired);
    for (const Transition& t : s.transitions()) {
      // Holds one way only: a transition that may fire can still lose a shared token to one drawn
      // earlier.
      if (fired.set.count(&t) != 0) {
        EXPECT_TRUE(mayFire[&t]) << "seed " << seed << " t" << t.number;
      }
      if (kind[&t] != Outlook::Fires) continue;
      bool alone = true;
      for (const Transition& u : s.transitions()) {
        if (&u == &t || !processed(&u)) continue;
        for (const ArcToPlace& in : arcs(t.inArcs)) {
          // An output arc counts as touching too. Example: if t1 and t2 both take P1's single
          // token, whichever is drawn first leaves the other unfired, so neither is alone.
          for (const ArcToPlace& a : arcs(u.inArcs)) alone = alone && a.target != in.target;
          for (const ArcToPlace& a : arcs(u.outArcs)) alone = alone && a.target != in.target;
        }
      }
      if (!alone) continue;
      ++fires;
      EXPECT_EQ(fired.set.count(&t), 1u) << "seed " << seed << " t" << t.number;
    }
  }
  EXPECT_GT(fires, 1000);  // the second check met many transitions
}

}  // namespace
}  // namespace petri
