#include "app/net_file_dialog.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

namespace petri {

void PrepareNetFileDialog(QFileDialog& dialog, bool save) {
  dialog.setObjectName(save ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
  dialog.setNameFilter(QStringLiteral("txt (*.txt)"));
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setViewMode(QFileDialog::Detail);
  // The command itself checks that an opened file exists.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (save) dialog.setDefaultSuffix(QStringLiteral("txt"));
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
