#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include "gui/gui_fixture.h"
#include "matrix/petri_edit.h"
#include "support/net_builder.h"

namespace petri {
namespace {

class MatrixDialog : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    NetStore& s = form().Store();
    test::AddPlace(s, 100, 100, 2);
    test::AddPlace(s, 300, 100, 0);
    test::AddTransition(s, 200, 100, -3, 4);
    s.addInputArc(1, 1, 300);
    s.addOutputArc(2, 1, 2);
  }
  TPetriEdit& dialog() { return *windows_.PetriEdit; }
  // Types into a cell as the user does: through the cell's editor.
  static void Type(QTableView* g, int col, int row, const QString& text) {
    const QModelIndex cell = g->model()->index(row, col);
    g->setCurrentIndex(cell);
    g->edit(cell);
    auto* editor = g->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QMetaObject::invokeMethod(g, "commitData", Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(g, "closeEditor", Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    QApplication::processEvents();
  }
  // Runs the command with the user's part scripted; OK when `ok`.
  void RunEditor(const std::function<void(TPetriEdit&)>& user, bool ok) {
    prompts().OnDialog = [&user, ok](QDialog& d) {
      auto& e = static_cast<TPetriEdit&>(d);
      e.show();
      user(e);
      e.hide();
      if (!ok) return false;
      e.BitBtn1Click();
      return e.result() == QDialog::Accepted;
    };
    form().ToolButton17Click();
  }
};

TEST_F(MatrixDialog, OkWithoutChangeKeepsTheNet) {
  RunEditor([](TPetriEdit&) {}, true);
  const NetStore& s = form().Store();
  EXPECT_EQ(s.FirstPlace->outArcs->weight, 300);
  EXPECT_EQ(s.FirstTransition->priority, -3);
  EXPECT_EQ(s.FirstTransition->delay, 4);
  EXPECT_EQ(countNet(s).Arcs, 2);
  EXPECT_EQ(dialog().windowTitle(), QStringLiteral("Табличный редктор"));
  EXPECT_EQ(dialog().BitBtn1->text(), QStringLiteral("ОК"));
}

TEST_F(MatrixDialog, SameValuesTypedAnewAreReplacedByZero) {
  RunEditor(
      [](TPetriEdit& e) {
        Type(e.StringGrid1, 1, 1, "300");
        Type(e.StringGrid5, 1, 1, "-3");
        Type(e.StringGrid3, 2, 1, "7");
      },
      true);
  const NetStore& s = form().Store();
  EXPECT_EQ(countNet(s).Arcs, 1);  // weight 300 is out of range
  EXPECT_EQ(s.FirstTransition->priority, 0);
  EXPECT_EQ(s.FirstPlace->next->tokens, 7);
}

TEST_F(MatrixDialog, BadCellKeepsDialogOpenSelectsItAndAppliesNothing) {
  int stillOpen = 0;
  RunEditor(
      [&stillOpen](TPetriEdit& e) {
        Type(e.StringGrid3, 1, 1, "9");
        Type(e.StringGrid2, 2, 1, "x1");
        e.BitBtn1Click();
        if (e.result() != QDialog::Accepted) ++stillOpen;
        EXPECT_EQ(e.StringGrid2->currentIndex().row(), 1);
        EXPECT_EQ(e.StringGrid2->currentIndex().column(), 2);
      },
      false);
  EXPECT_EQ(stillOpen, 1);
  ASSERT_EQ(prompts().Errors.size(), 1);
  EXPECT_EQ(prompts().Errors[0], QStringLiteral("'x1' is not a valid integer value"));
  EXPECT_EQ(form().Store().FirstPlace->tokens, 2);
  EXPECT_TRUE(dialog().Buffers.EditMarking.empty() || dialog().Buffers.EditMarking[0] == 0);
}

TEST_F(MatrixDialog, CancelChangesNothingAndKeepsBuffers) {
  RunEditor([](TPetriEdit& e) { Type(e.StringGrid3, 1, 1, "5"); }, true);
  EXPECT_EQ(form().Store().FirstPlace->tokens, 5);
  const auto buffers = dialog().Buffers.EditMarking;
  RunEditor([](TPetriEdit& e) { Type(e.StringGrid3, 1, 1, "9"); }, false);
  EXPECT_EQ(form().Store().FirstPlace->tokens, 5);
  EXPECT_EQ(dialog().Buffers.EditMarking, buffers);
}

TEST_F(MatrixDialog, LaidOutAsComputedAndHintsInStatusBar) {
  RunEditor(
      [](TPetriEdit& e) {
        // The weight 300 widens its column; the rest is as designed.
        EXPECT_EQ(e.StringGrid1->columnWidth(0), 17);
        EXPECT_GT(e.StringGrid1->columnWidth(1), 17);
        EXPECT_EQ(e.StringGrid1->columnWidth(2), 17);
        EXPECT_EQ(e.StringGrid1->geometry(), QRect(16, 32, 55 + e.StringGrid1->columnWidth(1), 51));
        EXPECT_EQ(e.StringGrid3->geometry(), QRect(16, 118, 72, 41));
        EXPECT_EQ(e.StringGrid4->geometry(), QRect(16, 194, 51, 41));
        EXPECT_EQ(e.StringGrid5->geometry(), QRect(16, 270, 51, 41));
        // The first title reaches further than the first matrix.
        ASSERT_GT(e.Label1->geometry().right(), e.StringGrid1->geometry().right());
        EXPECT_EQ(e.StringGrid2->geometry(), QRect(e.Label1->geometry().right() + 21, 32, 72, 51));
        EXPECT_EQ(e.Label2->x(), e.StringGrid2->x() + 5);
        const int half = e.width() / 2;
        EXPECT_EQ(e.BitBtn1->geometry(), QRect(half - 95, 326, 75, 25));
        EXPECT_EQ(e.BitBtn2->geometry(), QRect(half + 20, 326, 75, 25));
        EXPECT_EQ(e.width(), std::max(e.StringGrid2->geometry().right(), e.Label2->geometry().right()) + 31);
        const QAbstractItemModel* d1 = e.StringGrid1->model();
        EXPECT_EQ(d1->index(0, 0).data().toString(), QStringLiteral("i/j"));
        EXPECT_EQ(d1->index(1, 1).data().toString(), QStringLiteral("300"));
        EXPECT_EQ(e.StringGrid2->model()->index(1, 1).data().toString(), QString());
        EXPECT_FALSE(d1->flags(d1->index(0, 1)) & Qt::ItemIsEditable);
        EXPECT_TRUE(d1->flags(d1->index(1, 1)) & Qt::ItemIsEditable);

        QTableView* g = e.StringGrid2;
        const QRect cell = g->visualRect(g->model()->index(1, 2));
        QMouseEvent move(QEvent::MouseMove, QPointF(cell.center()), g->viewport()->mapToGlobal(QPointF(cell.center())),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &move);
        EXPECT_EQ(e.StatusBar1->currentMessage(), QStringLiteral("1*2 переходы*выходные позиции"));
        const QRect head = e.StringGrid1->visualRect(d1->index(0, 1));
        QMouseEvent over(QEvent::MouseMove, QPointF(head.center()), QPointF(), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(e.StringGrid1->viewport(), &over);
        EXPECT_EQ(e.StatusBar1->currentMessage(), QStringLiteral("0*1 переходы*входные позиции"));
        QMouseEvent margin(QEvent::MouseMove, QPointF(60, 45), QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(e.StringGrid1->viewport(), &margin);
        EXPECT_EQ(e.StatusBar1->currentMessage(), QStringLiteral("-1*-1 переходы*входные позиции"));
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(e.StringGrid4->viewport(), &enter);
        EXPECT_EQ(e.StatusBar1->currentMessage(), QStringLiteral("Задержка срабатывания j-го перехода"));
      },
      false);
}

TEST_F(MatrixDialog, LargeNetOpensAndApplies) {
  NetStore& s = form().Store();
  form().N17Click();
  for (int i = 0; i < 200; ++i) {
    test::AddPlace(s, 10 + i * 5, 10, 1);
    test::AddTransition(s, 10 + i * 5, 200);
  }
  for (int i = 1; i <= 200; ++i) {
    s.addInputArc(i, i, 1);
    s.addOutputArc(i % 200 + 1, i, 1);
  }
  RunEditor([](TPetriEdit& e) { Type(e.StringGrid1, 200, 150, "3"); }, true);
  EXPECT_EQ(countNet(s).Arcs, 401);
  const Place* p200 = s.placeByNumber(200);
  int weightToT150 = 0;
  for (const ArcToTransition* a = p200->outArcs; a != nullptr; a = a->next)
    if (a->target->number == 150) weightToT150 = a->weight;
  EXPECT_EQ(weightToT150, 3);
}

TEST_F(MatrixDialog, WindowLargerThanTheScreenScrollsInsideOneThatFits) {
  NetStore& s = form().Store();
  for (int i = 0; i < 80; ++i) test::AddPlace(s, 10 + i * 12, 400);
  RunEditor(
      [](TPetriEdit& e) {
        const QRect screen = e.screen()->availableGeometry();
        const MatrixLayout l = e.Layout();
        ASSERT_GT(l.WindowWidth, screen.width());
        EXPECT_LE(e.width(), screen.width());
        EXPECT_EQ(e.StringGrid2->geometry(), QRect(l.Grid2Left, l.Grid2Top, l.Grid2Width, l.Grid2Height));
        EXPECT_GT(e.StringGrid2->geometry().right(), e.width());  // reached by scrolling
      },
      false);
}

TEST_F(MatrixDialog, TimedRunStepsUnderTheOpenEditor) {
  form().Store().FirstPlace->outArcs->weight = 1;
  form().Store().FirstTransition->inArcs->weight = 1;
  form().Store().FirstPlace->tokens = 50;
  form().Store().FirstTransition->delay = 0;
  form().Timer1->setInterval(5);
  form().ToolButton7Click();
  EXPECT_GT(StepsWhileModal([this] { form().ToolButton17Click(); }, 200), 2);
}

}  // namespace
}  // namespace petri
