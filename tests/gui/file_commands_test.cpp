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
    form().document().changeWholeNet([] { return QStringLiteral("net"); },
                                     [this] {
                                       test::AddPlace(form().store(), 100, 100, 1);
                                       test::AddTransition(form().store(), 200, 100);
                                       form().store().addInputArc(1, 1, 1);
                                     });
  }
};

TEST_F(FileCommands, SaveAtStartOpensDialogEvenIfCaptionNamesAFile) {
  // A file named like the caption must not be taken for the current file.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  { std::ofstream("СЕТИ ПЕТРИ") << "keep"; }
  DrawSmallNet();
  prompts().SaveNames = {FilePath("a.txt")};
  form().save();
  std::filesystem::current_path(cwd);
  EXPECT_EQ(prompts().SaveAsked, 1);
  EXPECT_EQ(WindowCaption(), FilePath("a.txt"));
  EXPECT_EQ(Bytes(FilePath("СЕТИ ПЕТРИ")), "keep");
  EXPECT_FALSE(form().isModified());
}

TEST_F(FileCommands, SaveAfterSaveAsWritesWithoutDialog) {
  DrawSmallNet();
  prompts().SaveNames = {FilePath("a.txt")};
  form().saveAs();
  ASSERT_EQ(prompts().SaveAsked, 1);
  const std::string first = Bytes(FilePath("a.txt"));
  test::AddPlace(form().store(), 300, 100);
  form().save();
  EXPECT_EQ(prompts().SaveAsked, 1);
  EXPECT_NE(Bytes(FilePath("a.txt")), first);
}

TEST_F(FileCommands, CancelledSaveAsChangesNothing) {
  DrawSmallNet();
  form().saveAs();
  EXPECT_EQ(WindowCaption(), QStringLiteral("СЕТИ ПЕТРИ"));
  EXPECT_TRUE(form().currentFile().isEmpty());
}

TEST_F(FileCommands, FailedSaveKeepsFileCaptionAndNet) {
  DrawSmallNet();
  prompts().SaveNames = {FilePath("a.txt")};
  form().saveAs();
  const std::string before = Bytes(FilePath("a.txt"));
  form().store().addLabel(5, 5, "снеговик ☃");
  form().save();
  ASSERT_EQ(prompts().Errors.size(), 1);
  EXPECT_TRUE(prompts().Errors[0].contains(QStringLiteral("снеговик ☃")));
  EXPECT_EQ(Bytes(FilePath("a.txt")), before);
  EXPECT_EQ(WindowCaption(), FilePath("a.txt"));
  EXPECT_EQ(countNet(form().store()).Labels, 1);
}

TEST_F(FileCommands, OpenLoadsDrawsAndSetsCaption) {
  DrawSmallNet();
  prompts().SaveNames = {FilePath("a.txt")};
  form().saveAs();
  form().newNet();
  EXPECT_EQ(WindowCaption(), QStringLiteral("Сети Петри"));
  EXPECT_EQ(form().store().placeAtIndex(0), nullptr);
  prompts().OpenNames = {FilePath("a.txt")};
  form().open();
  EXPECT_EQ(WindowCaption(), FilePath("a.txt"));
  EXPECT_EQ(countNet(form().store()).Arcs, 1);
  EXPECT_EQ(form().picture().Image().pixelColor(130, 100), QColor(0, 0, 0));
}

TEST_F(FileCommands, OpenOfMissingNameOrCancelChangesNothingButStopsRun) {
  DrawSmallNet();
  form().startRun();
  prompts().SaveAnswers = {Answer::No, Answer::No};
  prompts().OpenNames = {FilePath("missing.txt")};
  form().open();
  EXPECT_FALSE(form().runTimer->isActive());
  EXPECT_EQ(countNet(form().store()).Places, 1);
  EXPECT_EQ(WindowCaption(), QStringLiteral("СЕТИ ПЕТРИ"));
  form().open();  // cancelled dialog
  EXPECT_EQ(countNet(form().store()).Places, 1);
  EXPECT_TRUE(prompts().Errors.isEmpty());
}

TEST_F(FileCommands, FailedOpenLeavesNoCurrentFile) {
  DrawSmallNet();
  prompts().SaveNames = {FilePath("good.txt")};
  form().saveAs();
  { std::ofstream(FilePath("bad.txt").toStdString()) << "header\r\n2 x\r\n"; }
  prompts().OpenNames = {FilePath("bad.txt")};
  form().open();
  ASSERT_EQ(prompts().Errors.size(), 1);
  EXPECT_EQ(prompts().Errors[0], QStringLiteral("Invalid numeric input"));
  EXPECT_TRUE(form().currentFile().isEmpty());
  EXPECT_EQ(WindowCaption(), FilePath("good.txt"));  // the caption keeps its text
  const std::string good = Bytes(FilePath("good.txt"));
  prompts().SaveNames = {};
  form().save();  // asks for a name instead of writing over good.txt
  EXPECT_EQ(prompts().SaveAsked, 2);
  EXPECT_EQ(Bytes(FilePath("good.txt")), good);
}

TEST_F(FileCommands, ReloadWithoutFileShowsMessageAndKeepsStartPressed) {
  DrawSmallNet();
  form().startRun();
  form().reload();
  ASSERT_EQ(prompts().Messages.size(), 1);
  EXPECT_EQ(prompts().Messages[0], QStringLiteral("Чтобы перезагрузить сеть, ее нужно сохранить!"));
  EXPECT_FALSE(form().runTimer->isActive());
  EXPECT_TRUE(form().startButton->isChecked());
  EXPECT_EQ(countNet(form().store()).Places, 1);
}

TEST_F(FileCommands, ReloadDuringRunStopsItAndReadsTheSavedNet) {
  DrawSmallNet();
  prompts().SaveNames = {FilePath("a.txt")};
  form().saveAs();
  form().step();
  EXPECT_EQ(form().timeLabel->text(), QStringLiteral("1"));
  EXPECT_EQ(form().store().placeAtIndex(0)->tokens, 0);
  form().startRun();
  form().reload();
  EXPECT_FALSE(form().runTimer->isActive());
  EXPECT_FALSE(form().startButton->isChecked());
  EXPECT_EQ(form().timeLabel->text(), QStringLiteral("0"));
  EXPECT_EQ(form().store().placeAtIndex(0)->tokens, 1);
  EXPECT_TRUE(prompts().Messages.isEmpty());
}

TEST_F(FileCommands, NewScrollsBackAndSetsCaption) {
  form().resize(400, 300);
  QApplication::processEvents();
  form().canvasScroll->horizontalScrollBar()->setValue(200);
  form().canvasScroll->verticalScrollBar()->setValue(100);
  form().newNet();
  EXPECT_EQ(form().canvasScroll->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(form().canvasScroll->verticalScrollBar()->value(), 0);
  EXPECT_EQ(WindowCaption(), QStringLiteral("Сети Петри"));
}

TEST_F(FileCommands, UnsavedChangesAreAskedAbout) {
  DrawSmallNet();
  prompts().SaveAnswers = {Answer::Cancel};
  form().newNet();
  EXPECT_EQ(prompts().SaveChangesAsked, 1);
  EXPECT_EQ(countNet(form().store()).Places, 1);  // cancelled

  prompts().SaveAnswers = {Answer::Yes};
  prompts().SaveNames = {};  // the save dialog is cancelled: so is New
  form().newNet();
  EXPECT_EQ(countNet(form().store()).Places, 1);

  prompts().SaveAnswers = {Answer::Yes};
  prompts().SaveNames = {FilePath("kept.txt")};
  form().newNet();
  EXPECT_EQ(countNet(form().store()).Places, 0);
  EXPECT_TRUE(std::filesystem::exists(FilePath("kept.txt").toStdString()));

  form().newNet();  // nothing changed since: no question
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
  prompts().SaveNames = {FilePath("a.txt")};
  form().saveAs();
  form().clearNet();
  form().openFile(FilePath("a.txt"));
  EXPECT_EQ(countNet(form().store()).Arcs, 1);
  EXPECT_EQ(WindowCaption(), FilePath("a.txt"));
  form().openFile(FilePath("none.txt"));
  EXPECT_EQ(prompts().Errors.size(), 1);
}

// A file that is no net used to read as an empty net, which the next Save
// wrote over it. Now it is refused and the net and its file stay.
TEST_F(FileCommands, FileThatIsNoNetOrAFolderChangesNothing) {
  DrawSmallNet();
  prompts().SaveNames = {FilePath("a.txt")};
  form().saveAs();
  { std::ofstream(FilePath("notes.txt").toStdString()) << "one long line without a line end"; }
  std::filesystem::create_directory(dir_ / "folder");
  prompts().OpenNames = {FilePath("notes.txt")};
  form().open();
  form().openFile(FilePath("folder"));
  ASSERT_EQ(prompts().Errors.size(), 2);
  EXPECT_EQ(prompts().Errors[0],
            "Файл «" + FilePath("notes.txt") + "» не является файлом сети: нет строки с числом позиций и переходов.");
  EXPECT_TRUE(prompts().Errors[1].contains("это папка")) << prompts().Errors[1].toStdString();
  EXPECT_EQ(countNet(form().store()).Arcs, 1);
  EXPECT_EQ(WindowCaption(), FilePath("a.txt"));
  form().save();  // saves to the net's own file, not over the notes
  EXPECT_EQ(Bytes(FilePath("notes.txt")), "one long line without a line end");
}

}  // namespace
}  // namespace petri
