#pragma once

#include <QWidget>
#include <functional>
#include <vector>

namespace petri {

// Marks drawn over the canvas and never into the net's picture, so exports,
// the companion's pictures and the canvas after the marks go away show the
// net alone. A transparent child of the canvas that lets the mouse through;
// each layer paints in picture coordinates.
class CanvasOverlay : public QWidget {
  Q_OBJECT
 public:
  explicit CanvasOverlay(QWidget& canvas);

  using Layer = std::function<void(QPainter&)>;
  void addLayer(Layer layer) { layers_.push_back(std::move(layer)); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  std::vector<Layer> layers_;
};

}  // namespace petri
