#include "app/canvas_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace petri {

CanvasView::CanvasView(QImageCanvas& picture, CanvasMouse& mouse, QWidget* parent)
    : QWidget(parent), picture_(picture), mouse_(mouse) {
  setObjectName(QStringLiteral("Image1"));
  setFixedSize(picture.Width(), picture.Height());
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

void CanvasView::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.drawImage(e->rect(), picture_.Image(), e->rect());
}

void CanvasView::mousePressEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  mouse_.canvasPressed(e->button(), pt.x(), pt.y());
  update();
}

void CanvasView::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() == Qt::NoButton) mouse_.canvasGestureLost();
  const QPoint pt = e->position().toPoint();
  mouse_.canvasMoved(pt.x(), pt.y());
  update();
}

void CanvasView::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  mouse_.canvasReleased(e->button(), pt.x(), pt.y());
  update();
}

void CanvasView::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  mouse_.canvasGestureLost();
}

// Qt delivers the second press of a double click as this event: the
// double-click notification comes first, then the press itself.
void CanvasView::mouseDoubleClickEvent(QMouseEvent* e) {
  mouse_.canvasDoubleClicked();
  mousePressEvent(e);
}

}  // namespace petri
