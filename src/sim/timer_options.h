#pragma once

#include <QLineEdit>
#include <QPushButton>

#include "app/plain_dialog.h"
#include "app/up_down.h"

namespace petri {

// The timer dialog: the pause between the steps of a timed run. It keeps its
// own value from one showing to the next.
class TTimerOptions : public PlainDialog {
  Q_OBJECT
 public:
  explicit TTimerOptions(QWidget* parent);
  QLineEdit* Edit1;
  UpDown* UpDown1;
  QPushButton* BitBtn1;
  void UpDown1Click();
};

}  // namespace petri
