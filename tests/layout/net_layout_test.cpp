#include "layout/net_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "support/net_builder.h"

namespace petri {
namespace {

// n places and n transitions in a ring, with chords.
void buildRing(NetStore& s, int n) {
  for (int i = 0; i < n; ++i) {
    test::addPlace(s, 0, i);
    test::addTransition(s, 0, i);
  }
  for (int i = 1; i <= n; ++i) {
    s.addInputArc(i, i, 1);
    s.addOutputArc(i % n + 1, i, 1);
    s.addInputArc((i * 7) % n + 1, i, 1);
  }
}

std::vector<std::pair<int, int>> spots(const NetStore& s) {
  std::vector<std::pair<int, int>> v;
  for (const Place& p : s.places()) v.emplace_back(p.x, p.y);
  for (const Transition& t : s.transitions()) v.emplace_back(t.x, t.y);
  return v;
}

class Layout : public ::testing::TestWithParam<int> {};

// Small nets go to dot, large ones to sfdp; both land on the canvas with no
// two places or transitions on one spot, the same every time.
TEST_P(Layout, OnTheCanvasApartAndTheSameEveryTime) {
  NetStore s;
  buildRing(s, GetParam());
  layOutNet(s);
  const auto first = spots(s);
  std::set<std::pair<int, int>> places;
  std::set<std::pair<int, int>> transitions;
  for (const Place& p : s.places()) EXPECT_TRUE(places.insert({p.x, p.y}).second);
  for (const Transition& t : s.transitions()) EXPECT_TRUE(transitions.insert({t.x, t.y}).second);
  for (const auto& [x, y] : first) {
    EXPECT_TRUE(x >= 0 && x <= 1200 && y >= 0 && y <= 700) << x << "," << y;
  }
  layOutNet(s);
  EXPECT_EQ(spots(s), first);
}

INSTANTIATE_TEST_SUITE_P(Layout, Layout, ::testing::Values(5, 60, 250));

TEST(Layout, GridWithoutGraphvizAlsoKeepsElementsApart) {
  NetStore s;
  buildRing(s, 400);
  layOutNet(s, false);
  std::set<std::pair<int, int>> places;
  for (const Place& p : s.places()) EXPECT_TRUE(places.insert({p.x, p.y}).second);
}

}  // namespace
}  // namespace petri
