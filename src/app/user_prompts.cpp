#include "app/user_prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace petri {

namespace {

QString RunFileDialog(QWidget* parent, bool save) {
  QFileDialog dialog(parent);
  dialog.setObjectName(save ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
  const QString netFiles = QStringLiteral("Сети Петри (*.txt)");
  dialog.setOption(QFileDialog::ReadOnly, false);
  if (save) {
    // The filter chosen gives the format: a name without an extension gets
    // the filter's one, and the window saves by the extension.
    const QString pnml = QStringLiteral("PNML (*.pnml)");
    dialog.setNameFilters({netFiles, pnml});
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, pnml](const QString& filter) {
      dialog.setDefaultSuffix(filter == pnml ? QStringLiteral("pnml") : QStringLiteral("txt"));
    });
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setNameFilters({netFiles, QStringLiteral("PNML (*.pnml *.xml)"), QStringLiteral("Все файлы (*)")});
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // the command itself checks that the file exists
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace

QString UserPrompts::OpenFileName(QWidget* parent) { return RunFileDialog(parent, false); }

QString UserPrompts::SaveFileName(QWidget* parent) { return RunFileDialog(parent, true); }

void UserPrompts::Error(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, QStringLiteral("СЕТИ ПЕТРИ"), text);
}

void UserPrompts::Message(QWidget* parent, const QString& text) {
  QMessageBox::information(parent, QStringLiteral("СЕТИ ПЕТРИ"), text, QMessageBox::Ok);
}

UserPrompts::SaveAnswer UserPrompts::AskSaveChanges(QWidget* parent) {
  const auto answer =
      QMessageBox::question(parent, QStringLiteral("СЕТИ ПЕТРИ"), QStringLiteral("Сохранить изменения?"),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
  if (answer == QMessageBox::Yes) return SaveAnswer::Yes;
  if (answer == QMessageBox::No) return SaveAnswer::No;
  return SaveAnswer::Cancel;
}

bool UserPrompts::Exec(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

}  // namespace petri
