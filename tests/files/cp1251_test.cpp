#include "files/cp1251.h"

#include <gtest/gtest.h>

namespace petri {
namespace {

TEST(Cp1251, RussianAndAsciiRoundTrip) {
  const std::string text = "Вход ёЁ №, abc";
  const auto bytes = utf8ToCp1251(text);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->substr(0, 4), "\xC2\xF5\xEE\xE4");
  EXPECT_EQ(cp1251ToUtf8(*bytes), text);
}

TEST(Cp1251, EveryByteReadsAndWritesBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const auto back = utf8ToCp1251(cp1251ToUtf8(all));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, all);
}

TEST(Cp1251, UnencodableAndMalformedAreRefused) {
  EXPECT_FALSE(utf8ToCp1251("☃"));
  EXPECT_FALSE(utf8ToCp1251("日本"));
  EXPECT_FALSE(utf8ToCp1251("\xC3"));
  EXPECT_FALSE(isCp1251Encodable("\xFF"));
  EXPECT_TRUE(isCp1251Encodable("€ –"));
}

}  // namespace
}  // namespace petri
