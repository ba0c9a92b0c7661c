#include "model/net_store.h"

#include <gtest/gtest.h>

#include "support/net_builder.h"

namespace petri {
namespace {

using test::AddPlace;
using test::AddTransition;
using test::Arcs;

TEST(NetStore, EmptyStoreFindsNothing) {
  NetStore s;
  bool found = true;
  EXPECT_EQ(s.Find_Pozicia(0, 0, found), s.EndPozicia);
  EXPECT_FALSE(found);
  found = true;
  EXPECT_EQ(s.Find_Perehod(0, 0, found), s.EndPerehod);
  EXPECT_FALSE(found);
  found = true;
  EXPECT_EQ(s.Find_Comment(0, 0, found, [](const std::string&) { return TextExtent{}; }), s.EndComment);
  EXPECT_FALSE(found);
  EXPECT_EQ(s.find_number_perehod(1), nullptr);
  EXPECT_EQ(s.FirstPozicia, s.EndPozicia);
  EXPECT_EQ(s.FirstPerehod, s.EndPerehod);
  EXPECT_EQ(s.FirstComment, s.EndComment);
}

TEST(NetStore, AppendKeepsFirstAndPutsFreshSentinelBehind) {
  NetStore s;
  Pozicia* first = s.FirstPozicia;
  AddPlace(s, 10, 20, 3);
  EXPECT_EQ(s.FirstPozicia, first);
  EXPECT_EQ(first->Number, 1);
  EXPECT_EQ(first->Tokens, 3);
  EXPECT_EQ(first->X, 10);
  EXPECT_EQ(first->Y, 20);
  EXPECT_EQ(first->Next, s.EndPozicia);
  EXPECT_NE(s.EndPozicia, first);

  Perehod* t = AddTransition(s, 50, 60, 2, 4);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->Enabled);
  EXPECT_EQ(t->DelayLeft, 0);
  EXPECT_EQ(t->Priority, 2);
  EXPECT_EQ(t->Delay, 4);
}

TEST(NetStore, AddAtExactPositionOfSameKindIsIgnored) {
  NetStore s;
  AddPlace(s, 100, 100);
  s.Add_Pozicia(100, 100, 5);  // counter left at 1 on purpose: nothing is added
  EXPECT_EQ(test::PlaceNumbers(s), std::vector<int>({1}));
  EXPECT_EQ(s.FirstPozicia->Tokens, 0);
  s.Add_Pozicia(101, 100, 0);
  EXPECT_EQ(test::PlaceNumbers(s).size(), 2u);

  s.Add_Comment(5, 5, "a");
  s.Add_Comment(5, 5, "b");
  EXPECT_EQ(s.FirstComment->Text, "a");
  EXPECT_EQ(s.FirstComment->Next, s.EndComment);
  // Another kind at the same point does not count.
  ++s.PerehodCount;
  s.Add_Perehod(100, 100, 0, 0);
  EXPECT_NE(s.FirstPerehod, s.EndPerehod);
}

struct HitCase {
  int dx, dy;
  bool placeHit, transitionHit;
};

class HitBounds : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitBounds, InclusiveBounds) {
  const HitCase c = GetParam();
  NetStore s;
  AddPlace(s, 200, 200);
  AddTransition(s, 500, 200);
  bool found = false;
  s.Find_Pozicia(200 + c.dx, 200 + c.dy, found);
  EXPECT_EQ(found, c.placeHit);
  s.Find_Perehod(500 + c.dx, 200 + c.dy, found);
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
  AddPlace(s, -2000000000, 2000000000);
  AddTransition(s, 2000000000, -2000000000);
  s.Add_Comment(-2000000000, -2000000000, "x");
  bool found = true;
  s.Find_Pozicia(2000000000, -2000000000, found);
  EXPECT_FALSE(found);
  s.Find_Perehod(-2000000000, 2000000000, found);
  EXPECT_FALSE(found);
  s.Find_Comment(2000000000, 2000000000, found, [](const std::string&) { return TextExtent{30, 13}; });
  EXPECT_FALSE(found);
  s.Find_Pozicia(-2000000000 + 20, 2000000000 - 20, found);
  EXPECT_TRUE(found);
}

TEST(NetStore, FirstAddedWinsWhereHitAreasOverlap) {
  NetStore s;
  Pozicia* a = AddPlace(s, 100, 100);
  Pozicia* b = AddPlace(s, 110, 100);
  bool found = false;
  EXPECT_EQ(s.Find_Pozicia(112, 100, found), a);
  EXPECT_EQ(s.Find_Pozicia(125, 100, found), b);
}

TEST(NetStore, LabelHitAreaIsSymmetricAboutItsPoint) {
  NetStore s;
  s.Add_Comment(100, 100, "label");
  const TextMeasure measure = [](const std::string&) { return TextExtent{30, 13}; };
  bool found = false;
  s.Find_Comment(70, 87, found, measure);
  EXPECT_TRUE(found);
  s.Find_Comment(130, 113, found, measure);
  EXPECT_TRUE(found);
  s.Find_Comment(131, 100, found, measure);
  EXPECT_FALSE(found);
  s.Find_Comment(100, 114, found, measure);
  EXPECT_FALSE(found);
}

TEST(NetStore, NumbersKeepGapsAndLookupMissesDeletedNumber) {
  NetStore s;
  AddTransition(s, 10, 10);
  Perehod* t2 = AddTransition(s, 30, 10);
  AddTransition(s, 50, 10);
  s.Delete_perehod(t2);
  EXPECT_EQ(t2, nullptr);
  EXPECT_EQ(s.find_number_perehod(2), nullptr);
  EXPECT_EQ(AddTransition(s, 70, 10)->Number, 4);
  EXPECT_EQ(test::TransitionNumbers(s), std::vector<int>({1, 3, 4}));
}

TEST(NetStore, LookupByNumberFindsFirstInListOrderAlsoBeyondIndex) {
  NetStore s;
  s.PerehodCount = 5;
  s.Add_Perehod(1, 1, 0, 0);
  s.Add_Perehod(2, 2, 0, 0);  // same number: the first one answers
  EXPECT_EQ(s.find_number_perehod(5), s.FirstPerehod);
  Perehod* first = s.FirstPerehod;
  s.Delete_perehod(first);
  ASSERT_NE(s.find_number_perehod(5), nullptr);
  EXPECT_EQ(s.find_number_perehod(5)->X, 2);

  s.PerehodCount = 2000000;
  s.Add_Perehod(3, 3, 0, 0);
  s.PerehodCount = -4;
  s.Add_Perehod(4, 4, 0, 0);
  ASSERT_NE(s.find_number_perehod(2000000), nullptr);
  EXPECT_EQ(s.find_number_perehod(2000000)->X, 3);
  ASSERT_NE(s.find_number_perehod(-4), nullptr);
  EXPECT_EQ(s.find_number_perehod(-4)->X, 4);
  EXPECT_EQ(s.find_number_perehod(7), nullptr);
}

TEST(NetStore, CreateVectorPushesAtHeadInBothNodes) {
  NetStore s;
  Pozicia* p = AddPlace(s, 0, 0);
  Perehod* t1 = AddTransition(s, 100, 0);
  Perehod* t2 = AddTransition(s, 200, 0);
  s.Create_Vector_in(1, 1, 2);
  s.Create_Vector_in(1, 2, 5);
  using V = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Arcs(p->OutArcs), V({{2, 5}, {1, 2}}));
  EXPECT_EQ(Arcs(t1->InArcs), V({{1, 2}}));
  EXPECT_EQ(Arcs(t2->InArcs), V({{1, 5}}));
  s.Create_Vector_out(1, 2, 7);
  EXPECT_EQ(Arcs(t2->OutArcs), V({{1, 7}}));
  EXPECT_EQ(t1->OutArcs, nullptr);
}

TEST(NetStore, CreateVectorWithUnknownNumberCreatesNothing) {
  NetStore s;
  Pozicia* p = AddPlace(s, 0, 0);
  Perehod* t = AddTransition(s, 100, 0);
  s.Create_Vector_in(3, 1, 2);
  s.Create_Vector_in(1, 9, 2);
  s.Create_Vector_out(3, 1, 2);
  EXPECT_EQ(p->OutArcs, nullptr);
  EXPECT_EQ(t->InArcs, nullptr);
  EXPECT_EQ(t->OutArcs, nullptr);
}

TEST(NetStore, ClearEmptiesEverythingAndLeavesCountersToCaller) {
  NetStore s;
  AddPlace(s, 0, 0);
  AddTransition(s, 100, 0);
  s.Add_Comment(1, 1, "x");
  s.Create_Vector_in(1, 1, 1);
  s.Create_Vector_out(1, 1, 1);
  s.Clear();
  EXPECT_EQ(s.FirstPozicia, s.EndPozicia);
  EXPECT_EQ(s.FirstPerehod, s.EndPerehod);
  EXPECT_EQ(s.FirstComment, s.EndComment);
  EXPECT_EQ(s.find_number_perehod(1), nullptr);
  EXPECT_EQ(s.PoziciaCount, 1);
}

}  // namespace
}  // namespace petri
