#pragma once

#include <memory>

#include "app/main_window.h"

namespace petri {

class RecentFiles;

// The six windows of the program, created in this order: the main window,
// then the hidden timer, place, transition, matrix and label dialogs (owned
// by the main window).
struct AppWindows {
  std::unique_ptr<MainWindow> mainWindow;
  TimerDialog* timerDialog = nullptr;
  PlaceDialog* placeDialog = nullptr;
  TransitionDialog* transitionDialog = nullptr;
  MatrixEditor* matrixEditor = nullptr;
  LabelDialog* labelDialog = nullptr;
  RecentFiles* recentFiles = nullptr;  // the file menu's recent files
};

AppWindows createAppWindows(std::unique_ptr<UserPrompts> prompts = nullptr);

}  // namespace petri
