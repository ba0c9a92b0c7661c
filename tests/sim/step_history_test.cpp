#include "sim/step_history.h"

#include <gtest/gtest.h>

#include "support/net_builder.h"

namespace petri {
namespace {

using test::addPlace;

struct Counter : StepObserver {
  int calls = 0;
  void historyChanged() override { ++calls; }
};

// Records a step with the given tokens of P1 and P2.
void step(StepHistory& h, NetStore& s, long long time, int p1, int p2, std::vector<int> fired) {
  s.placeByNumber(1)->tokens = p1;
  s.placeByNumber(2)->tokens = p2;
  h.record(s, time, std::move(fired));
}

TEST(StepHistory, RecordsTruncatesAndCounts) {
  NetStore s;
  addPlace(s, 100, 100, 3);
  addPlace(s, 200, 100, 0);
  StepHistory h;
  Counter obs;
  h.addObserver(&obs);
  h.begin(s, 0);
  h.begin(s, 0);  // already begun
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h.at(0).step, 0);
  EXPECT_EQ(h.at(0).tokens, (std::vector<int>{3, 0}));
  step(h, s, 1, 2, 1, {1});
  step(h, s, 2, 1, 2, {1, 2});
  step(h, s, 3, 0, 3, {2});
  EXPECT_EQ(obs.calls, 4);
  ASSERT_EQ(h.size(), 4u);
  EXPECT_EQ(h.back().step, 3);
  EXPECT_EQ(h.back().fired, (std::vector<int>{2}));
  EXPECT_EQ(h.firings(1), 2);
  EXPECT_EQ(h.firings(2), 2);
  EXPECT_EQ(h.at(1).placeNumbers, h.at(3).placeNumbers);  // one layout shared

  h.truncateAfter(1);
  EXPECT_EQ(h.size(), 2u);
  EXPECT_EQ(h.back().tokens, (std::vector<int>{2, 1}));
  EXPECT_EQ(h.firings(1), 1);
  EXPECT_EQ(h.firings(2), 0);
  const unsigned long long rev = h.revision();
  h.truncateAfter(5);  // nothing later: no change
  EXPECT_EQ(h.revision(), rev);

  step(h, s, 2, 1, 1, {2});  // a new step instead of the undone ones
  EXPECT_EQ(h.back().step, 2);
  EXPECT_EQ(h.firings(2), 1);
  h.restoreUpTo(3);  // nothing set aside any more
  EXPECT_EQ(h.size(), 3u);

  h.removeObserver(&obs);
  h.clear();
  EXPECT_TRUE(h.empty());
  EXPECT_EQ(h.firings(1), 0);
  EXPECT_EQ(obs.calls, 6);  // not told of the clear after leaving
}

TEST(StepHistory, UndoSetsAsideAndRedoBringsBack) {
  NetStore s;
  addPlace(s, 100, 100, 3);
  addPlace(s, 200, 100, 0);
  StepHistory h;
  h.begin(s, 0);
  for (int t = 1; t <= 5; ++t) step(h, s, t, 3 - t % 3, t % 3, {t % 2 + 1});
  const StepRecord fourth = h.at(4);
  h.syncTo(2);
  EXPECT_EQ(h.size(), 3u);
  EXPECT_EQ(h.firings(1), 1);
  h.syncTo(4);
  ASSERT_EQ(h.size(), 5u);
  EXPECT_EQ(h.back().serial, fourth.serial);
  EXPECT_EQ(h.back().tokens, fourth.tokens);
  EXPECT_EQ(h.firings(1), 2);
  h.syncTo(9);  // only what was set aside comes back
  EXPECT_EQ(h.size(), 6u);
  h.syncTo(0);
  h.dropUndone();
  h.syncTo(5);
  EXPECT_EQ(h.size(), 1u);
  // Edits before the first step: the start follows them.
  s.placeByNumber(1)->tokens = 9;
  h.restart(s, 0);
  EXPECT_EQ(h.back().tokens, (std::vector<int>{9, 2}));
  EXPECT_EQ(h.size(), 1u);
}

TEST(StepHistory, NewLayoutWhenThePlacesChange) {
  NetStore s;
  addPlace(s, 100, 100, 1);
  addPlace(s, 200, 100, 1);
  StepHistory h;
  h.begin(s, 0);
  addPlace(s, 300, 100, 4);
  h.record(s, 1, {});
  EXPECT_NE(h.at(0).placeNumbers, h.at(1).placeNumbers);
  EXPECT_EQ(*h.at(1).placeNumbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(h.at(1).tokens, (std::vector<int>{1, 1, 4}));
}

TEST(StepHistory, BoundedByItsBudgetKeepingTheCounts) {
  NetStore s;
  addPlace(s, 100, 100, 1);
  addPlace(s, 200, 100, 1);
  StepHistory h(40);  // each step below holds 2 tokens, 1 firing and itself: 4 cells
  h.begin(s, 0);
  for (int i = 1; i <= 100; ++i) step(h, s, i, i, -i, {7});
  EXPECT_EQ(h.size(), 10u);
  EXPECT_EQ(h.at(0).step, 91);
  EXPECT_EQ(h.back().tokens, (std::vector<int>{100, -100}));
  EXPECT_EQ(h.firings(7), 100);
  h.truncateAfter(95);
  EXPECT_EQ(h.firings(7), 95);
  h.truncateAfter(0);  // undone past what is kept
  EXPECT_TRUE(h.empty());
  EXPECT_EQ(h.firings(7), 0);
}

}  // namespace
}  // namespace petri
