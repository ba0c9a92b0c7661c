#include <QAction>
#include <QMouseEvent>
#include <QStatusBar>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "files/net_file.h"
#include "gui/gui_fixture.h"
#include "selection/canvas_overlay.h"
#include "sim/explain.h"
#include "support/net_builder.h"
#include "watch/hover_explainer.h"

namespace petri {
namespace {

namespace fs = std::filesystem;

// t1 fires, t2 lacks a token, t3 waits for t4's priority, t4 fires, t5 has
// no input arcs; P1 blocks t2.
void buildHints(NetStore& s) {
  test::addPlace(s, 100, 100, 1);
  test::addPlace(s, 100, 250, 2);
  for (int prio : {0, 0, 0, 1, 0}) test::addTransition(s, 200 + 80 * s.transitionCount, 180, prio);
  s.addInputArc(1, 1, 1);
  s.addInputArc(1, 2, 2);
  s.addInputArc(2, 3, 1);
  s.addInputArc(2, 4, 1);
  s.addOutputArc(1, 5, 1);
}

class CanvasHints : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    buildHints(form().store());
    form().document().notifyChanged();
  }
  // The pointer comes to rest at (x, y) of the canvas.
  QString restAt(int x, int y) {
    QWidget* canvas = form().canvas;
    const QPointF at(x, y);
    QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    auto* hover = canvas->findChild<HoverExplainer*>();
    EXPECT_NE(hover, nullptr);
    if (hover != nullptr) hover->explain();  // the rest timer's work, without the wait
    return form().statusBar()->currentMessage();
  }
};

// The sentences of the status bar are the companion's, line for line.
TEST_F(CanvasHints, StatusBarSaysWhatExplainPrints) {
  std::string bytes;
  ASSERT_TRUE(serializeNet(form().store(), bytes).ok);
  const std::string net = (fs::temp_directory_path() / ("seti-hints-" + std::to_string(::getpid()) + ".txt")).string();
  ASSERT_TRUE(writeFileAtomically(net, bytes).ok);
  const std::string cmd = "env -u DISPLAY -u QT_QPA_PLATFORM '" SETI_CLI "' explain '" + net + "' --places";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ASSERT_EQ(pclose(p), 0);
  fs::remove(net);
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);

  std::vector<std::string> shown;
  for (const Transition& t : form().store().transitions()) shown.push_back(restAt(t.x, t.y + 15).toStdString());
  for (const Place& pl : form().store().places()) shown.push_back(restAt(pl.x + 12, pl.y).toStdString());
  EXPECT_EQ(shown, lines);
  EXPECT_EQ(shown[1], "t2 не может сработать: в P1 1 фишка, нужно 2");
  EXPECT_EQ(shown[2], "t3 разрешён, но ждёт: приоритет 0 ниже, чем у t4 (1)");
  EXPECT_EQ(shown[4], "t5 не имеет входных дуг и не срабатывает");
}

TEST_F(CanvasHints, SentenceFollowsTheMarkingAndLeavesWithThePointer) {
  EXPECT_EQ(restAt(200, 180), "t1 разрешён, но ждёт: приоритет 0 ниже, чем у t4 (1)");
  form().step();  // t4 takes a token of P2
  EXPECT_EQ(form().statusBar()->currentMessage(), "t1 разрешён, но ждёт: приоритет 0 ниже, чем у t4 (1)");
  form().step();  // P2 is empty now: t1 has its turn
  EXPECT_EQ(form().statusBar()->currentMessage(), "t1 может сработать");
  EXPECT_EQ(restAt(700, 500), "");  // empty canvas
  restAt(200, 180);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(form().canvas, &leave);
  EXPECT_EQ(form().statusBar()->currentMessage(), "");
}

TEST_F(CanvasHints, HighlightOfTransitionsThatMayFireIsOverThePicture) {
  auto* action = form().findChild<QAction*>("HighlightEnabledAction");
  ASSERT_NE(action, nullptr);
  EXPECT_FALSE(action->isChecked());
  auto* overlay = form().canvas->findChild<CanvasOverlay*>();
  ASSERT_NE(overlay, nullptr);
  const QColor green(0, 170, 0);
  // The left edge of the outline of t1 (200,180) and t4 (440,180).
  const auto outlined = [&](int x) { return overlay->grab().toImage().pixelColor(x - 10, 180) == green; };
  EXPECT_FALSE(outlined(440));
  action->trigger();
  EXPECT_FALSE(outlined(200));  // waits for t4
  EXPECT_TRUE(outlined(440));
  EXPECT_FALSE(outlined(360));  // t3 waits too
  for (int y = 150; y < 210; ++y) EXPECT_NE(form().picture().image().pixelColor(430, y), green) << y;
  form().step();
  form().step();
  EXPECT_TRUE(outlined(200));
  EXPECT_FALSE(outlined(440));
  action->trigger();
  EXPECT_FALSE(outlined(200));
}

}  // namespace
}  // namespace petri
