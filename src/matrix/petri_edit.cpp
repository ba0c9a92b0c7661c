#include "matrix/petri_edit.h"

namespace petri {

TPetriEdit::TPetriEdit(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PetriEdit"));
  setWindowTitle(QStringLiteral("Табличный редктор"));
  setModal(true);
}

}  // namespace petri
