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
  virtual QString openFileName(QWidget* parent);
  virtual QString saveFileName(QWidget* parent);
  virtual void error(QWidget* parent, const QString& text);
  virtual void message(QWidget* parent, const QString& text);
  virtual SaveAnswer askSaveChanges(QWidget* parent);
  // Shows a dialog modally; true when it was closed with the OK result.
  virtual bool exec(QDialog& dialog);
};

}  // namespace petri
