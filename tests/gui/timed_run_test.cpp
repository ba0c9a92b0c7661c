#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "gui/gui_fixture.h"
#include "sim/timer_options.h"
#include "support/net_builder.h"

namespace petri {
namespace {

class TimedRun : public test::GuiTest {
 protected:
  // A place with a self-loop: permitted on every step, for ever.
  void BuildLoop() {
    test::AddPlace(form().Store(), 100, 100, 2);
    test::AddTransition(form().Store(), 200, 100);
    form().Store().addInputArc(1, 1, 2);
    form().Store().addOutputArc(1, 1, 2);
  }
  void SetInterval(int ms) { form().Timer1->setInterval(ms); }
};

TEST_F(TimedRun, StartTicksAndStop) {
  BuildLoop();
  SetInterval(10);
  form().ToolButton7Click();
  EXPECT_TRUE(form().ToolButton7->isChecked());
  EXPECT_EQ(form().Document().stepCount(), 0);  // the first step comes one interval later
  ASSERT_TRUE(WaitFor([this] { return form().Document().stepCount() >= 3; }));
  EXPECT_EQ(form().Label1->text(), QString::number(form().Document().stepCount()));
  form().ToolButton9Click();
  const int steps = form().Document().stepCount();
  Spin(60);
  EXPECT_EQ(form().Document().stepCount(), steps);
  EXPECT_FALSE(form().ToolButton7->isChecked());
}

TEST_F(TimedRun, StartWhileRunningKeepsThePauseUnderWay) {
  BuildLoop();
  SetInterval(10000);
  form().ToolButton7Click();
  const int id = form().Timer1->timerId();
  form().ToolButton7->setChecked(false);  // what a click on the down button does to it
  form().ToolButton7Click();
  EXPECT_EQ(form().Timer1->timerId(), id);
  EXPECT_TRUE(form().ToolButton7->isChecked());
  EXPECT_EQ(form().Document().stepCount(), 0);
}

TEST_F(TimedRun, RunOnDeadNetStaysOnWithoutSteps) {
  test::AddPlace(form().Store(), 100, 100, 0);
  SetInterval(5);
  form().ToolButton7Click();
  Spin(50);
  EXPECT_TRUE(form().Timer1->isActive());
  EXPECT_EQ(form().Document().stepCount(), 0);
}

TEST_F(TimedRun, DialogCloseBoxKeepsIntervalButSpinnerValue) {
  TTimerOptions& d = *windows_.TimerOptions;
  prompts().OnDialog = [](QDialog& dialog) {
    auto& t = static_cast<TTimerOptions&>(dialog);
    t.UpDown1->ClickUp();
    t.UpDown1->ClickUp();
    t.UpDown1->ClickUp();
    return false;  // the close box
  };
  form().ToolButton11Click();
  EXPECT_EQ(form().Timer1->interval(), 500);
  EXPECT_EQ(d.Edit1->text(), QStringLiteral("800"));
  prompts().OnDialog = [](QDialog&) { return true; };
  form().ToolButton11Click();
  EXPECT_EQ(form().Timer1->interval(), 800);
}

TEST_F(TimedRun, NewIntervalTakesEffectAtOnceAndSameOneDisturbsNothing) {
  BuildLoop();
  form().ToolButton7Click();
  prompts().OnDialog = [](QDialog&) { return true; };
  const int id = form().Timer1->timerId();
  form().ToolButton11Click();  // still 500
  EXPECT_EQ(form().Timer1->timerId(), id);
  prompts().OnDialog = [](QDialog& dialog) {
    auto& t = static_cast<TTimerOptions&>(dialog);
    for (int i = 0; i < 4; ++i) t.UpDown1->ClickDown();  // 500 -> 100
    t.UpDown1->ClickDown();                              // stops at 1
    return true;
  };
  form().ToolButton11Click();
  EXPECT_EQ(form().Timer1->interval(), 1);
  EXPECT_TRUE(form().Timer1->isActive());
  EXPECT_TRUE(WaitFor([this] { return form().Document().stepCount() >= 2; }, 2000));
}

TEST_F(TimedRun, SpinnerStopsAtItsBounds) {
  TTimerOptions& d = *windows_.TimerOptions;
  for (int i = 0; i < 120; ++i) d.UpDown1->ClickUp();
  EXPECT_EQ(d.UpDown1->Position(), 10000);
  EXPECT_EQ(d.Edit1->text(), QStringLiteral("10000"));
  for (int i = 0; i < 120; ++i) d.UpDown1->ClickDown();
  EXPECT_EQ(d.UpDown1->Position(), 1);
  d.UpDown1->ClickUp();
  EXPECT_EQ(d.Edit1->text(), QStringLiteral("101"));
  EXPECT_TRUE(d.Edit1->isReadOnly());
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Установка таймера"));
}

TEST_F(TimedRun, TicksContinueUnderAModalDialog) {
  BuildLoop();
  SetInterval(5);
  form().ToolButton7Click();
  EXPECT_GT(StepsWhileModal([this] { form().ToolButton11Click(); }, 300), 3);
}

}  // namespace
}  // namespace petri
