#include "sim/timer_options.h"

namespace petri {

TTimerOptions::TTimerOptions(QWidget* parent) : PlainDialog(237, 104, 524, 274, parent) {
  setObjectName(QStringLiteral("TimerOptions"));
  setWindowTitle(tr("Установка таймера"));
  Edit1 = new QLineEdit(QStringLiteral("500"), this);
  Edit1->setGeometry(24, 24, 49, 24);
  Edit1->setFont(ArialFont(13));
  Edit1->setReadOnly(true);
  UpDown1 = new UpDown(1, 10000, 100, 500, this);
  UpDown1->setGeometry(72, 24, 17, 25);
  BitBtn1 = AddButton(tr("Установить"), 128, 24, 75, 25, true);
  setTabOrder(Edit1, UpDown1);
  setTabOrder(UpDown1, BitBtn1);
  connect(UpDown1, &UpDown::Clicked, this, &TTimerOptions::UpDown1Click);
}

void TTimerOptions::UpDown1Click() { Edit1->setText(QString::number(UpDown1->Position())); }

}  // namespace petri
