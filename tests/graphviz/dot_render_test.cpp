#include "graphviz/dot_render.h"

#include <gtest/gtest.h>

namespace petri {
namespace {

TEST(DotRender, GivesSvgAndPngAndRefusesBrokenInput) {
  const std::string dot = "digraph g { a -> b [label=\"t1\"]; }";
  std::string out, error;
  ASSERT_TRUE(renderDot(dot, "svg", out, error)) << error;
  EXPECT_NE(out.find("<svg"), std::string::npos);
  EXPECT_NE(out.find(">t1<"), std::string::npos);
  ASSERT_TRUE(renderDot(dot, "png", out, error)) << error;
  EXPECT_EQ(out.substr(0, 4), "\x89PNG");
  EXPECT_FALSE(renderDot("digraph {", "svg", out, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace petri
