#include <gtest/gtest.h>

#include "model/net_edits.h"
#include "support/net_builder.h"

namespace petri {
namespace {

// Names from a PNML file appear wherever an element is named for the user.
TEST(ElementName, NumberAndTheNameWhenThereIsOne) {
  NetStore s;
  Place* plain = test::AddPlace(s, 10, 10);
  Place* named = test::AddPlace(s, 50, 10);
  named->name = "склад";
  Transition* t = test::AddTransition(s, 30, 40);
  EXPECT_EQ(elementName(*plain), "P1");
  EXPECT_EQ(elementName(*named), "P2 «склад»");
  EXPECT_EQ(elementName(*t), "t1");
  t->name = "взять";
  EXPECT_EQ(elementName(*t), "t1 «взять»");
  EXPECT_NE(elementRemoved(s, ElementKind::Place, 1)->text().find("P2 «склад»"), std::string::npos);
}

}  // namespace
}  // namespace petri
