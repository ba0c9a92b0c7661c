#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace petri {

// Every question the main window asks the user goes through here, so tests
// can answer them without a screen.
class UserPrompts {
 public:
  enum class SaveAnswer { Yes, No, Cancel };

  virtual ~UserPrompts() = default;
  // Empty when the user cancelled.
  virtual QString OpenFileName(QWidget* parent);
  virtual QString SaveFileName(QWidget* parent);
  virtual void Error(QWidget* parent, const QString& text);
  virtual void Message(QWidget* parent, const QString& text);
  virtual SaveAnswer AskSaveChanges(QWidget* parent);
  // Shows a dialog modally; true when it was closed with the OK result.
  virtual bool Exec(QDialog& dialog);
};

}  // namespace petri
