#include <gtest/gtest.h>

#include "model/net_edits.h"
#include "support/net_builder.h"

namespace petri {
namespace {

// Names from a PNML file appear wherever an element is named for the user.
TEST(ElementName, NumberAndTheNameWhenThereIsOne) {
  NetStore s;
  Place* plain = test::addPlace(s, 10, 10);
  Place* named = test::addPlace(s, 50, 10);
  named->name = "склад";
  Transition* t = test::addTransition(s, 30, 40);
  EXPECT_EQ(elementName(*plain), "P1");
  EXPECT_EQ(elementName(*named), "P2 «склад»");
  EXPECT_EQ(elementName(*t), "t1");
  t->name = "взять";
  EXPECT_EQ(elementName(*t), "t1 «взять»");
  EXPECT_NE(elementRemoved(s, ElementKind::Place, 1)->text().str().find("P2 «склад»"), std::string::npos);
}

// A label is named by its text, a long one by its first 40 characters, cut
// between UTF-8 characters.
TEST(ElementName, LongLabelIsNamedByItsFirstCharacters) {
  NetStore s;
  s.addLabel(10, 10, "Вход");
  s.addLabel(20, 20, std::string(40, 'a'));
  s.addLabel(30, 30, std::string(39, 'a') + "жж" + std::string(10'000'000, 'b'));
  auto label = s.labels().begin();
  EXPECT_EQ(elementName(*label).str(), "надписи «Вход»");
  EXPECT_EQ(elementName(*++label).str(), "надписи «" + std::string(40, 'a') + "»");
  EXPECT_EQ(elementName(*++label).str(), "надписи «" + std::string(39, 'a') + "ж…»");
}

}  // namespace
}  // namespace petri
