#include "render/qimage_canvas.h"

#include <gtest/gtest.h>

#include "render/net_renderer.h"
#include "support/net_builder.h"

namespace petri {
namespace {

bool IsBlack(const QImage& img, int x, int y) { return img.pixelColor(x, y) == QColor(0, 0, 0); }

// The drawing lands on the picture where the geometry says.
TEST(QImageCanvas, ArcPlaceTransitionAndTokensOnThePicture) {
  QImageCanvas canvas(1200, 700);
  NetRenderer r(canvas);
  NetStore s;
  test::AddPlace(s, 100, 100, 1);
  test::AddTransition(s, 200, 100);
  s.Create_Vector_in(1, 1, 2);
  r.Clear_Image();
  r.Draw(s);
  const QImage& img = canvas.Image();
  // The weight "2" at (148, 95) stands on its own white box, over the line.
  const int textEnd = 148 + canvas.TextWidth("2");
  for (int x = 124; x < 176; ++x)
    if (x < 148 || x >= textEnd) {
      EXPECT_TRUE(IsBlack(img, x, 100)) << x;
    }
  EXPECT_EQ(img.pixelColor(textEnd - 1, 95 + canvas.TextHeight("2") - 1), QColor(255, 255, 255));
  EXPECT_TRUE(IsBlack(img, 162, 104));
  EXPECT_TRUE(IsBlack(img, 162, 96));
  EXPECT_TRUE(IsBlack(img, 100, 100));                           // the one token
  EXPECT_EQ(img.pixelColor(110, 100), QColor(192, 192, 192));    // token area
  EXPECT_TRUE(IsBlack(img, 80, 100) || IsBlack(img, 81, 100));   // the rim
  EXPECT_EQ(img.pixelColor(200, 110), QColor(192, 192, 192));    // the bar
  EXPECT_EQ(img.pixelColor(300, 300), QColor(255, 255, 255));
}

TEST(QImageCanvas, WaitingTransitionIsYellowAndLabelStandsOnWhite) {
  QImageCanvas canvas(1200, 700);
  NetRenderer r(canvas);
  r.Draw_Perehod(300, 200, 1, 3);
  EXPECT_EQ(canvas.Image().pixelColor(300, 214), QColor(240, 225, 123));
  r.Draw_Pozicia(500, 200, 1, 7);
  r.Draw_Comment(400, 400, "Вход");
  EXPECT_GT(canvas.TextWidth("Вход"), 10);
  EXPECT_GT(canvas.TextHeight("Вход"), 8);
  const QImage& img = canvas.Image();
  int dark = 0;
  for (int y = 400; y < 400 + canvas.TextHeight("x"); ++y)
    for (int x = 400; x < 400 + canvas.TextWidth("Вход"); ++x) {
      const QColor c = img.pixelColor(x, y);
      EXPECT_NE(c, QColor(192, 192, 192));
      if (qGray(c.rgb()) < 128) ++dark;
    }
  EXPECT_GT(dark, 5);
}

}  // namespace
}  // namespace petri
