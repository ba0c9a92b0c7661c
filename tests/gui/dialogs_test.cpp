#include <QKeyEvent>
#include <QLineEdit>

#include "editor/element_dialogs.h"
#include "gui/gui_fixture.h"
#include "sim/timer_options.h"
#include "support/net_builder.h"

namespace petri {
namespace {

using test::GuiTest;

TEST_F(GuiTest, PlaceDialogSpinnerBoundsAndPlainOk) {
  TPositionOptions& d = *windows_.PositionOptions;
  EXPECT_EQ(d.size(), QSize(243, 148));
  EXPECT_EQ(d.Label1->text(), QStringLiteral("Количество фишек"));
  EXPECT_TRUE(d.Edit1->isReadOnly());
  d.UpDown1->SetPosition(0);
  d.Edit1->setText("0");
  d.UpDown1->ClickDown();
  EXPECT_EQ(d.Edit1->text(), QStringLiteral("0"));
  d.UpDown1->SetPosition(100);
  d.UpDown1->ClickUp();
  EXPECT_EQ(d.UpDown1->Position(), 100);
  d.UpDown1->ClickDown();
  EXPECT_EQ(d.Edit1->text(), QStringLiteral("99"));
}

// A value the spinner cannot hold comes back unchanged from a plain OK.
TEST_F(GuiTest, DialogsDeliverRealValuesOnPlainOk) {
  prompts().OnDialog = [](QDialog&) { return true; };
  EXPECT_EQ(form().AskTokens(1, 150), 150);
  EXPECT_EQ(windows_.PositionOptions->windowTitle(), QStringLiteral("Позиция P1"));
  EXPECT_EQ(windows_.PositionOptions->UpDown1->Position(), 100);
  const auto v = form().AskPriorityDelay(4, -3, 70000);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->priority, -3);
  EXPECT_EQ(v->delay, 70000);
  EXPECT_EQ(windows_.PerehodOptions->windowTitle(), QStringLiteral("Переход t4"));
  // The spinner moves on from its own position, not from the box.
  windows_.PerehodOptions->UpDown1->ClickUp();
  EXPECT_EQ(windows_.PerehodOptions->Edit1->text(), QStringLiteral("1"));
}

TEST_F(GuiTest, TransitionDialogTypedValueAndSpinner) {
  TPerehodOptions& d = *windows_.PerehodOptions;
  prompts().OnDialog = [&d](QDialog&) {
    d.Edit1->setText("7");
    return true;
  };
  EXPECT_EQ(form().AskPriorityDelay(1, 0, 0)->priority, 7);
  prompts().OnDialog = [&d](QDialog&) {
    d.Edit1->setText("7");
    d.UpDown1->ClickUp();
    return true;
  };
  EXPECT_EQ(form().AskPriorityDelay(1, 0, 0)->priority, 1);
}

TEST_F(GuiTest, TransitionDialogWithBadDelayChangesNothing) {
  Transition* t = test::AddTransition(form().Store(), 300, 300, 2, 3);
  TPerehodOptions& d = *windows_.PerehodOptions;
  prompts().OnDialog = [&d](QDialog&) {
    d.Edit1->setText("9");
    d.Edit2->setText("abc");
    return true;
  };
  form().Editor().activate(Tool::Transition);
  form().Editor().doubleClick();
  form().Editor().press(true, 300, 300);
  ASSERT_EQ(prompts().Errors.size(), 1);
  EXPECT_EQ(prompts().Errors[0], QStringLiteral("'abc' is not a valid integer value"));
  EXPECT_EQ(t->priority, 2);
  EXPECT_EQ(t->delay, 3);
}

TEST_F(GuiTest, EnterAndEscapeDoNotCloseDialogs) {
  const std::vector<QDialog*> dialogs = {windows_.PositionOptions, windows_.PerehodOptions, windows_.TextOptions,
                                         windows_.TimerOptions};
  for (QDialog* d : dialogs) {
    d->show();
    QApplication::processEvents();
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(d->focusWidget() ? d->focusWidget() : d, &press);
      QApplication::processEvents();
      EXPECT_TRUE(d->isVisible()) << d->objectName().toStdString() << " key " << key;
    }
    d->hide();
  }
}

TEST_F(GuiTest, LabelDialogSelectsTextAndKeepsOutWhatFilesCannotHold) {
  TTextOptions& d = *windows_.TextOptions;
  d.Edit1->setText("Вход");
  d.show();
  QApplication::processEvents();
  EXPECT_TRUE(d.Edit1->hasSelectedText());
  EXPECT_EQ(d.Edit1->selectedText(), QStringLiteral("Вход"));
  d.Edit1->insert(QStringLiteral("снег ☃"));
  EXPECT_EQ(d.Edit1->text(), QStringLiteral("Вход"));  // refused whole
  d.Edit1->insert(QStringLiteral("a, b"));
  EXPECT_EQ(d.Edit1->text(), QStringLiteral("a, b"));
  d.hide();
  EXPECT_EQ(d.Label1->text(), QStringLiteral("Введите текст комментария:"));
  EXPECT_EQ(d.BitBtn2->text(), QStringLiteral("Отмена"));
  EXPECT_EQ(d.size(), QSize(310, 170));
}

}  // namespace
}  // namespace petri
