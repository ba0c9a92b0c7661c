#include <QAction>
#include <QLabel>
#include <QTest>

#include "editor/element_dialogs.h"
#include "gui/gui_fixture.h"
#include "support/net_builder.h"

namespace petri {
namespace {

using test::GuiTest;

// A whole net drawn with real mouse events on the canvas, then stepped.
TEST_F(GuiTest, DrawNetByClickingThenStep) {
  QWidget* canvas = form().Image1;
  const auto click = [canvas](int x, int y) { QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(x, y)); };
  const auto drag = [canvas](int x1, int y1, int x2, int y2) {
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(x1, y1));
    QMouseEvent move(QEvent::MouseMove, QPointF(x2, y2), canvas->mapToGlobal(QPointF(x2, y2)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(x2, y2));
  };

  form().ToolButton1->trigger();
  click(100, 100);
  click(300, 100);
  form().ToolButton2->trigger();
  click(200, 100);
  form().ToolButton3->trigger();
  drag(100, 100, 200, 100);
  drag(200, 100, 300, 100);
  form().ToolButton1->trigger();
  click(100, 100);  // a token

  NetStore& s = form().Store();
  ASSERT_EQ(test::PlaceNumbers(s), std::vector<int>({1, 2}));
  ASSERT_EQ(test::TransitionNumbers(s), std::vector<int>({1}));
  EXPECT_EQ(countNet(s).Arcs, 2);
  EXPECT_EQ(s.FirstPlace->tokens, 1);
  EXPECT_TRUE(form().Modified());

  form().N12->trigger();
  EXPECT_EQ(s.FirstPlace->tokens, 0);
  EXPECT_EQ(s.FirstPlace->next->tokens, 1);
  EXPECT_EQ(form().Label1->text(), QStringLiteral("1"));
  EXPECT_EQ(form().Picture().Image().pixelColor(300, 100), QColor(0, 0, 0));  // the token dot
}

// The second press of a double click arrives as a double-click event: the
// first press adds a token, the dialog opens on the second.
TEST_F(GuiTest, DoubleClickOpensPlaceDialog) {
  QWidget* canvas = form().Image1;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
  QWindow* window = form().windowHandle();
  const QPoint at = canvas->mapTo(&form(), QPoint(100, 100));
  int shown = 0;
  prompts().OnDialog = [&shown](QDialog& d) {
    ++shown;
    static_cast<TPositionOptions&>(d).UpDown1->ClickUp();
    return true;
  };
  form().ToolButton1->trigger();
  QTest::mouseClick(window, Qt::LeftButton, {}, at);
  QTest::qWait(700);  // not a double click with the press before
  // Through the window, as the platform delivers it: press, release, then
  // the double click in place of the second press, and release.
  QTest::mouseDClick(window, Qt::LeftButton, {}, at);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(form().Store().FirstPlace->tokens, 2);  // one token from the first press, then 1 -> 2
}

}  // namespace
}  // namespace petri
