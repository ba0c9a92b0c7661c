#include "model/net_store.h"

#include <gtest/gtest.h>

#include <iterator>

#include "support/net_builder.h"

namespace petri {
namespace {

// The lists' links are the store's: code outside it reads the lists through
// places(), transitions(), labels() and arcs() and cannot reach a record's link.
template <class Rec>
concept LinkVisible = requires(Rec r) {
  r.next;
};
static_assert(!LinkVisible<Place> && !LinkVisible<Transition> && !LinkVisible<Label> && !LinkVisible<ArcToPlace> &&
              !LinkVisible<ArcToTransition>);

using test::addPlace;
using test::addTransition;
using test::arcEnds;

TEST(NetStore, EmptyStoreFindsNothing) {
  NetStore s;
  bool found = true;
  EXPECT_EQ(s.placeAt(0, 0, found), nullptr);
  EXPECT_FALSE(found);
  found = true;
  EXPECT_EQ(s.transitionAt(0, 0, found), nullptr);
  EXPECT_FALSE(found);
  found = true;
  EXPECT_EQ(s.labelAt(0, 0, found, [](const std::string&) { return TextExtent{}; }), nullptr);
  EXPECT_FALSE(found);
  EXPECT_EQ(s.transitionByNumber(1), nullptr);
  EXPECT_EQ(s.placeAtIndex(0), nullptr);
  EXPECT_EQ(s.transitionAtIndex(0), nullptr);
  EXPECT_EQ(s.labelAtIndex(0), nullptr);
}

TEST(NetStore, AppendKeepsEarlierElementsWhereTheyAre) {
  NetStore s;
  Place* first = addPlace(s, 10, 20, 3);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(s.placeAtIndex(0), first);
  EXPECT_EQ(first->number, 1);
  EXPECT_EQ(first->tokens, 3);
  EXPECT_EQ(first->x, 10);
  EXPECT_EQ(first->y, 20);
  Place* second = addPlace(s, 30, 40);
  EXPECT_EQ(s.placeAtIndex(0), first);
  EXPECT_EQ(s.placeAtIndex(1), second);
  EXPECT_EQ(s.placeAtIndex(2), nullptr);

  Transition* t = addTransition(s, 50, 60, 2, 4);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->enabled);
  EXPECT_EQ(t->delayLeft, 0);
  EXPECT_EQ(t->priority, 2);
  EXPECT_EQ(t->delay, 4);
}

TEST(NetStore, AddAtExactPositionOfSameKindIsIgnored) {
  NetStore s;
  addPlace(s, 100, 100);
  s.addPlace(100, 100, 5);  // counter left at 1 on purpose: nothing is added
  EXPECT_EQ(test::placeNumbers(s), std::vector<int>({1}));
  EXPECT_EQ(s.placeAtIndex(0)->tokens, 0);
  s.addPlace(101, 100, 0);
  EXPECT_EQ(test::placeNumbers(s).size(), 2u);

  s.addLabel(5, 5, "a");
  s.addLabel(5, 5, "b");
  EXPECT_EQ(s.labelAtIndex(0)->text, "a");
  EXPECT_EQ(s.labelAtIndex(1), nullptr);
  // Another kind at the same point does not count.
  ++s.transitionCount;
  s.addTransition(100, 100, 0, 0);
  EXPECT_NE(s.transitionAtIndex(0), nullptr);
}

struct HitCase {
  int dx, dy;
  bool placeHit, transitionHit;
};

class HitBounds : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitBounds, InclusiveBounds) {
  const HitCase c = GetParam();
  NetStore s;
  addPlace(s, 200, 200);
  addTransition(s, 500, 200);
  bool found = false;
  s.placeAt(200 + c.dx, 200 + c.dy, found);
  EXPECT_EQ(found, c.placeHit);
  s.transitionAt(500 + c.dx, 200 + c.dy, found);
  EXPECT_EQ(found, c.transitionHit);
}

INSTANTIATE_TEST_SUITE_P(Store, HitBounds,
                         ::testing::Values(HitCase{0, 0, true, true}, HitCase{20, 20, true, false},
                                           HitCase{-20, -20, true, false}, HitCase{21, 0, false, false},
                                           HitCase{0, 21, false, false}, HitCase{0, -21, false, false},
                                           HitCase{7, 20, true, true}, HitCase{-7, -20, true, true},
                                           HitCase{8, 0, true, false}, HitCase{-8, 0, true, false},
                                           HitCase{7, 21, false, false}));

TEST(NetStore, HitTestsFarAwayElementsWithoutOverflow) {
  NetStore s;
  addPlace(s, -2000000000, 2000000000);
  addTransition(s, 2000000000, -2000000000);
  s.addLabel(-2000000000, -2000000000, "x");
  bool found = true;
  s.placeAt(2000000000, -2000000000, found);
  EXPECT_FALSE(found);
  s.transitionAt(-2000000000, 2000000000, found);
  EXPECT_FALSE(found);
  s.labelAt(2000000000, 2000000000, found, [](const std::string&) { return TextExtent{30, 13}; });
  EXPECT_FALSE(found);
  s.placeAt(-2000000000 + 20, 2000000000 - 20, found);
  EXPECT_TRUE(found);
}

TEST(NetStore, FirstAddedWinsWhereHitAreasOverlap) {
  NetStore s;
  Place* a = addPlace(s, 100, 100);
  Place* b = addPlace(s, 110, 100);
  bool found = false;
  EXPECT_EQ(s.placeAt(112, 100, found), a);
  EXPECT_EQ(s.placeAt(125, 100, found), b);
}

TEST(NetStore, LabelHitAreaIsSymmetricAboutItsPoint) {
  NetStore s;
  s.addLabel(100, 100, "label");
  const TextMeasure measure = [](const std::string&) { return TextExtent{30, 13}; };
  bool found = false;
  s.labelAt(70, 87, found, measure);
  EXPECT_TRUE(found);
  s.labelAt(130, 113, found, measure);
  EXPECT_TRUE(found);
  s.labelAt(131, 100, found, measure);
  EXPECT_FALSE(found);
  s.labelAt(100, 114, found, measure);
  EXPECT_FALSE(found);
}

// A long label is measured only as far as a click needs: a prefix that
// reaches past the click (less the slack of the cut) decides it, cut
// between UTF-8 characters; a text that never reaches is measured whole.
TEST(NetStore, LongLabelIsMeasuredOnlyAsFarAsTheClickNeeds) {
  NetStore s;
  s.addLabel(0, 0, std::string(1023, 'a') + "\xd0\xb6" + std::string(98975, 'b'));  // 100 000 bytes
  std::vector<std::size_t> measured;
  const TextMeasure measure(
      [&](const std::string& text) {
        measured.push_back(text.size());
        return TextExtent{static_cast<int>(text.size()), 13};
      },
      100);
  bool found = false;
  s.labelAt(500, 50, found, measure);  // beside its row: the first prefix tells the height
  EXPECT_FALSE(found);
  s.labelAt(-923, 0, found, measure);  // 1023 - 100 pixels: the prefix stops before the two-byte letter
  EXPECT_TRUE(found);
  EXPECT_EQ(measured, (std::vector<std::size_t>{1023}));
  s.labelAt(924, 0, found, measure);
  EXPECT_TRUE(found);
  EXPECT_EQ(measured, (std::vector<std::size_t>{1023, 8184}));
  s.labelAt(100000, 0, found, measure);
  EXPECT_TRUE(found);
  s.labelAt(100001, 0, found, measure);
  EXPECT_FALSE(found);
  EXPECT_EQ(measured, (std::vector<std::size_t>{1023, 8184, 65472, 100000}));
  // The selection's outline asks as far as the picture reaches.
  s.addLabel(0, 40, std::string(100000, 'c'));
  Label& second = *std::next(s.labels().begin());
  EXPECT_GE(labelExtentUpTo(second, 1200, measure).Width, 1200);
  EXPECT_EQ(measured.back(), 8192u);  // not the whole text
  EXPECT_EQ(labelExtentUpTo(second, 200000, measure).Width, 100000);
}

// Each click measured every label again; a label of megabytes froze the
// editor for seconds on every click.
TEST(NetStore, LabelIsMeasuredOncePerTextChange) {
  NetStore s;
  s.addLabel(100, 100, "label");
  s.addLabel(500, 500, "other");
  std::vector<std::string> measured;
  const TextMeasure measure = [&](const std::string& text) {
    measured.push_back(text);
    return TextExtent{static_cast<int>(text.size()) * 6, 13};
  };
  bool found = false;
  for (int click = 0; click < 3; ++click) s.labelAt(500, 500, found, measure);
  EXPECT_TRUE(found);
  EXPECT_EQ(measured, (std::vector<std::string>{"label", "other"}));
  Label* first = &*s.labels().begin();
  first->setText("a much longer label");
  EXPECT_EQ(s.labelAt(210, 100, found, measure), first);
  first->text = "ab";  // straight into the field: another length still shows
  s.labelAt(210, 100, found, measure);
  EXPECT_FALSE(found);
  EXPECT_EQ(measured, (std::vector<std::string>{"label", "other", "a much longer label", "ab"}));
}

TEST(NetStore, NumbersKeepGapsAndLookupMissesDeletedNumber) {
  NetStore s;
  addTransition(s, 10, 10);
  Transition* t2 = addTransition(s, 30, 10);
  addTransition(s, 50, 10);
  s.deleteTransition(t2);
  EXPECT_EQ(t2, nullptr);
  EXPECT_EQ(s.transitionByNumber(2), nullptr);
  EXPECT_EQ(addTransition(s, 70, 10)->number, 4);
  EXPECT_EQ(test::transitionNumbers(s), std::vector<int>({1, 3, 4}));
}

TEST(NetStore, LookupByNumberFindsFirstInListOrderAlsoBeyondIndex) {
  NetStore s;
  s.transitionCount = 5;
  s.addTransition(1, 1, 0, 0);
  s.addTransition(2, 2, 0, 0);  // same number: the first one answers
  EXPECT_EQ(s.transitionByNumber(5), s.transitionAtIndex(0));
  Transition* first = s.transitionAtIndex(0);
  s.deleteTransition(first);
  ASSERT_NE(s.transitionByNumber(5), nullptr);
  EXPECT_EQ(s.transitionByNumber(5)->x, 2);

  s.transitionCount = 2000000;
  s.addTransition(3, 3, 0, 0);
  s.transitionCount = -4;
  s.addTransition(4, 4, 0, 0);
  ASSERT_NE(s.transitionByNumber(2000000), nullptr);
  EXPECT_EQ(s.transitionByNumber(2000000)->x, 3);
  ASSERT_NE(s.transitionByNumber(-4), nullptr);
  EXPECT_EQ(s.transitionByNumber(-4)->x, 4);
  EXPECT_EQ(s.transitionByNumber(7), nullptr);
}

TEST(NetStore, CreateVectorPushesAtHeadInBothNodes) {
  NetStore s;
  Place* p = addPlace(s, 0, 0);
  Transition* t1 = addTransition(s, 100, 0);
  Transition* t2 = addTransition(s, 200, 0);
  s.addInputArc(1, 1, 2);
  s.addInputArc(1, 2, 5);
  using V = std::vector<std::pair<int, int>>;
  EXPECT_EQ(arcEnds(p->outArcs), V({{2, 5}, {1, 2}}));
  EXPECT_EQ(arcEnds(t1->inArcs), V({{1, 2}}));
  EXPECT_EQ(arcEnds(t2->inArcs), V({{1, 5}}));
  s.addOutputArc(1, 2, 7);
  EXPECT_EQ(arcEnds(t2->outArcs), V({{1, 7}}));
  EXPECT_EQ(t1->outArcs, nullptr);
}

TEST(NetStore, CreateVectorWithUnknownNumberCreatesNothing) {
  NetStore s;
  Place* p = addPlace(s, 0, 0);
  Transition* t = addTransition(s, 100, 0);
  s.addInputArc(3, 1, 2);
  s.addInputArc(1, 9, 2);
  s.addOutputArc(3, 1, 2);
  EXPECT_EQ(p->outArcs, nullptr);
  EXPECT_EQ(t->inArcs, nullptr);
  EXPECT_EQ(t->outArcs, nullptr);
}

TEST(NetStore, ClearEmptiesEverythingAndLeavesCountersToCaller) {
  NetStore s;
  addPlace(s, 0, 0);
  addTransition(s, 100, 0);
  s.addLabel(1, 1, "x");
  s.addInputArc(1, 1, 1);
  s.addOutputArc(1, 1, 1);
  s.clear();
  EXPECT_EQ(s.placeAtIndex(0), nullptr);
  EXPECT_EQ(s.transitionAtIndex(0), nullptr);
  EXPECT_EQ(s.labelAtIndex(0), nullptr);
  EXPECT_EQ(s.transitionByNumber(1), nullptr);
  EXPECT_EQ(s.placeCount, 1);
}

}  // namespace
}  // namespace petri
