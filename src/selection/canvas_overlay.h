#pragma once

#include <QPen>
#include <QTransform>
#include <QWidget>
#include <functional>
#include <vector>

namespace petri {

// Marks drawn over the canvas and never into the net's picture, so exports,
// the companion's pictures and the canvas after the marks go away show the
// net alone. A transparent child of the canvas that lets the mouse through;
// each layer paints in net coordinates, mapped to the canvas at its scale.
// Repainting the marks repaints the canvas under them from what it keeps,
// never the net afresh.
class CanvasOverlay : public QWidget {
  Q_OBJECT
 public:
  explicit CanvasOverlay(QWidget& canvas);

  using Layer = std::function<void(QPainter&)>;
  void addLayer(Layer layer) { layers_.push_back(std::move(layer)); }

  // Where the net shows on the canvas: net coordinates to canvas pixels, and
  // the net pixel under a canvas point. Unset, both are the canvas's own
  // coordinates (the picture at 100 %).
  std::function<QTransform()> netToCanvas;
  std::function<QPoint(QPointF)> canvasToNet;
  QPoint netPointAt(QPoint canvasPoint) const { return canvasToNet ? canvasToNet(canvasPoint) : canvasPoint; }

  // A pen for marks: as wide in canvas pixels at every scale.
  static QPen markPen(const QColor& color, int width, Qt::PenStyle style = Qt::SolidLine);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  std::vector<Layer> layers_;
};

}  // namespace petri
