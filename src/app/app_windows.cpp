#include "app/app_windows.h"

namespace petri {

AppWindows CreateAppWindows(std::unique_ptr<UserPrompts> prompts) {
  AppWindows w;
  w.Form1 = std::make_unique<TForm1>(std::move(prompts));
  w.TimerOptions = w.Form1->TimerOptions();
  w.PositionOptions = w.Form1->PositionOptions();
  w.PerehodOptions = w.Form1->PerehodOptions();
  w.PetriEdit = w.Form1->PetriEdit();
  w.TextOptions = w.Form1->TextOptions();
  return w;
}

}  // namespace petri
