#include <QAction>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "app/zoom_controller.h"
#include "editor/element_dialogs.h"
#include "export/net_picture.h"
#include "gui/gui_fixture.h"
#include "gui/screenshots.h"
#include "support/net_builder.h"

namespace petri {
namespace {

using test::GuiTest;

TEST(ZoomSteps, NextStepUpAndDown) {
  struct Case {
    double from;
    int direction;
    double to;
  };
  const Case cases[] = {{1.0, +1, 2.0}, {1.0, -1, 0.5},  {0.25, -1, 0.25}, {4.0, +1, 4.0},
                        {0.3, +1, 0.5}, {0.3, -1, 0.25}, {3.0, +1, 4.0},   {0.1, +1, 0.25}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(nextZoomStep(c.from, c.direction), c.to) << c.from;
}

class ZoomTest : public GuiTest {
 protected:
  CanvasView& view() { return *form().canvas; }
  ZoomController& zoom() { return *form().zoom; }
  // The widget point of a net point, for a mouse event.
  QPoint at(int x, int y) {
    const QPointF w = view().toWidget(QPointF(x + 0.5, y + 0.5));
    return QPoint(int(w.x()), int(w.y()));
  }
  void click(int x, int y) { QTest::mouseClick(&view(), Qt::LeftButton, {}, at(x, y)); }
  void drag(int x1, int y1, int x2, int y2) {
    QTest::mousePress(&view(), Qt::LeftButton, {}, at(x1, y1));
    const QPoint to = at(x2, y2);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), view().mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&view(), &move);
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, to);
  }
  // The canvas as shown, at a net point.
  QColor shownAt(double x, double y) {
    const QImage shot = view().grab().toImage();
    const QPointF w = view().toWidget(QPointF(x, y));
    return shot.pixelColor(int(w.x()), int(w.y()));
  }
  // What the viewport shows, in net coordinates.
  QRectF seen() {
    QWidget* vp = form().canvasScroll->viewport();
    return QRectF(view().toNet(view().mapFrom(vp, QPointF(0, 0))),
                  view().toNet(view().mapFrom(vp, QPointF(vp->width(), vp->height()))));
  }
};

// At 100 % the canvas shows the editor's picture, which is the picture of the
// net drawn afresh, pixel for pixel; after a round trip through other scales
// too.
TEST_F(ZoomTest, AtOneHundredPerCentTheCanvasIsThePicture) {
  test::BuildExampleNet(form().store());
  form().renderer().clearImage();
  form().renderer().draw(form().store());
  const QImage expected = netImage(form().store(), true, 1.0);
  EXPECT_EQ(view().grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
  zoom().stepAction(2.0)->trigger();
  EXPECT_EQ(view().size(), QSize(2400, 1400));
  EXPECT_NE(view().grab().toImage().size(), expected.size());
  zoom().stepAction(1.0)->trigger();
  EXPECT_EQ(view().size(), QSize(1200, 700));
  EXPECT_EQ(view().grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
}

// An opened net shows whole and in place at every scale.
TEST_F(ZoomTest, OpenedNetShowsAtEveryScale) {
  form().resize(1000, 640);
  form().openFile(QStringLiteral(SETI_TEST_DATA "/worked-example.txt"));
  ASSERT_TRUE(prompts().Errors.isEmpty());
  NetStore& s = form().store();
  ASSERT_FALSE(s.places().empty());
  for (double scale : {0.25, 0.5, 2.0, 4.0}) {
    zoom().stepAction(scale)->trigger();
    const QImage shot = view().grab().toImage();
    for (const Place& p : s.places()) {
      const QPoint rim = view().toWidget(QPointF(p.x - 19.5, p.y)).toPoint();
      const QPointF inside = view().toWidget(QPointF(p.x + 0.5, p.y - 12.5));
      int darkest = 255;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) darkest = std::min(darkest, qGray(shot.pixel(rim + QPoint(dx, dy))));
      EXPECT_LT(darkest, 100) << scale << " P" << p.number;
      EXPECT_NEAR(qGray(shot.pixel(inside.toPoint())), 192, 20) << scale << " P" << p.number;
    }
    if (scale == 2.0) {
      form().canvasScroll->horizontalScrollBar()->setValue(100);
      form().canvasScroll->verticalScrollBar()->setValue(0);
      test::keepScreenshot(form(), "zoom-200.png");
    }
  }
}

// Every tool hits in net coordinates: elements made, moved and deleted with
// real mouse events at 200 % and 50 % land where they would at 100 %.
TEST_F(ZoomTest, ToolsWorkAtEveryScale) {
  for (double scale : {2.0, 0.5}) {
    SCOPED_TRACE(scale);
    form().clearItem->trigger();  // Clear
    zoom().stepAction(scale)->trigger();
    ASSERT_DOUBLE_EQ(view().scale(), scale);
    NetStore& s = form().store();
    form().placeToolButton->trigger();
    click(100, 100);
    click(300, 100);
    click(300, 100);  // a token
    form().transitionToolButton->trigger();
    click(200, 100);
    form().arcToolButton->trigger();
    drag(100, 100, 200, 100);
    ASSERT_EQ(test::PlaceNumbers(s), std::vector<int>({1, 2}));
    const Place& p1 = *s.placeByNumber(1);
    EXPECT_EQ(p1.x, 100);
    EXPECT_EQ(p1.y, 100);
    EXPECT_EQ(s.placeByNumber(2)->tokens, 1);
    ASSERT_EQ(test::TransitionNumbers(s), std::vector<int>({1}));
    EXPECT_EQ(countNet(s).Arcs, 1);
    // The scaled canvas shows the token and the bar.
    EXPECT_LT(qGray(shownAt(300.5, 100.5).rgb()), 60);
    EXPECT_NEAR(qGray(shownAt(200.5, 110.5).rgb()), 192, 12);

    form().moveToolButton->trigger();
    drag(300, 100, 500, 400);
    EXPECT_EQ(s.placeByNumber(2)->x, 500);
    EXPECT_EQ(s.placeByNumber(2)->y, 400);
    EXPECT_LT(qGray(shownAt(500.5, 400.5).rgb()), 60);
    EXPECT_GT(qGray(shownAt(300.5, 100.5).rgb()), 240);

    form().deleteToolButton->trigger();
    click(200, 100);
    EXPECT_TRUE(test::TransitionNumbers(s).empty());
    EXPECT_EQ(countNet(s).Arcs, 0);
    click(105, 95);
    EXPECT_EQ(test::PlaceNumbers(s), std::vector<int>({2}));

    // A label: made where clicked, moved by its text, deleted there.
    prompts().OnDialog = [](QDialog& d) {
      static_cast<LabelDialog&>(d).textBox->setText(QStringLiteral("Вход"));
      return true;
    };
    form().labelToolButton->trigger();
    click(600, 300);
    ASSERT_FALSE(s.labels().empty());
    EXPECT_EQ(s.labels().begin()->x, 600);
    EXPECT_EQ(s.labels().begin()->y, 300);
    form().moveToolButton->trigger();
    drag(604, 304, 704, 354);  // even: at 50 % a pixel of the window spans two of the net
    EXPECT_EQ(s.labels().begin()->x, 704);
    EXPECT_EQ(s.labels().begin()->y, 354);
    form().deleteToolButton->trigger();
    click(710, 360);
    EXPECT_TRUE(s.labels().empty());
    form().deleteToolButton->trigger();
  }
}

// The arc being drawn shows on the scaled canvas too.
TEST_F(ZoomTest, RubberBandArcShowsWhenScaled) {
  NetStore& s = form().store();
  test::AddPlace(s, 100, 100);
  zoom().stepAction(2.0)->trigger();
  form().arcToolButton->trigger();
  QTest::mousePress(&view(), Qt::LeftButton, {}, at(100, 100));
  for (int x : {200, 300}) {
    const QPoint to = at(x, 100);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), view().mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&view(), &move);
  }
  EXPECT_LT(qGray(shownAt(200.5, 100.5).rgb()), 100);
  QTest::mouseRelease(&view(), Qt::LeftButton, {}, at(300, 100));
  EXPECT_GT(qGray(shownAt(200.5, 100.5).rgb()), 240);
}

// A scaled canvas keeps what it drew while the net is unchanged: the pointer
// passing over copies it, any change draws afresh, and what is shown is
// always the net as it is.
TEST_F(ZoomTest, UnchangedNetIsNotDrawnAgain) {
  form().resize(900, 600);
  NetStore& s = form().store();
  test::AddPlace(s, 100, 100, 1);
  int draws = 0;
  const auto drawNet = view().drawScene;
  view().drawScene = [&](Canvas& c) {
    ++draws;
    drawNet(c);
  };
  zoom().stepAction(2.0)->trigger();
  form().canvasScroll->horizontalScrollBar()->setValue(0);
  form().canvasScroll->verticalScrollBar()->setValue(0);
  view().repaint();
  const int first = draws;
  EXPECT_GE(first, 1);
  for (int x : {300, 320, 340}) {
    QTest::mouseMove(&view(), QPoint(x, 200));
    view().repaint();
  }
  EXPECT_EQ(draws, first);
  form().placeToolButton->trigger();
  click(100, 100);  // a second token
  view().repaint();
  EXPECT_GT(draws, first);
  EXPECT_EQ(s.placeByNumber(1)->tokens, 2);
  // The two tokens stand left and right of the centre now.
  EXPECT_LT(qGray(shownAt(93.5, 100.5).rgb()), 60);
  EXPECT_NEAR(qGray(shownAt(100.5, 100.5).rgb()), 192, 12);
}

// "Показать всё" brings every element into the window, also those far
// outside the picture, as large as fits but not above 400 %.
TEST_F(ZoomTest, ShowAllFitsEveryElement) {
  form().resize(900, 600);
  NetStore& s = form().store();
  test::AddPlace(s, -500, -300);
  test::AddPlace(s, 3000, 2000);
  test::AddTransition(s, 400, 300);
  zoom().showAllAction()->trigger();
  EXPECT_LT(view().scale(), 0.5);
  for (const Place& p : s.places()) EXPECT_TRUE(seen().contains(QPointF(p.x, p.y))) << p.number;
  EXPECT_LT(qGray(shownAt(-499.5, -280.5).rgb()), 100);  // the rim of the first place
  for (QAction* a : zoom().menu()->actions()) EXPECT_FALSE(a->isChecked()) << a->text().toStdString();

  form().clearItem->trigger();
  test::AddPlace(s, 100, 100);
  zoom().showAllAction()->trigger();
  EXPECT_DOUBLE_EQ(view().scale(), 4.0);
  EXPECT_TRUE(zoom().stepAction(4.0)->isChecked());
  EXPECT_TRUE(seen().contains(QPointF(100, 100)));
}

// An element dragged off the picture at a reduced scale stays reachable:
// the canvas grows to hold it.
TEST_F(ZoomTest, CanvasGrowsWithElementsDraggedOutside) {
  NetStore& s = form().store();
  test::AddPlace(s, 100, 100);
  zoom().stepAction(0.5)->trigger();
  form().moveToolButton->trigger();
  drag(100, 100, 1500, 900);
  EXPECT_EQ(s.placeByNumber(1)->x, 1500);
  EXPECT_GE(view().area().right(), 1520);
  EXPECT_GE(view().area().bottom(), 920);
  EXPECT_LT(qGray(shownAt(1480.5, 900.5).rgb()), 100);
}

// Ctrl with the wheel steps the scale and keeps the point under the mouse;
// the wheel alone scrolls.
TEST_F(ZoomTest, CtrlWheelZoomsAtTheMouse) {
  form().resize(900, 600);
  QWidget* viewport = form().canvasScroll->viewport();
  const QPointF under = view().toNet(QPointF(300, 200));
  const QPoint before = view().mapTo(viewport, QPoint(300, 200));
  const auto wheel = [this](QPoint where, int delta, Qt::KeyboardModifiers mods) {
    QWheelEvent e(QPointF(where), view().mapToGlobal(QPointF(where)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view(), &e);
  };
  wheel(QPoint(300, 200), 120, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view().scale(), 2.0);
  const QPoint after = view().mapTo(viewport, view().toWidget(under).toPoint());
  EXPECT_NEAR(after.x(), before.x(), 2);
  EXPECT_NEAR(after.y(), before.y(), 2);
  const QPoint w = view().mapFrom(viewport, before);
  wheel(w, -120, Qt::ControlModifier);
  wheel(view().mapFrom(viewport, before), -120, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view().scale(), 0.5);
  wheel(QPoint(10, 10), -120, Qt::NoModifier);
  EXPECT_DOUBLE_EQ(view().scale(), 0.5);
}

// The keys of the menu: Ctrl++ (and Ctrl+=), Ctrl+-, Ctrl+0.
TEST_F(ZoomTest, KeysStepTheScale) {
  form().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
  QTest::keyClick(&form(), Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view().scale(), 2.0);
  QTest::keyClick(&form(), Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view().scale(), 4.0);
  QTest::keyClick(&form(), Qt::Key_0, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view().scale(), 1.0);
  QTest::keyClick(&form(), Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view().scale(), 0.5);
  EXPECT_TRUE(zoom().stepAction(0.5)->isChecked());
}

}  // namespace
}  // namespace petri
