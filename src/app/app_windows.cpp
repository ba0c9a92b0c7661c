#include "app/app_windows.h"

#include "app/language.h"
#include "editor/element_dialogs.h"
#include "matrix/petri_edit.h"
#include "sim/timer_options.h"

namespace petri {

AppWindows CreateAppWindows(std::unique_ptr<UserPrompts> prompts) {
  // Before any text is made: a later switch of language finds each text's
  // source only when it saw the text made.
  LanguageSwitcher::instance();
  AppWindows w;
  w.Form1 = std::make_unique<TForm1>(std::move(prompts));
  w.TimerOptions = new TTimerOptions(w.Form1.get());
  w.PositionOptions = new TPositionOptions(w.Form1.get());
  w.PerehodOptions = new TPerehodOptions(w.Form1.get());
  w.PetriEdit = new TPetriEdit(w.Form1.get());
  w.TextOptions = new TTextOptions(w.Form1.get());
  w.Form1->SetDialogs(w.TimerOptions, w.PositionOptions, w.PerehodOptions, w.PetriEdit, w.TextOptions);
  return w;
}

}  // namespace petri
