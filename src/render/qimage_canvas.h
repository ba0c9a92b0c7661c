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

// A canvas that paints with Qt on any paint device (an image, an SVG file).
// A painter stays open between operations (opening one per shape costs more
// than the shape); Release() closes it before the result is shown or saved.
class QtCanvas : public Canvas {
 public:
  QtCanvas(QPaintDevice* device, int width, int height);
  ~QtCanvas() override;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void RoundRect(int x1, int y1, int x2, int y2, int cornerW, int cornerH) override;
  void Line(int x1, int y1, int x2, int y2) override;
  void TextOut(int x, int y, const std::string& utf8) override;
  void FillAll() override;
  int TextWidth(const std::string& utf8) override;
  int TextHeight(const std::string& utf8) override;

  void Release();

 private:
  QPainter& Painter();
  void ApplyPenAndBrush(QPainter& p);

  QPaintDevice* device_;
  int width_;
  int height_;
  std::unique_ptr<QPainter> painter_;
  QFont regular_;
  QFont bold_;
  QFontMetrics regularMetrics_;
  QFontMetrics boldMetrics_;
};

// The picture of the main window's canvas: a fixed-size image, white at first.
class QImageCanvas : public QtCanvas {
 public:
  QImageCanvas(int width, int height);
  ~QImageCanvas() override { Release(); }  // before the image goes

  // The finished picture; closes the open painter first.
  const QImage& Image();

 private:
  // Constructed before the base class paints on it.
  struct Storage {
    QImage image;
  };
  std::unique_ptr<Storage> storage_;
  QImageCanvas(std::unique_ptr<Storage> storage, int width, int height);
};

}  // namespace petri
