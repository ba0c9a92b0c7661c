#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/plain_dialog.h"
#include "app/up_down.h"

namespace petri {

// The place dialog: the token count of a place.
class TPositionOptions : public PlainDialog {
  Q_OBJECT
 public:
  explicit TPositionOptions(QWidget* parent);
  QLabel* Label1;
  QLineEdit* Edit1;
  UpDown* UpDown1;
  QPushButton* BitBtn1;
  void UpDown1Click();
};

// The transition dialog: priority and delay.
class TPerehodOptions : public PlainDialog {
  Q_OBJECT
 public:
  explicit TPerehodOptions(QWidget* parent);
  QLabel* Label1;
  QLineEdit* Edit1;
  UpDown* UpDown1;
  QPushButton* BitBtn1;
  QLabel* Label2;
  UpDown* UpDown2;
  QLineEdit* Edit2;
  void UpDown1Click();
  void UpDown2Click();
};

// The label dialog. Its box takes only what a net file can hold.
class TTextOptions : public PlainDialog {
  Q_OBJECT
 public:
  explicit TTextOptions(QWidget* parent);
  QLabel* Label1;
  QLineEdit* Edit1;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  void FormShow();

 protected:
  void showEvent(QShowEvent* e) override;
};

}  // namespace petri
