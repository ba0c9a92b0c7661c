// File → "Недавние файлы": kept between runs, newest first, missing ones dropped.
#include "app/recent_files.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>

#include "gui/gui_fixture.h"
#include "support/net_builder.h"

namespace petri {
namespace {

TEST(RecentFileList, NewestFirstOnceEachAtMostMax) {
  const QString a = QDir::cleanPath(QDir::current().absoluteFilePath("a.txt"));
  const QString b = QDir::cleanPath(QDir::current().absoluteFilePath("b.txt"));
  const QString c = QDir::cleanPath(QDir::current().absoluteFilePath("c.txt"));
  EXPECT_EQ(withRecentFile({}, "a.txt", 8), QStringList({a}));
  EXPECT_EQ(withRecentFile({a, b}, "b.txt", 8), QStringList({b, a}));
  EXPECT_EQ(withRecentFile({a, b}, "./sub/../c.txt", 8), QStringList({c, a, b}));
  EXPECT_EQ(withRecentFile({a, b}, "c.txt", 2), QStringList({c, a}));
}

class RecentFilesMenu : public test::GuiTest {
 protected:
  void SetUp() override {
    QSettings(QStringLiteral("seti-petri"), QStringLiteral("seti-petri")).remove(QStringLiteral("recentFiles"));
    GuiTest::SetUp();
    test::buildExampleNet(form().store());
  }
  QString path(int n) const { return QDir::cleanPath(dir_.filePath(QStringLiteral("net%1.txt").arg(n))); }
  QMenu* menu() { return windows_.recentFiles->menu(); }
  QStringList shown() {
    QStringList texts;
    for (const QAction* a : menu()->actions()) texts << a->text();
    return texts;
  }
  void opening() {  // the user opens the menu
    emit menu()->aboutToShow();
  }
  QTemporaryDir dir_;
};

TEST_F(RecentFilesMenu, EightNewestFirstKeptForTheNextRun) {
  EXPECT_FALSE(menu()->isEnabled());
  for (int n = 1; n <= 9; ++n) ASSERT_TRUE(form().saveToFile(path(n)));
  QStringList expected;
  for (int n = 9; n >= 2; --n) expected << path(n);
  EXPECT_EQ(windows_.recentFiles->files(), expected);
  ASSERT_EQ(shown().size(), 8);
  EXPECT_EQ(shown().front(), QStringLiteral("&1 ") + QDir::toNativeSeparators(path(9)));
  EXPECT_TRUE(menu()->isEnabled());

  menu()->actions()[4]->trigger();  // net5.txt
  EXPECT_EQ(form().currentFile(), path(5));
  EXPECT_EQ(windows_.recentFiles->files().front(), path(5));

  AppWindows next = createAppWindows(std::make_unique<test::ScriptedPrompts>());
  EXPECT_EQ(next.recentFiles->files(), windows_.recentFiles->files());
  next.mainWindow.reset();
}

TEST_F(RecentFilesMenu, MissingFilesAreDroppedWithANote) {
  for (int n = 1; n <= 3; ++n) ASSERT_TRUE(form().saveToFile(path(n)));
  ASSERT_TRUE(QFile::remove(path(2)));
  opening();
  EXPECT_EQ(windows_.recentFiles->files(), QStringList({path(3), path(1)}));
  EXPECT_EQ(shown().size(), 2);
  EXPECT_TRUE(form().statusBar()->currentMessage().contains(QDir::toNativeSeparators(path(2))))
      << form().statusBar()->currentMessage().toStdString();

  // Gone between opening the menu and choosing the file: dropped, not opened.
  ASSERT_TRUE(QFile::remove(path(1)));
  menu()->actions()[1]->trigger();
  EXPECT_EQ(form().currentFile(), path(3));
  EXPECT_TRUE(prompts().Errors.isEmpty());
  EXPECT_EQ(windows_.recentFiles->files(), QStringList({path(3)}));
  EXPECT_TRUE(form().statusBar()->currentMessage().contains(QStringLiteral("не найден")));
}

TEST_F(RecentFilesMenu, ChangedNetIsOfferedForSavingFirst) {
  ASSERT_TRUE(form().saveToFile(path(1)));
  ASSERT_TRUE(form().saveToFile(path(2)));
  form().document().changeWholeNet([] { return QStringLiteral("net"); },
                                   [this] { test::addPlace(form().store(), 300, 300); });
  ASSERT_TRUE(form().isModified());
  prompts().SaveAnswers = {UserPrompts::SaveAnswer::Cancel};
  menu()->actions()[1]->trigger();  // net1.txt
  EXPECT_EQ(prompts().SaveChangesAsked, 1);
  EXPECT_EQ(form().currentFile(), path(2));  // cancelled
  prompts().SaveAnswers = {UserPrompts::SaveAnswer::No};
  menu()->actions()[1]->trigger();
  EXPECT_EQ(form().currentFile(), path(1));
}

}  // namespace
}  // namespace petri
