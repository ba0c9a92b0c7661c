#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "gui/gui_fixture.h"
#include "support/net_builder.h"

namespace petri {
namespace {

// Real mouse events on the canvas with a drag that other things interrupt.
class GestureCancel : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    canvas_ = form().Image1;
    form().ToolButton1->trigger();
    Click(100, 100);
    Click(300, 300);
    form().ToolButton4->trigger();
  }
  void Click(int x, int y) { QTest::mouseClick(canvas_, Qt::LeftButton, {}, QPoint(x, y)); }
  // Press on P1 and drag it part of the way; no release.
  void StartDrag() {
    QTest::mousePress(canvas_, Qt::LeftButton, {}, QPoint(100, 100));
    Move(150, 160, Qt::LeftButton);
    ASSERT_EQ(form().Store().FirstPlace->x, 150);
    ASSERT_TRUE(form().Editor().gestureInProgress());
  }
  void Move(int x, int y, Qt::MouseButtons buttons) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), canvas_->mapToGlobal(QPointF(x, y)), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas_, &move);
  }
  void ExpectDragUndone() {
    EXPECT_FALSE(form().Editor().gestureInProgress());
    EXPECT_EQ(form().Store().FirstPlace->x, 100);
    EXPECT_EQ(form().Store().FirstPlace->y, 100);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  QWidget* canvas_ = nullptr;
};

// A menu opened mid-drag takes the mouse; the delete tool then removes the
// place that was being dragged, and the release that finally comes moves
// nothing.
TEST_F(GestureCancel, MenuOpenedMidDragEndsIt) {
  StartDrag();
  QMenu* fileMenu = form().menuBar()->actions().constFirst()->menu();
  fileMenu->popup(form().mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fileMenu));
  ExpectDragUndone();
  fileMenu->close();
  form().ToolButton5->trigger();
  Click(100, 100);
  QTest::mouseRelease(canvas_, Qt::LeftButton, {}, QPoint(400, 400));
  EXPECT_EQ(test::PlaceNumbers(form().Store()), std::vector<int>({2}));
  EXPECT_EQ(form().Store().FirstPlace->x, 300);
}

// The pointer comes back with no button held: the release was lost.
TEST_F(GestureCancel, MoveWithoutButtonEndsTheDrag) {
  StartDrag();
  Move(200, 200, Qt::NoButton);
  ExpectDragUndone();
}

TEST_F(GestureCancel, ToolChangeEndsTheDrag) {
  StartDrag();
  form().ToolButton2->trigger();
  ExpectDragUndone();
}

// Undo during a drag takes back the newest command, adding P2: the drag of
// P1 ends first, so the undo finds the net as the command left it.
TEST_F(GestureCancel, UndoEndsTheDrag) {
  StartDrag();
  QTest::keyClick(&form(), Qt::Key_Z, Qt::ControlModifier);
  ExpectDragUndone();
  EXPECT_EQ(test::PlaceNumbers(form().Store()), std::vector<int>({1}));
  QTest::mouseRelease(canvas_, Qt::LeftButton, {}, QPoint(400, 400));
  EXPECT_EQ(form().Store().FirstPlace->x, 100);
}

TEST_F(GestureCancel, ClearEndsTheDrag) {
  StartDrag();
  form().N17Click();
  EXPECT_FALSE(form().Editor().gestureInProgress());
  QTest::mouseRelease(canvas_, Qt::LeftButton, {}, QPoint(400, 400));
  EXPECT_EQ(countNet(form().Store()).Places, 0);
}

}  // namespace
}  // namespace petri
