#include <gtest/gtest.h>

#include "model/net_store.h"
#include "support/net_builder.h"

namespace petri {
namespace {

using test::AddPlace;
using test::AddTransition;
using test::Arcs;
using V = std::vector<std::pair<int, int>>;

TEST(Deletion, FirstLastAndOnlyPlace) {
  NetStore s;
  Pozicia* p1 = AddPlace(s, 0, 0);
  Pozicia* p2 = AddPlace(s, 100, 0);
  Pozicia* p3 = AddPlace(s, 200, 0);
  s.Delete_position(p1);
  EXPECT_EQ(p1, nullptr);
  EXPECT_EQ(s.FirstPozicia, p2);
  s.Delete_position(p3);
  EXPECT_EQ(p2->Next, s.EndPozicia);
  s.Delete_position(p2);
  EXPECT_EQ(s.FirstPozicia, s.EndPozicia);
  EXPECT_EQ(s.PoziciaCount, 3);
  EXPECT_EQ(AddPlace(s, 5, 5)->Number, 4);
}

TEST(Deletion, PlaceTakesAllItsArcsAndTransitionsKeepTheirOthers) {
  NetStore s;
  Pozicia* p = AddPlace(s, 0, 0);
  Pozicia* q = AddPlace(s, 0, 200);
  AddTransition(s, 100, 0);
  AddTransition(s, 200, 0);
  Perehod* t3 = AddTransition(s, 300, 0);
  s.Create_Vector_in(1, 1, 1);
  s.Create_Vector_in(1, 2, 1);
  s.Create_Vector_out(1, 3, 1);
  s.Create_Vector_in(2, 1, 4);
  s.Create_Vector_out(2, 3, 6);
  s.Delete_position(p);
  Perehod* t1 = s.find_number_perehod(1);
  Perehod* t2 = s.find_number_perehod(2);
  EXPECT_EQ(Arcs(t1->InArcs), V({{2, 4}}));
  EXPECT_EQ(t2->InArcs, nullptr);
  EXPECT_EQ(Arcs(t3->OutArcs), V({{2, 6}}));
  EXPECT_EQ(Arcs(q->OutArcs), V({{1, 4}}));
}

TEST(Deletion, TransitionTakesAllItsArcsAndPlacesKeepTokens) {
  NetStore s;
  Pozicia* p = AddPlace(s, 0, 0, 3);
  Perehod* t1 = AddTransition(s, 100, 0);
  AddTransition(s, 200, 0);
  s.Create_Vector_in(1, 1, 1);
  s.Create_Vector_in(1, 2, 2);
  s.Create_Vector_out(1, 1, 1);
  s.Delete_perehod(t1);
  EXPECT_EQ(Arcs(p->OutArcs), V({{2, 2}}));
  EXPECT_EQ(p->Tokens, 3);
}

TEST(Deletion, LabelRemovesOnlyThatLabel) {
  NetStore s;
  s.Add_Comment(1, 1, "a");
  s.Add_Comment(2, 2, "b");
  s.Add_Comment(3, 3, "c");
  Comment* b = s.FirstComment->Next;
  s.Delete_comment(b);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(s.FirstComment->Text, "a");
  EXPECT_EQ(s.FirstComment->Next->Text, "c");
  EXPECT_EQ(s.FirstComment->Next->Next, s.EndComment);
}

}  // namespace
}  // namespace petri
