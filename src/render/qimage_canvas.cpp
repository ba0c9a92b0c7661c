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

QImageCanvas::QImageCanvas(int width, int height)
    : image_(width, height, QImage::Format_RGB32),
      regular_(CanvasFont(false)),
      bold_(CanvasFont(true)),
      regularMetrics_(regular_),
      boldMetrics_(bold_) {
  image_.fill(Qt::white);
}

QImageCanvas::~QImageCanvas() { Release(); }

QPainter& QImageCanvas::Painter() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
  }
  return *painter_;
}

void QImageCanvas::Release() { painter_.reset(); }

const QImage& QImageCanvas::Image() {
  Release();
  return image_;
}

void QImageCanvas::ApplyPenAndBrush(QPainter& p) {
  QPen pen(ToQColor(PenColor()));
  pen.setWidth(PenWidth());
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  p.setBrush(ToQColor(BrushColor()));
}

// Boxes exclude their far edge, so a box of 40 by 40 spans 40 pixels.
void QImageCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  QPainter& p = Painter();
  ApplyPenAndBrush(p);
  p.drawEllipse(QRectF(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void QImageCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerW, int cornerH) {
  QPainter& p = Painter();
  ApplyPenAndBrush(p);
  p.drawRoundedRect(QRectF(x1, y1, x2 - x1 - 1, y2 - y1 - 1), cornerW / 2.0, cornerH / 2.0);
}

void QImageCanvas::Line(int x1, int y1, int x2, int y2) {
  QPainter& p = Painter();
  QPen pen(ToQColor(PenColor()));
  pen.setWidth(PenWidth());
  pen.setCapStyle(Qt::FlatCap);
  p.setPen(pen);
  p.drawLine(x1, y1, x2, y2);
}

void QImageCanvas::TextOut(int x, int y, const std::string& utf8) {
  const QString text = QString::fromStdString(utf8);
  const QFontMetrics& m = FontBold() ? boldMetrics_ : regularMetrics_;
  QPainter& p = Painter();
  p.fillRect(QRect(x, y, m.horizontalAdvance(text), m.height()), ToQColor(BrushColor()));
  p.setFont(FontBold() ? bold_ : regular_);
  p.setPen(Qt::black);
  p.drawText(x, y + m.ascent(), text);
}

void QImageCanvas::FillAll() { Painter().fillRect(image_.rect(), ToQColor(BrushColor())); }

int QImageCanvas::TextWidth(const std::string& utf8) {
  return (FontBold() ? boldMetrics_ : regularMetrics_).horizontalAdvance(QString::fromStdString(utf8));
}

int QImageCanvas::TextHeight(const std::string& utf8) {
  (void)utf8;
  return (FontBold() ? boldMetrics_ : regularMetrics_).height();
}

}  // namespace petri
