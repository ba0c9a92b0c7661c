#include "render/qimage_canvas.h"

#include <QPen>
#include <QRectF>

namespace petri {

namespace {
QColor ToQColor(Rgb c) { return QColor(c.R, c.G, c.B); }
}  // namespace

QFont CanvasFont(bool bold) {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(11);
  f.setBold(bold);
  // Crisp pixels, as the small bitmap fonts of such canvases have.
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

QtCanvas::QtCanvas(QPaintDevice* device, int width, int height)
    : device_(device),
      width_(width),
      height_(height),
      regular_(CanvasFont(false)),
      bold_(CanvasFont(true)),
      regularMetrics_(regular_, device),
      boldMetrics_(bold_, device) {}

QtCanvas::~QtCanvas() { Release(); }

QPainter& QtCanvas::Painter() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(device_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
  }
  return *painter_;
}

void QtCanvas::Release() { painter_.reset(); }

QImageCanvas::QImageCanvas(int width, int height)
    : QImageCanvas(std::make_unique<Storage>(Storage{QImage(width, height, QImage::Format_RGB32)}), width, height) {}

QImageCanvas::QImageCanvas(std::unique_ptr<Storage> storage, int width, int height)
    : QtCanvas(&storage->image, width, height), storage_(std::move(storage)) {
  storage_->image.fill(Qt::white);
}

const QImage& QImageCanvas::Image() {
  Release();
  return storage_->image;
}

void QtCanvas::ApplyPenAndBrush(QPainter& p) {
  QPen pen(ToQColor(PenColor()));
  pen.setWidth(PenWidth());
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  p.setBrush(ToQColor(BrushColor()));
}

// Boxes exclude their far edge, so a box of 40 by 40 spans 40 pixels.
void QtCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  QPainter& p = Painter();
  ApplyPenAndBrush(p);
  p.drawEllipse(QRectF(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void QtCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerW, int cornerH) {
  QPainter& p = Painter();
  ApplyPenAndBrush(p);
  p.drawRoundedRect(QRectF(x1, y1, x2 - x1 - 1, y2 - y1 - 1), cornerW / 2.0, cornerH / 2.0);
}

void QtCanvas::Line(int x1, int y1, int x2, int y2) {
  QPainter& p = Painter();
  QPen pen(ToQColor(PenColor()));
  pen.setWidth(PenWidth());
  pen.setCapStyle(Qt::FlatCap);
  p.setPen(pen);
  p.drawLine(x1, y1, x2, y2);
}

void QtCanvas::TextOut(int x, int y, const std::string& utf8) {
  const QString text = QString::fromStdString(utf8);
  const QFontMetrics& m = FontBold() ? boldMetrics_ : regularMetrics_;
  QPainter& p = Painter();
  p.fillRect(QRect(x, y, m.horizontalAdvance(text), m.height()), ToQColor(BrushColor()));
  p.setFont(FontBold() ? bold_ : regular_);
  p.setPen(Qt::black);
  p.drawText(x, y + m.ascent(), text);
}

void QtCanvas::FillAll() { Painter().fillRect(QRect(0, 0, width_, height_), ToQColor(BrushColor())); }

int QtCanvas::TextWidth(const std::string& utf8) {
  return (FontBold() ? boldMetrics_ : regularMetrics_).horizontalAdvance(QString::fromStdString(utf8));
}

int QtCanvas::TextHeight(const std::string& utf8) {
  (void)utf8;
  return (FontBold() ? boldMetrics_ : regularMetrics_).height();
}

}  // namespace petri
