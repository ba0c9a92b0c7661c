#include <gtest/gtest.h>

#include "model/net_store.h"
#include "support/net_builder.h"

namespace petri {
namespace {

using test::addPlace;
using test::addTransition;
using test::arcEnds;
using V = std::vector<std::pair<int, int>>;

TEST(Deletion, FirstLastAndOnlyPlace) {
  NetStore s;
  Place* p1 = addPlace(s, 0, 0);
  Place* p2 = addPlace(s, 100, 0);
  Place* p3 = addPlace(s, 200, 0);
  s.deletePlace(p1);
  EXPECT_EQ(p1, nullptr);
  EXPECT_EQ(s.placeAtIndex(0), p2);
  s.deletePlace(p3);
  EXPECT_EQ(s.placeAtIndex(1), nullptr);
  s.deletePlace(p2);
  EXPECT_EQ(s.placeAtIndex(0), nullptr);
  EXPECT_EQ(s.placeCount, 3);
  EXPECT_EQ(addPlace(s, 5, 5)->number, 4);
}

TEST(Deletion, PlaceTakesAllItsArcsAndTransitionsKeepTheirOthers) {
  NetStore s;
  Place* p = addPlace(s, 0, 0);
  Place* q = addPlace(s, 0, 200);
  addTransition(s, 100, 0);
  addTransition(s, 200, 0);
  Transition* t3 = addTransition(s, 300, 0);
  s.addInputArc(1, 1, 1);
  s.addInputArc(1, 2, 1);
  s.addOutputArc(1, 3, 1);
  s.addInputArc(2, 1, 4);
  s.addOutputArc(2, 3, 6);
  s.deletePlace(p);
  Transition* t1 = s.transitionByNumber(1);
  Transition* t2 = s.transitionByNumber(2);
  EXPECT_EQ(arcEnds(t1->inArcs), V({{2, 4}}));
  EXPECT_EQ(t2->inArcs, nullptr);
  EXPECT_EQ(arcEnds(t3->outArcs), V({{2, 6}}));
  EXPECT_EQ(arcEnds(q->outArcs), V({{1, 4}}));
}

TEST(Deletion, TransitionTakesAllItsArcsAndPlacesKeepTokens) {
  NetStore s;
  Place* p = addPlace(s, 0, 0, 3);
  Transition* t1 = addTransition(s, 100, 0);
  addTransition(s, 200, 0);
  s.addInputArc(1, 1, 1);
  s.addInputArc(1, 2, 2);
  s.addOutputArc(1, 1, 1);
  s.deleteTransition(t1);
  EXPECT_EQ(arcEnds(p->outArcs), V({{2, 2}}));
  EXPECT_EQ(p->tokens, 3);
}

TEST(Deletion, LabelRemovesOnlyThatLabel) {
  NetStore s;
  s.addLabel(1, 1, "a");
  s.addLabel(2, 2, "b");
  s.addLabel(3, 3, "c");
  Label* b = s.labelAtIndex(1);
  s.deleteLabel(b);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(s.labelAtIndex(0)->text, "a");
  EXPECT_EQ(s.labelAtIndex(1)->text, "c");
  EXPECT_EQ(s.labelAtIndex(2), nullptr);
}

}  // namespace
}  // namespace petri
