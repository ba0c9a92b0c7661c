#include "app/app_windows.h"

#include <QApplication>
#include <QMenuBar>
#include <QSettings>

#include "app/keyboard.h"
#include "app/language.h"
#include "app/recent_files.h"

namespace petri {

AppWindows CreateAppWindows(std::unique_ptr<UserPrompts> prompts) {
  // Before any text is made: a later switch of language finds each text's
  // source only when it saw the text made.
  LanguageSwitcher::instance();
  AppWindows w;
  w.Form1 = std::make_unique<TForm1>(std::move(prompts));
  // Drop-down menus are windows of their own and take the application's
  // font, not the main window's: give them the menu bar's.
  QApplication::setFont(w.Form1->menuBar()->font(), "QMenu");
  w.TimerOptions = w.Form1->TimerOptions();
  w.PositionOptions = w.Form1->PositionOptions();
  w.PerehodOptions = w.Form1->PerehodOptions();
  w.PetriEdit = w.Form1->PetriEdit();
  w.TextOptions = w.Form1->TextOptions();
  AddKeyboard(*w.Form1);
  auto* settings = new QSettings(QStringLiteral("seti-petri"), QStringLiteral("seti-petri"));
  w.Recent = new RecentFiles(*w.Form1, *settings);
  settings->setParent(w.Recent);
  return w;
}

}  // namespace petri
