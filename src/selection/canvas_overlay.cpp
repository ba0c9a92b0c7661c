#include "selection/canvas_overlay.h"

#include <QEvent>
#include <QPainter>

namespace petri {

CanvasOverlay::CanvasOverlay(QWidget& canvas) : QWidget(&canvas) {
  setObjectName(QStringLiteral("CanvasOverlay"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(canvas.rect());
  canvas.installEventFilter(this);
  raise();
  show();
}

QPen CanvasOverlay::markPen(const QColor& color, int width, Qt::PenStyle style) {
  QPen pen(color, width, style);
  pen.setCosmetic(true);
  return pen;
}

bool CanvasOverlay::eventFilter(QObject* watched, QEvent* e) {
  if (watched == parent() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, e);
}

void CanvasOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QTransform toCanvas = netToCanvas ? netToCanvas() : QTransform();
  // Scaled, the marks are smooth like the net under them; at 100 % they keep
  // the picture's crisp pixels.
  p.setRenderHint(QPainter::Antialiasing, !toCanvas.isIdentity());
  for (const Layer& layer : layers_) {
    p.save();
    p.setTransform(toCanvas);
    layer(p);
    p.restore();
  }
}

}  // namespace petri
