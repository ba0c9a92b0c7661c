#pragma once

#include <QKeySequence>

namespace petri {

class MainWindow;

// The keys of the main window: the desktop's standard keys for New, Open,
// Save, Save as and Quit, a key for one step and one that starts and stops
// the timed run (on whichever of Start and Stop it would do), and the
// menus' mnemonics (Alt+Ф opens "Файл").
void addKeyboard(MainWindow& form);

inline const QKeySequence kStepKey{Qt::Key_F8};
inline const QKeySequence kStartStopKey{Qt::Key_F9};

}  // namespace petri
