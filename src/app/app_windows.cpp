#include "app/app_windows.h"

#include <QApplication>
#include <QMenuBar>

#include "editor/element_dialogs.h"
#include "matrix/petri_edit.h"
#include "sim/timer_options.h"

namespace petri {

AppWindows CreateAppWindows(std::unique_ptr<UserPrompts> prompts) {
  AppWindows w;
  w.Form1 = std::make_unique<TForm1>(std::move(prompts));
  // Drop-down menus are windows of their own and take the application's
  // font, not the main window's: give them the menu bar's.
  QApplication::setFont(w.Form1->menuBar()->font(), "QMenu");
  w.TimerOptions = new TTimerOptions(w.Form1.get());
  w.PositionOptions = new TPositionOptions(w.Form1.get());
  w.PerehodOptions = new TPerehodOptions(w.Form1.get());
  w.PetriEdit = new TPetriEdit(w.Form1.get());
  w.TextOptions = new TTextOptions(w.Form1.get());
  w.Form1->SetDialogs(w.TimerOptions, w.PositionOptions, w.PerehodOptions, w.PetriEdit, w.TextOptions);
  return w;
}

}  // namespace petri
