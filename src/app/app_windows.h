#pragma once

#include <memory>

#include "app/tform1.h"

namespace petri {

class RecentFiles;

// The six windows of the program, created in this order: the main window,
// then the hidden timer, place, transition, matrix and label dialogs (owned
// by the main window).
struct AppWindows {
  std::unique_ptr<TForm1> Form1;
  TTimerOptions* TimerOptions = nullptr;
  TPositionOptions* PositionOptions = nullptr;
  TPerehodOptions* PerehodOptions = nullptr;
  TPetriEdit* PetriEdit = nullptr;
  TTextOptions* TextOptions = nullptr;
  RecentFiles* Recent = nullptr;  // the file menu's recent files
};

AppWindows CreateAppWindows(std::unique_ptr<UserPrompts> prompts = nullptr);

}  // namespace petri
