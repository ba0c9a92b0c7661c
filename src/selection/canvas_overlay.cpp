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

bool CanvasOverlay::eventFilter(QObject* watched, QEvent* e) {
  if (watched == parent() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, e);
}

void CanvasOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (const Layer& layer : layers_) {
    p.save();
    layer(p);
    p.restore();
  }
}

}  // namespace petri
