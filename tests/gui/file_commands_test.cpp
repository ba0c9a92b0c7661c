#include <QAction>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "files/net_file.h"
#include "gui/file_fixture.h"
#include "support/net_builder.h"

namespace petri {
namespace {

using Answer = UserPrompts::SaveAnswer;

class FileCommands : public test::FileTest {
 protected:
  // As one change of the net, so that it counts as unsaved.
  void DrawSmallNet() {
    form().Document().changeWholeNet(QStringLiteral("net"), [this] {
      test::AddPlace(form().Store(), 100, 100, 1);
      test::AddTransition(form().Store(), 200, 100);
      form().Store().addInputArc(1, 1, 1);
    });
  }
};

TEST_F(FileCommands, SaveAtStartOpensDialogEvenIfCaptionNamesAFile) {
  // A file named like the caption must not be taken for the current file.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  { std::ofstream("СЕТИ ПЕТРИ") << "keep"; }
  DrawSmallNet();
  prompts().SaveNames = {Path("a.txt")};
  form().N4Click();
  std::filesystem::current_path(cwd);
  EXPECT_EQ(prompts().SaveAsked, 1);
  EXPECT_EQ(Caption(), Path("a.txt"));
  EXPECT_EQ(Bytes(Path("СЕТИ ПЕТРИ")), "keep");
  EXPECT_FALSE(form().Modified());
}

TEST_F(FileCommands, SaveAfterSaveAsWritesWithoutDialog) {
  DrawSmallNet();
  prompts().SaveNames = {Path("a.txt")};
  form().N3Click();
  ASSERT_EQ(prompts().SaveAsked, 1);
  const std::string first = Bytes(Path("a.txt"));
  test::AddPlace(form().Store(), 300, 100);
  form().N4Click();
  EXPECT_EQ(prompts().SaveAsked, 1);
  EXPECT_NE(Bytes(Path("a.txt")), first);
}

TEST_F(FileCommands, CancelledSaveAsChangesNothing) {
  DrawSmallNet();
  form().N3Click();
  EXPECT_EQ(Caption(), QStringLiteral("СЕТИ ПЕТРИ"));
  EXPECT_TRUE(form().CurrentFile().isEmpty());
}

TEST_F(FileCommands, FailedSaveKeepsFileCaptionAndNet) {
  DrawSmallNet();
  prompts().SaveNames = {Path("a.txt")};
  form().N3Click();
  const std::string before = Bytes(Path("a.txt"));
  form().Store().addLabel(5, 5, "снеговик ☃");
  form().N4Click();
  ASSERT_EQ(prompts().Errors.size(), 1);
  EXPECT_TRUE(prompts().Errors[0].contains(QStringLiteral("снеговик ☃")));
  EXPECT_EQ(Bytes(Path("a.txt")), before);
  EXPECT_EQ(Caption(), Path("a.txt"));
  EXPECT_EQ(countNet(form().Store()).Labels, 1);
}

TEST_F(FileCommands, OpenLoadsDrawsAndSetsCaption) {
  DrawSmallNet();
  prompts().SaveNames = {Path("a.txt")};
  form().N3Click();
  form().N2Click();
  EXPECT_EQ(Caption(), QStringLiteral("Сети Петри"));
  EXPECT_EQ(form().Store().FirstPlace, form().Store().EndPlace);
  prompts().OpenNames = {Path("a.txt")};
  form().N5Click();
  EXPECT_EQ(Caption(), Path("a.txt"));
  EXPECT_EQ(countNet(form().Store()).Arcs, 1);
  EXPECT_EQ(form().Picture().Image().pixelColor(130, 100), QColor(0, 0, 0));
}

TEST_F(FileCommands, OpenOfMissingNameOrCancelChangesNothingButStopsRun) {
  DrawSmallNet();
  form().ToolButton7Click();
  prompts().SaveAnswers = {Answer::No, Answer::No};
  prompts().OpenNames = {Path("missing.txt")};
  form().N5Click();
  EXPECT_FALSE(form().Timer1->isActive());
  EXPECT_EQ(countNet(form().Store()).Places, 1);
  EXPECT_EQ(Caption(), QStringLiteral("СЕТИ ПЕТРИ"));
  form().N5Click();  // cancelled dialog
  EXPECT_EQ(countNet(form().Store()).Places, 1);
  EXPECT_TRUE(prompts().Errors.isEmpty());
}

TEST_F(FileCommands, FailedOpenLeavesNoCurrentFile) {
  DrawSmallNet();
  prompts().SaveNames = {Path("good.txt")};
  form().N3Click();
  { std::ofstream(Path("bad.txt").toStdString()) << "header\r\n2 x\r\n"; }
  prompts().OpenNames = {Path("bad.txt")};
  form().N5Click();
  ASSERT_EQ(prompts().Errors.size(), 1);
  EXPECT_EQ(prompts().Errors[0], QStringLiteral("Invalid numeric input"));
  EXPECT_TRUE(form().CurrentFile().isEmpty());
  EXPECT_EQ(Caption(), Path("good.txt"));  // the caption keeps its text
  const std::string good = Bytes(Path("good.txt"));
  prompts().SaveNames = {};
  form().N4Click();  // asks for a name instead of writing over good.txt
  EXPECT_EQ(prompts().SaveAsked, 2);
  EXPECT_EQ(Bytes(Path("good.txt")), good);
}

TEST_F(FileCommands, ReloadWithoutFileShowsMessageAndKeepsStartPressed) {
  DrawSmallNet();
  form().ToolButton7Click();
  form().ToolButton8Click();
  ASSERT_EQ(prompts().Messages.size(), 1);
  EXPECT_EQ(prompts().Messages[0], QStringLiteral("Чтобы перезагрузить сеть, ее нужно сохранить!"));
  EXPECT_FALSE(form().Timer1->isActive());
  EXPECT_TRUE(form().ToolButton7->isChecked());
  EXPECT_EQ(countNet(form().Store()).Places, 1);
}

TEST_F(FileCommands, ReloadDuringRunStopsItAndReadsTheSavedNet) {
  DrawSmallNet();
  prompts().SaveNames = {Path("a.txt")};
  form().N3Click();
  form().N12Click();
  EXPECT_EQ(form().Label1->text(), QStringLiteral("1"));
  EXPECT_EQ(form().Store().FirstPlace->tokens, 0);
  form().ToolButton7Click();
  form().ToolButton8Click();
  EXPECT_FALSE(form().Timer1->isActive());
  EXPECT_FALSE(form().ToolButton7->isChecked());
  EXPECT_EQ(form().Label1->text(), QStringLiteral("0"));
  EXPECT_EQ(form().Store().FirstPlace->tokens, 1);
  EXPECT_TRUE(prompts().Messages.isEmpty());
}

TEST_F(FileCommands, NewScrollsBackAndSetsCaption) {
  form().resize(400, 300);
  QApplication::processEvents();
  form().ScrollBox->horizontalScrollBar()->setValue(200);
  form().ScrollBox->verticalScrollBar()->setValue(100);
  form().N2Click();
  EXPECT_EQ(form().ScrollBox->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(form().ScrollBox->verticalScrollBar()->value(), 0);
  EXPECT_EQ(Caption(), QStringLiteral("Сети Петри"));
}

TEST_F(FileCommands, UnsavedChangesAreAskedAbout) {
  DrawSmallNet();
  prompts().SaveAnswers = {Answer::Cancel};
  form().N2Click();
  EXPECT_EQ(prompts().SaveChangesAsked, 1);
  EXPECT_EQ(countNet(form().Store()).Places, 1);  // cancelled

  prompts().SaveAnswers = {Answer::Yes};
  prompts().SaveNames = {};  // the save dialog is cancelled: so is New
  form().N2Click();
  EXPECT_EQ(countNet(form().Store()).Places, 1);

  prompts().SaveAnswers = {Answer::Yes};
  prompts().SaveNames = {Path("kept.txt")};
  form().N2Click();
  EXPECT_EQ(countNet(form().Store()).Places, 0);
  EXPECT_TRUE(std::filesystem::exists(Path("kept.txt").toStdString()));

  form().N2Click();  // nothing changed since: no question
  EXPECT_EQ(prompts().SaveChangesAsked, 3);

  DrawSmallNet();
  prompts().SaveAnswers = {Answer::Cancel};
  form().close();
  EXPECT_TRUE(form().isVisible());
  prompts().SaveAnswers = {Answer::No};
  form().close();
  EXPECT_FALSE(form().isVisible());
}

TEST_F(FileCommands, FileOnCommandLineOpensAtStart) {
  DrawSmallNet();
  prompts().SaveNames = {Path("a.txt")};
  form().N3Click();
  form().N17Click();
  form().OpenFile(Path("a.txt"));
  EXPECT_EQ(countNet(form().Store()).Arcs, 1);
  EXPECT_EQ(Caption(), Path("a.txt"));
  form().OpenFile(Path("none.txt"));
  EXPECT_EQ(prompts().Errors.size(), 1);
}

// A file that is no net used to read as an empty net, which the next Save
// wrote over it. Now it is refused and the net and its file stay.
TEST_F(FileCommands, FileThatIsNoNetOrAFolderChangesNothing) {
  DrawSmallNet();
  prompts().SaveNames = {Path("a.txt")};
  form().N3Click();
  { std::ofstream(Path("notes.txt").toStdString()) << "one long line without a line end"; }
  std::filesystem::create_directory(dir_ / "folder");
  prompts().OpenNames = {Path("notes.txt")};
  form().N5Click();
  form().OpenFile(Path("folder"));
  ASSERT_EQ(prompts().Errors.size(), 2);
  EXPECT_EQ(prompts().Errors[0],
            "Файл «" + Path("notes.txt") + "» не является файлом сети: нет строки с числом позиций и переходов.");
  EXPECT_TRUE(prompts().Errors[1].contains("это папка")) << prompts().Errors[1].toStdString();
  EXPECT_EQ(countNet(form().Store()).Arcs, 1);
  EXPECT_EQ(Caption(), Path("a.txt"));
  form().N4Click();  // saves to the net's own file, not over the notes
  EXPECT_EQ(Bytes(Path("notes.txt")), "one long line without a line end");
}

}  // namespace
}  // namespace petri
