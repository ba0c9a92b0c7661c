#pragma once

#include <QString>
#include <QStringList>

namespace petri {

// What the editor was asked for on its command line:
//   seti-petri [--lang ru|en] [FILE]
struct EditorCommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  QString language;  // "ru" or "en"; empty when not given
  QString file;      // the net file to open at start; empty when none
  QString text;      // the help, the version or what is wrong
  // Options the editor does not know; before QApplication has taken its own
  // (-platform, -style…) out of the arguments, these may be Qt's.
  QStringList unknownOptions;
};

// The arguments as QCoreApplication::arguments() gives them, program first.
EditorCommandLine parseEditorCommandLine(const QStringList& arguments);

}  // namespace petri
