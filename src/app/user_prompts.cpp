#include "app/user_prompts.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "app/net_file_dialog.h"

namespace petri {

namespace {

QString runFileDialog(QWidget* parent, bool save) {
  QFileDialog dialog(parent);
  prepareNetFileDialog(dialog, save);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace

QString UserPrompts::openFileName(QWidget* parent) { return runFileDialog(parent, false); }

QString UserPrompts::saveFileName(QWidget* parent) { return runFileDialog(parent, true); }

void UserPrompts::error(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, QCoreApplication::translate("petri::UserPrompts", "СЕТИ ПЕТРИ"), text);
}

void UserPrompts::message(QWidget* parent, const QString& text) {
  QMessageBox::information(parent, QCoreApplication::translate("petri::UserPrompts", "СЕТИ ПЕТРИ"), text,
                           QMessageBox::Ok);
}

UserPrompts::SaveAnswer UserPrompts::askSaveChanges(QWidget* parent) {
  const auto answer =
      QMessageBox::question(parent, QCoreApplication::translate("petri::UserPrompts", "СЕТИ ПЕТРИ"),
                            QCoreApplication::translate("petri::UserPrompts", "Сохранить изменения?"),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
  if (answer == QMessageBox::Yes) return SaveAnswer::Yes;
  if (answer == QMessageBox::No) return SaveAnswer::No;
  return SaveAnswer::Cancel;
}

bool UserPrompts::exec(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

}  // namespace petri
