#include <QAction>
#include <QLabel>
#include <QTest>
#include <QUndoStack>
#include <filesystem>
#include <fstream>

#include "editor/element_dialogs.h"
#include "files/net_file.h"
#include "gui/canvas_mouse.h"
#include "gui/file_fixture.h"
#include "gui/gui_fixture.h"
#include "gui/picture_check.h"
#include "matrix/matrix_editor.h"
#include "support/net_builder.h"

namespace petri {
namespace {

// P1 (3 tokens) feeds t1, t1 feeds P2, P2 feeds t2 (delay 2), t2 feeds P1;
// a label above P1. Steps move tokens and count down.
void BuildRing(NetStore& s) {
  test::AddPlace(s, 100, 150, 3);
  test::AddPlace(s, 300, 150, 0);
  test::AddTransition(s, 200, 150);
  test::AddTransition(s, 200, 300, 0, 2);
  s.addInputArc(1, 1, 1);
  s.addOutputArc(2, 1, 1);
  s.addInputArc(2, 2, 1);
  s.addOutputArc(1, 2, 1);
  s.addLabel(80, 100, "Вход");
}

// What undo must put back and redo bring again.
struct Seen {
  NetSnapshot net;
  QString time;
  bool modified = false;
  QString caption;
  QString file;
};

// The cases of the table below drive the window through this fixture.
class UndoRedo : public test::FileTest {
 public:
  using FileTest::FilePath;
  using GuiTest::form;
  using GuiTest::prompts;
  using GuiTest::WaitFor;

 protected:
  void SetUp() override {
    FileTest::SetUp();
    Write("ring.txt", BuildRing);
    Write("other.txt", test::BuildExampleNet);
    form().openFile(FilePath("ring.txt"));
    ASSERT_TRUE(prompts().Errors.isEmpty());
  }
  void Write(const char* name, void (*build)(NetStore&)) {
    NetStore s;
    build(s);
    std::string bytes;
    ASSERT_TRUE(serializeNet(s, bytes).ok);
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

 public:
  Seen Now() {
    return {form().store().snapshot(), form().timeLabel->text(), form().isModified(), WindowCaption(),
            form().currentFile()};
  }
  void ExpectShown(const Seen& s, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_TRUE(form().store().snapshot() == s.net);
    EXPECT_EQ(form().timeLabel->text(), s.time);
    EXPECT_EQ(form().isModified(), s.modified);
    EXPECT_EQ(form().isWindowModified(), s.modified);
    EXPECT_EQ(WindowCaption(), s.caption);
    EXPECT_EQ(form().currentFile(), s.file);
    EXPECT_TRUE(test::ShowsItsNet(form()));
  }

  void Click(int x, int y) { test::ClickAt(form().canvas, x, y); }
  void Drag(int x1, int y1, int x2, int y2) { test::DragAlong(form().canvas, x1, y1, x2, y2, 4); }
  // The second press of a double click, as the canvas passes it on.
  void DoubleClick(int x, int y) {
    form().canvasDoubleClicked();
    Click(x, y);
  }
  void Answer(const std::function<void(QDialog&)>& fill) {
    prompts().OnDialog = [fill](QDialog& d) {
      fill(d);
      return true;
    };
  }
};

struct UndoCase {
  const char* name;
  std::function<void(UndoRedo&)> prepare;  // not part of the command
  std::function<void(UndoRedo&)> command;
  const char* text;  // what the undo item names; %steps: the time panel after the command
};

void Nothing(UndoRedo&) {}

class EveryCommand : public UndoRedo, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(EveryCommand, UndoPutsBackAndRedoBringsAgain) {
  const UndoCase& c = GetParam();
  c.prepare(*this);
  QUndoStack& stack = form().document().undoStack();
  const int index = stack.index();
  const Seen before = Now();

  c.command(*this);
  const Seen after = Now();
  ASSERT_EQ(stack.index(), index + 1) << "one command";
  EXPECT_FALSE(after.net == before.net && after.time == before.time) << "the command changed nothing";
  const QString text = QString::fromUtf8(c.text).replace(QStringLiteral("%steps"), after.time);
  EXPECT_TRUE(form().undoItem->isEnabled());
  EXPECT_EQ(form().undoItem->statusTip(), QStringLiteral("Отменить: ") + text);

  form().undoItem->trigger();
  ExpectShown(before, "after undo");
  EXPECT_TRUE(form().redoItem->isEnabled());
  EXPECT_EQ(form().redoItem->statusTip(), QStringLiteral("Повторить: ") + text);

  form().redoItem->trigger();
  ExpectShown(after, "after redo");
  EXPECT_FALSE(form().redoItem->isEnabled());
  EXPECT_EQ(form().redoItem->statusTip(), QStringLiteral("Повторить"));
}

const UndoCase kCases[] = {
    {"AddPlace", Nothing,
     [](UndoRedo& t) {
       t.form().placeToolButton->trigger();
       t.Click(500, 500);
     },
     "добавление P3"},
    {"AddTransition", Nothing,
     [](UndoRedo& t) {
       t.form().transitionToolButton->trigger();
       t.Click(500, 500);
     },
     "добавление t3"},
    {"AddLabel", Nothing,
     [](UndoRedo& t) {
       t.Answer([](QDialog& d) { static_cast<LabelDialog&>(d).textBox->setText(QStringLiteral("Выход")); });
       t.form().labelToolButton->trigger();
       t.Click(500, 400);
     },
     "добавление надписи «Выход»"},
    {"MovePlace", Nothing,
     [](UndoRedo& t) {
       t.form().moveToolButton->trigger();
       t.Drag(100, 150, 150, 450);
     },
     "перемещение P1"},
    {"MoveTransition", Nothing,
     [](UndoRedo& t) {
       t.form().moveToolButton->trigger();
       t.Drag(200, 300, 420, 420);
     },
     "перемещение t2"},
    {"MoveLabel", Nothing,
     [](UndoRedo& t) {
       t.form().moveToolButton->trigger();
       t.Drag(85, 103, 600, 60);
     },
     "перемещение надписи «Вход»"},
    {"DeletePlaceWithItsArcs", Nothing,
     [](UndoRedo& t) {
       t.form().deleteToolButton->trigger();
       t.Click(100, 150);
     },
     "удаление P1"},
    {"DeleteTransitionWithItsArcs", Nothing,
     [](UndoRedo& t) {
       t.form().deleteToolButton->trigger();
       t.Click(200, 150);
     },
     "удаление t1"},
    {"DeleteLabel", Nothing,
     [](UndoRedo& t) {
       t.form().deleteToolButton->trigger();
       t.Click(85, 103);
     },
     "удаление надписи «Вход»"},
    {"DrawArc", Nothing,
     [](UndoRedo& t) {
       t.form().arcToolButton->trigger();
       t.Drag(100, 150, 200, 300);
     },
     "дуга P1 → t2"},
    {"RaiseArcWeight", Nothing,
     [](UndoRedo& t) {
       t.form().arcToolButton->trigger();
       t.Drag(200, 150, 300, 150);
     },
     "вес дуги t1 → P2"},
    {"TokenClick", Nothing,
     [](UndoRedo& t) {
       t.form().placeToolButton->trigger();
       t.Click(100, 150);
     },
     "фишка в P1"},
    {"PlaceDialogOk", Nothing,
     [](UndoRedo& t) {
       t.Answer([](QDialog& d) { static_cast<PlaceDialog&>(d).tokensBox->setText(QStringLiteral("7")); });
       t.form().placeToolButton->trigger();
       t.DoubleClick(100, 150);
     },
     "фишки P1"},
    {"TransitionDialogOk", Nothing,
     [](UndoRedo& t) {
       t.Answer([](QDialog& d) {
         auto& e = static_cast<TransitionDialog&>(d);
         e.priorityBox->setText(QStringLiteral("3"));
         e.delayBox->setText(QStringLiteral("5"));
       });
       t.form().transitionToolButton->trigger();
       t.DoubleClick(200, 150);
     },
     "приоритет и задержка t1"},
    {"LabelDialogOk", Nothing,
     [](UndoRedo& t) {
       t.Answer([](QDialog& d) { static_cast<LabelDialog&>(d).textBox->setText(QStringLiteral("Вход 2")); });
       t.form().labelToolButton->trigger();
       t.Click(85, 103);
     },
     "текст надписи «Вход»"},
    {"MatrixEditorOk", Nothing,
     [](UndoRedo& t) {
       t.prompts().OnDialog = [](QDialog& d) {
         auto& e = static_cast<MatrixEditor&>(d);
         QAbstractItemModel* marking = e.markingGrid->model();
         marking->setData(marking->index(1, 2), QStringLiteral("9"), Qt::EditRole);  // P2, as typed
         e.acceptTables();
         return e.result() == QDialog::Accepted;
       };
       t.form().openMatrixEditor();
     },
     "табличный редактор"},
    {"Clear", Nothing, [](UndoRedo& t) { t.form().clearNet(); }, "очистка"},
    {"New", Nothing, [](UndoRedo& t) { t.form().newNet(); }, "новая сеть"},
    {"Open", Nothing,
     [](UndoRedo& t) {
       t.prompts().OpenNames = {t.FilePath("other.txt")};
       t.form().open();
     },
     "открытие other.txt"},
    {"Reload",
     [](UndoRedo& t) {
       t.form().placeToolButton->trigger();
       t.Click(100, 150);
     },
     [](UndoRedo& t) { t.form().reload(); }, "перезагрузка сети"},
    {"Step", Nothing, [](UndoRedo& t) { t.form().step(); }, "шаг 1"},
    {"TimedRun", Nothing,
     [](UndoRedo& t) {
       t.form().runTimer->setInterval(5);
       t.form().startRun();
       ASSERT_TRUE(t.WaitFor([&t] { return t.form().document().stepCount() >= 3; }));
       t.form().stopRun();
     },
     "выполнение по таймеру, шагов: %steps"},
};

// Ctrl+Z while the timer runs stops the run and takes all of it back at
// once; Ctrl+Y brings the same steps back, and Start runs on from there.
TEST_F(UndoRedo, UndoDuringATimedRunStopsItAndTakesItBack) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
  const Seen before = Now();
  const int commands = form().document().undoStack().count();
  form().runTimer->setInterval(5);
  form().startRun();
  ASSERT_TRUE(WaitFor([this] { return form().document().stepCount() >= 3; }));
  QTest::keyClick(&form(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(form().runTimer->isActive());
  EXPECT_FALSE(form().startButton->isChecked());
  ExpectShown(before, "after undo");
  QTest::keyClick(&form(), Qt::Key_Y, Qt::ControlModifier);
  const int steps = form().document().stepCount();
  EXPECT_GE(steps, 3);
  EXPECT_EQ(form().document().undoStack().count(), commands + 1);
  form().startRun();
  ASSERT_TRUE(WaitFor([this, steps] { return form().document().stepCount() > steps; }));
  form().stopRun();
  EXPECT_EQ(form().document().undoStack().count(), commands + 2);
}

std::string CaseName(const ::testing::TestParamInfo<UndoCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(UndoRedo, EveryCommand, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace petri
