#pragma once

#include <QWidget>

#include "render/qimage_canvas.h"

namespace petri {

class CanvasMouse {
 public:
  virtual ~CanvasMouse() = default;
  virtual void canvasPressed(Qt::MouseButton button, int x, int y) = 0;
  virtual void canvasMoved(int x, int y) = 0;
  virtual void canvasReleased(Qt::MouseButton button, int x, int y) = 0;
  virtual void canvasDoubleClicked() = 0;
  // The gesture under way lost the mouse or the keyboard focus: its release
  // will not come.
  virtual void canvasGestureLost() = 0;
};

// The canvas control: shows the picture and passes the mouse on in picture
// coordinates. While a button is held Qt keeps sending moves and the release
// here, also from outside the widget, unless a popup or another window takes
// the mouse: the canvas then loses the focus a press gave it, or sees the
// pointer move with no button held, and says the gesture is lost.
class CanvasView : public QWidget {
  Q_OBJECT
 public:
  CanvasView(QImageCanvas& picture, CanvasMouse& mouse, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  QImageCanvas& picture_;
  CanvasMouse& mouse_;
};

}  // namespace petri
