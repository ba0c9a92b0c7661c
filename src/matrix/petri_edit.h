#pragma once

#include <QDialog>

namespace petri {

// The matrix editor window.
class TPetriEdit : public QDialog {
  Q_OBJECT
 public:
  explicit TPetriEdit(QWidget* parent);
};

}  // namespace petri
