#pragma once

#include <QDialog>

class QFont;
class QPushButton;

namespace petri {

// A small fixed dialog at its designed screen place. Its buttons are plain:
// neither Enter nor Escape closes it; only its buttons and the close box do.
class PlainDialog : public QDialog {
  Q_OBJECT
 public:
  PlainDialog(int width, int height, int screenX, int screenY, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  QPushButton* AddButton(const QString& text, int x, int y, int w, int h, bool ok);
};

QFont ArialFont(int pixels);
QFont WindowFont();

}  // namespace petri
