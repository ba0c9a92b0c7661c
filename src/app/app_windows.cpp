#include "app/app_windows.h"

#include <QApplication>
#include <QMenuBar>
#include <QSettings>

#include "app/keyboard.h"
#include "app/language.h"
#include "app/recent_files.h"

namespace petri {

AppWindows createAppWindows(std::unique_ptr<UserPrompts> prompts) {
  // Before any text is made: a later switch of language finds each text's
  // source only when it saw the text made.
  LanguageSwitcher::instance();
  AppWindows w;
  w.mainWindow = std::make_unique<MainWindow>(std::move(prompts));
  // Drop-down menus are windows of their own and take the application's
  // font, not the main window's: give them the menu bar's.
  QApplication::setFont(w.mainWindow->menuBar()->font(), "QMenu");
  w.timerDialog = w.mainWindow->timerDialog();
  w.placeDialog = w.mainWindow->placeDialog();
  w.transitionDialog = w.mainWindow->transitionDialog();
  w.matrixEditor = w.mainWindow->matrixEditor();
  w.labelDialog = w.mainWindow->labelDialog();
  addKeyboard(*w.mainWindow);
  auto* settings = new QSettings(QStringLiteral("seti-petri"), QStringLiteral("seti-petri"));
  w.recentFiles = new RecentFiles(*w.mainWindow, *settings);
  settings->setParent(w.recentFiles);
  return w;
}

}  // namespace petri
