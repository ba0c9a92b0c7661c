#include "editor/element_dialogs.h"

#include <QShowEvent>
#include <QTimer>
#include <QValidator>
#include <algorithm>

#include "files/cp1251.h"

namespace petri {

namespace {

QLabel* StaticText(QWidget* parent, const QString& text, int x, int y, int w, int h) {
  auto* l = new QLabel(text, parent);
  l->setFont(ArialFont(13));
  // The designed box, or more where the font draws the text wider.
  l->setGeometry(x, y, std::max(w, l->sizeHint().width()), std::max(h, l->sizeHint().height()));
  return l;
}

QLineEdit* NumberBox(QWidget* parent, int x, int y, int w, int h, bool readOnly) {
  auto* e = new QLineEdit(QStringLiteral("0"), parent);
  e->setGeometry(x, y, w, h);
  e->setFont(ArialFont(13));
  e->setReadOnly(readOnly);
  return e;
}

UpDown* Spinner(QWidget* parent, int x, int y) {
  auto* u = new UpDown(0, 100, 1, 0, parent);
  u->setGeometry(x, y, 17, 25);
  return u;
}

// Keeps out every character that Windows-1251 cannot encode, typed or pasted,
// and line breaks.
class NetFileTextValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    if (input.contains(QLatin1Char('\n')) || input.contains(QLatin1Char('\r'))) return Invalid;
    return IsCp1251Encodable(input.toStdString()) ? Acceptable : Invalid;
  }
};

}  // namespace

TPositionOptions::TPositionOptions(QWidget* parent) : PlainDialog(243, 148, 512, 342, parent) {
  setObjectName(QStringLiteral("PositionOptions"));
  Label1 = StaticText(this, tr("Количество фишек"), 32, 16, 113, 16);
  Edit1 = NumberBox(this, 32, 48, 33, 24, true);
  UpDown1 = Spinner(this, 64, 48);
  BitBtn1 = AddButton(tr("OK"), 120, 48, 33, 25, true);
  setTabOrder(Edit1, UpDown1);
  setTabOrder(UpDown1, BitBtn1);
  connect(UpDown1, &UpDown::Clicked, this, &TPositionOptions::UpDown1Click);
}

void TPositionOptions::UpDown1Click() { Edit1->setText(QString::number(UpDown1->Position())); }

TPerehodOptions::TPerehodOptions(QWidget* parent) : PlainDialog(211, 195, 514, 309, parent) {
  setObjectName(QStringLiteral("PerehodOptions"));
  Label1 = StaticText(this, tr("Приоритет выполнения:"), 24, 16, 141, 16);
  Edit1 = NumberBox(this, 32, 40, 41, 24, false);
  UpDown1 = Spinner(this, 72, 40);
  BitBtn1 = AddButton(tr("OK"), 136, 64, 41, 25, true);
  Label2 = StaticText(this, tr("Задержка "), 32, 72, 63, 16);
  UpDown2 = Spinner(this, 72, 96);
  Edit2 = NumberBox(this, 32, 96, 41, 24, false);
  setTabOrder(Edit1, UpDown1);
  setTabOrder(UpDown1, BitBtn1);
  setTabOrder(BitBtn1, UpDown2);
  setTabOrder(UpDown2, Edit2);
  connect(UpDown1, &UpDown::Clicked, this, &TPerehodOptions::UpDown1Click);
  connect(UpDown2, &UpDown::Clicked, this, &TPerehodOptions::UpDown2Click);
}

void TPerehodOptions::UpDown1Click() { Edit1->setText(QString::number(UpDown1->Position())); }
void TPerehodOptions::UpDown2Click() { Edit2->setText(QString::number(UpDown2->Position())); }

TTextOptions::TTextOptions(QWidget* parent) : PlainDialog(310, 170, 488, 323, parent) {
  setObjectName(QStringLiteral("TextOptions"));
  setWindowTitle(BlankCaption());
  Label1 = StaticText(this, tr("Введите текст комментария:"), 56, 16, 170, 16);
  Edit1 = new QLineEdit(this);
  Edit1->setGeometry(24, 48, 257, 21);
  Edit1->setMaxLength(32767);
  Edit1->setValidator(new NetFileTextValidator(Edit1));
  BitBtn1 = AddButton(tr("OK"), 56, 88, 65, 25, true);
  BitBtn2 = AddButton(tr("Отмена"), 176, 88, 65, 25, false);
  setTabOrder(Edit1, BitBtn1);
  setTabOrder(BitBtn1, BitBtn2);
}

void TTextOptions::FormShow() {
  Edit1->setFocus(Qt::OtherFocusReason);
  Edit1->selectAll();
}

void TTextOptions::showEvent(QShowEvent* e) {
  PlainDialog::showEvent(e);
  FormShow();
}

}  // namespace petri
