#include "app/net_file_dialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

namespace petri {

void prepareNetFileDialog(QFileDialog& dialog, bool save) {
  dialog.setObjectName(save ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
  const QString netFiles = QCoreApplication::translate("petri::NetFileDialog", "Сети Петри (*.txt)");
  const QString pnml = QStringLiteral("PNML (*.pnml)");
  if (save)
    dialog.setNameFilters({netFiles, pnml});
  else
    dialog.setNameFilters({netFiles, QStringLiteral("PNML (*.pnml *.xml)"),
                           QCoreApplication::translate("petri::NetFileDialog", "Все файлы (*)")});
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setViewMode(QFileDialog::Detail);
  // The command itself checks that an opened file exists.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (save) {
    // The filter chosen gives the format: a name without an extension gets
    // the filter's one, and the window saves by the extension.
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, pnml](const QString& filter) {
      dialog.setDefaultSuffix(filter == pnml ? QStringLiteral("pnml") : QStringLiteral("txt"));
    });
  }
  // Qt's own dialog (no native one) sizes its columns for English headings;
  // the name takes the room the others leave.
  if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView")); list != nullptr) {
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setMinimumSectionSize(header->fontMetrics().averageCharWidth() * 12);
  }
  dialog.resize(dialog.sizeHint().expandedTo(QSize(800, 480)));
}

}  // namespace petri
