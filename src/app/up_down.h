#pragma once

#include <QWidget>

class QToolButton;

namespace petri {

// An up-down spinner that is bound to nothing: a click moves its position by
// the increment within its range (stopping at a bound) and reports the move;
// a click that cannot move it reports nothing.
class UpDown : public QWidget {
  Q_OBJECT
 public:
  UpDown(int minimum, int maximum, int increment, int position, QWidget* parent = nullptr);

  int Position() const { return position_; }
  // Within the range; the position of a spinner holds no more.
  void SetPosition(int value);
  int Minimum() const { return min_; }
  int Maximum() const { return max_; }

  void ClickUp() { Step(+1); }
  void ClickDown() { Step(-1); }

 signals:
  void Clicked();

 private:
  void Step(int direction);

  int min_;
  int max_;
  int increment_;
  int position_;
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace petri
