#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <memory>

#include "render/canvas.h"

namespace petri {

// The fonts of the canvas: an 8-point sans-serif text font, regular or bold.
QFont CanvasFont(bool bold);

// The picture of the canvas: a fixed-size image drawn on with Qt. A painter
// stays open between operations (opening one per shape costs more than the
// shape); Release() closes it before the image is shown or saved.
class QImageCanvas : public Canvas {
 public:
  QImageCanvas(int width, int height);
  ~QImageCanvas() override;

  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void RoundRect(int x1, int y1, int x2, int y2, int cornerW, int cornerH) override;
  void Line(int x1, int y1, int x2, int y2) override;
  void TextOut(int x, int y, const std::string& utf8) override;
  void FillAll() override;
  int TextWidth(const std::string& utf8) override;
  int TextHeight(const std::string& utf8) override;

  // The finished picture; closes the open painter first.
  const QImage& Image();
  void Release();

 private:
  QPainter& Painter();
  void ApplyPenAndBrush(QPainter& p);

  QImage image_;
  std::unique_ptr<QPainter> painter_;
  QFont regular_;
  QFont bold_;
  QFontMetrics regularMetrics_;
  QFontMetrics boldMetrics_;
};

}  // namespace petri
