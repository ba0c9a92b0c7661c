#include "model/text.h"

#include <gtest/gtest.h>

#include <utility>

namespace petri {
namespace {

TEST(RussianForm, AgreesWithTheNumber) {
  const std::pair<long long, const char*> cases[] = {
      {0, "фишек"},   {1, "фишка"},   {2, "фишки"},  {3, "фишки"},   {4, "фишки"},  {5, "фишек"},  {10, "фишек"},
      {11, "фишек"},  {12, "фишек"},  {14, "фишек"}, {21, "фишка"},  {22, "фишки"}, {25, "фишек"}, {101, "фишка"},
      {111, "фишек"}, {112, "фишек"}, {-1, "фишка"}, {-13, "фишек"}, {-24, "фишки"}};
  for (const auto& [n, word] : cases) EXPECT_EQ(std::string(russianForm(n, "фишка", "фишки", "фишек")), word) << n;
}

// The Russian sentence of a tree of templates: arguments in one pass (a
// file name holding "%1" stays as it is), counts agreeing with the number,
// parts joined.
TEST(Text, RussianSentence) {
  struct Case {
    Text text;
    const char* russian;
  };
  const Case cases[] = {
      {Text::verbatim("P1 «%1»"), "P1 «%1»"},
      {Text::of("Файл %1 не найден.", "«a%1b%2»"), "Файл «a%1b%2» не найден."},
      {Text::of("%2 и %1", 1, "два"), "два и 1"},
      {Text::of("%1 Новое в %2.", Text::of("Не удалось: %1.", "x"), "«y»"), "Не удалось: x. Новое в «y»."},
      {Text::of("100% и %3", "a"), "100% и %3"},  // no argument for it: kept
      {Text::counted(1, "%n фишка", "%n фишки", "%n фишек"), "1 фишка"},
      {Text::counted(3, "%n фишка", "%n фишки", "%n фишек"), "3 фишки"},
      {Text::counted(11, "%n фишка", "%n фишки", "%n фишек"), "11 фишек"},
      {Text::counted(21, "%n фишка", "%n фишки", "%n фишек"), "21 фишка"},
      {Text::counted(-2, "%n фишка", "%n фишки", "%n фишек"), "-2 фишки"},
      {Text::joined({Text::of("a %1", 1), Text::verbatim("b"), Text::of("c")}, "; "), "a 1; b; c"},
      {Text::joined({}, ", "), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text.str(), c.russian);
}

TEST(Text, EmptyOnlyWithoutAnything) {
  EXPECT_TRUE(Text().empty());
  EXPECT_FALSE(Text::of("нет").empty());
  EXPECT_FALSE(Text::verbatim("x").empty());
  EXPECT_FALSE(Text::joined({Text::verbatim("x")}, ",").empty());
}

}  // namespace
}  // namespace petri
