// Qt's own dialogs in Russian, and file dialog columns wide enough to read.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeView>
#include <memory>

#include "app/net_file_dialog.h"
#include "app/translations.h"
#include "gui/screenshot.h"

namespace petri {
namespace {

bool hasLatin(const QString& s) {
  for (QChar c : s)
    if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
      return true;
  return false;
}

QStringList buttonTexts(const QMessageBox& box) {
  QStringList texts;
  for (const QAbstractButton* b : box.buttons()) texts << b->text().remove(QLatin1Char('&'));
  texts.sort();
  return texts;
}

class QtRussian : public ::testing::Test {
 protected:
  void SetUp() override {
    locale_ = QLocale();
    translator_ = installQtTranslations(*qApp, QStringLiteral("ru"));
    ASSERT_NE(translator_, nullptr) << "qtbase_ru.qm is not installed (Debian qt6-translations-l10n)";
  }
  void TearDown() override {
    delete translator_;
    QLocale::setDefault(locale_);
  }
  QTranslator* translator_ = nullptr;
  QLocale locale_;
};

TEST_F(QtRussian, MessageBoxButtonsAndTheOverwriteQuestion) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("СЕТИ ПЕТРИ"), QStringLiteral("Сохранить изменения?"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(buttonTexts(box), QStringList({"Да", "Нет", "Отмена"}));
  const QString overwrite =
      QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?");
  EXPECT_FALSE(hasLatin(overwrite)) << overwrite.toStdString();
  EXPECT_TRUE(overwrite.contains(QStringLiteral("%1")));

  QLineEdit edit;  // the menu of every edit box
  edit.setText(QStringLiteral("сеть"));
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  for (const QAction* a : menu->actions()) {
    EXPECT_FALSE(hasLatin(a->text().section(QLatin1Char('\t'), 0, 0))) << a->text().toStdString();  // keys follow a tab
  }

  delete translator_;  // and Qt speaks English again
  translator_ = nullptr;
  QMessageBox english(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(buttonTexts(english), QStringList({"No", "Yes"}));
}

TEST_F(QtRussian, NetFileDialogSpeaksRussianAndItsColumnsFit) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : {"сеть.txt", "a-rather-long-file-name-of-a-net.txt"}) {
    QFile f(dir.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(5000, 'x'));
  }
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  prepareNetFileDialog(dialog, true);
  dialog.setDirectory(dir.path());
  dialog.show();
  auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(list, nullptr);
  // The folder is read in the background.
  QElapsedTimer waited;
  waited.start();
  while (list->model()->rowCount(list->rootIndex()) < 2 && waited.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_EQ(list->model()->rowCount(list->rootIndex()), 2);
  for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
  test::keepScreenshot(dialog, QStringLiteral("save-dialog"));

  for (const QLabel* l : dialog.findChildren<QLabel*>()) {
    if (!l->isVisible()) continue;
    EXPECT_FALSE(hasLatin(l->text())) << l->text().toStdString();
  }
  for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
    if (!b->isVisible()) continue;
    EXPECT_FALSE(hasLatin(b->text())) << b->text().toStdString();
    EXPECT_FALSE(hasLatin(b->toolTip())) << b->toolTip().toStdString();
  }
  const QHeaderView* header = list->header();
  for (int c = 0; c < header->count(); ++c) {
    if (header->isSectionHidden(c)) continue;
    const QString heading = list->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_FALSE(hasLatin(heading)) << heading.toStdString();
    EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(heading) + 8) << heading.toStdString();
    for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r) {
      const QModelIndex cell = list->model()->index(r, c, list->rootIndex());
      const std::string text = cell.data().toString().toStdString();
      EXPECT_GE(list->columnWidth(c), list->sizeHintForIndex(cell).width()) << text;
      // Sizes and dates follow the system's own settings; file types are named in Russian.
      EXPECT_TRUE(c != 2 || !hasLatin(cell.data().toString())) << text;
    }
  }
}

}  // namespace
}  // namespace petri
