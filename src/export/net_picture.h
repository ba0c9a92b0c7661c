#pragma once

#include <QImage>
#include <QPainter>
#include <QString>

#include "files/net_file.h"
#include "model/net_store.h"

namespace petri {

// The picture of the net that the editor's canvas shows after opening it and
// that the companion's render writes: 1200 x 700 at scale 1.
inline constexpr int kPictureWidth = 1200;
inline constexpr int kPictureHeight = 700;
inline constexpr double kMaxPictureScale = 8.0;

enum class PictureFormat { Png, Svg, Pdf };

// The format a file name asks for by its extension, case aside; false for
// any other name.
bool pictureFormatOf(const QString& path, PictureFormat& format);

// Draws the net afresh onto an open painter: the net rectangle `area` at
// `scale`, its corner at `deviceOrigin`, white behind it.
void paintNet(QPainter& painter, const NetStore& store, bool names, const QRectF& area, double scale,
              QPointF deviceOrigin = {});

// The picture at a scale: at 1 exactly the editor's picture, pixel for
// pixel; at any other scale drawn afresh, antialiased, round(1200 * scale) by
// round(700 * scale) pixels.
QImage netImage(const NetStore& store, bool names, double scale);

// Writes the picture in the format of the file name's extension (PNG at the
// scale, at most 8; SVG and PDF as vectors, 1200 x 700 units of a point).
// The file is written whole or not at all; the message names it.
FileResult exportNetPicture(const NetStore& store, bool names, const QString& path, double scale = 1.0);

// The part of the net worth showing whole: every element with a margin
// around, or the 1200 x 700 picture for an empty net.
QRectF netShownArea(const NetStore& store, bool names);

// The scale and corner that show `area` as large as fits into `target`,
// centred in it.
struct Fit {
  double scale = 1.0;
  QPointF origin;
};
Fit fitInto(const QRectF& area, const QRectF& target);

// The bytes of each format, for writing or checking.
QByteArray pngBytes(const NetStore& store, bool names, double scale);
QByteArray svgBytes(const NetStore& store, bool names);
QByteArray pdfBytes(const NetStore& store, bool names);

}  // namespace petri
