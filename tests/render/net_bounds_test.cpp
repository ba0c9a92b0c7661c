#include "render/net_bounds.h"

#include <gtest/gtest.h>

#include "render/net_renderer.h"
#include "support/net_builder.h"
#include "support/recording_canvas.h"

namespace petri {
namespace {

// The recording canvas measures 6 pixels a character, 13 a line.
TEST(NetBounds, EachKindOfElement) {
  struct Case {
    const char* what;
    void (*build)(NetStore&);
    bool names;
    NetRect expected;
  };
  const Case cases[] = {
      {"empty", [](NetStore&) {}, true, {}},
      {"place with its name", [](NetStore& s) { test::addPlace(s, 100, 150); }, true, {70, 128, 122, 183}},
      {"place without names", [](NetStore& s) { test::addPlace(s, 100, 150); }, false, {78, 128, 122, 172}},
      {"transition with its name", [](NetStore& s) { test::addTransition(s, 200, 150); }, true, {183, 128, 209, 183}},
      {"label", [](NetStore& s) { s.addLabel(-50, 10, "abc"); }, false, {-50, 10, -32, 23}},
      {"two far apart",
       [](NetStore& s) {
         test::addPlace(s, -1000, -2000);
         test::addTransition(s, 5000, 6000);
       },
       false,
       {-1022, -2022, 5009, 6022}},
      // Drawing holds coordinates within a quarter of the 32-bit range.
      {"beyond the drawable range",
       [](NetStore& s) { test::addPlace(s, 2147483647, -2147483647 - 1); },
       false,
       {(1LL << 28) - 22, -(1LL << 28) - 22, (1LL << 28) + 22, -(1LL << 28) + 22}},
  };
  for (const Case& c : cases) {
    NetStore s;
    c.build(s);
    test::RecordingCanvas measure;
    EXPECT_EQ(netBounds(s, c.names, measure), c.expected) << c.what;
  }
}

// Whatever the renderer paints for a net lies within its bounds.
TEST(NetBounds, HoldsEveryDrawnPrimitive) {
  NetStore s;
  test::buildExampleNet(s);
  test::addPlace(s, 600, 40, 7);
  test::addTransition(s, 30, 650, 0, 0)->delayLeft = 3;
  s.addInputArc(3, 2, 5);
  test::RecordingCanvas canvas;
  NetRenderer r(canvas);
  r.draw(s);
  const NetRect b = netBounds(s, true, canvas);
  ASSERT_FALSE(canvas.Ops.empty());
  for (const auto& op : canvas.Ops) {
    int right = op.X2;
    int bottom = op.Y2;
    if (op.Kind == "text") {
      right = op.X1 + canvas.textWidth(op.text);
      bottom = op.Y1 + canvas.textHeight(op.text);
    }
    EXPECT_GE(std::min(op.X1, right), b.left) << op.Kind << " " << op.text;
    EXPECT_GE(std::min(op.Y1, bottom), b.top) << op.Kind << " " << op.text;
    EXPECT_LE(std::max(op.X1, right), b.right) << op.Kind << " " << op.text;
    EXPECT_LE(std::max(op.Y1, bottom), b.bottom) << op.Kind << " " << op.text;
  }
}

TEST(NetBounds, UniteSkipsEmptyRectangles) {
  const NetRect a{1, 2, 3, 4};
  EXPECT_EQ(unite(a, NetRect{}), a);
  EXPECT_EQ(unite(NetRect{}, a), a);
  EXPECT_EQ(unite(a, NetRect{-5, 3, 0, 10}), (NetRect{-5, 2, 3, 10}));
}

}  // namespace
}  // namespace petri
