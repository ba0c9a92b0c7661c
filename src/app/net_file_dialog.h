#pragma once

class QFileDialog;

namespace petri {

// The open and save dialogs of net files: the "txt" filter, the default
// extension and the overwrite question when saving, and a detailed list
// whose columns are as wide as their headings and contents.
void prepareNetFileDialog(QFileDialog& dialog, bool save);

}  // namespace petri
