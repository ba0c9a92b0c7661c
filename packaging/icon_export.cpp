// Writes the butterfly as the icon files of the installed program:
//   seti-icon-export OUT.png OUT.svg
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>

#include "app/icons.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: seti-icon-export OUT.png OUT.svg\n", stderr);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QImage png(48, 48, QImage::Format_ARGB32_Premultiplied);
  png.fill(Qt::transparent);
  {
    QPainter p(&png);
    petri::drawButterfly(p);
  }
  if (!png.save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "seti-icon-export: cannot write %s\n", argv[1]);
    return 1;
  }
  QSvgGenerator svg;
  svg.setFileName(QString::fromLocal8Bit(argv[2]));
  svg.setSize(QSize(48, 48));
  svg.setViewBox(QRect(0, 0, 48, 48));
  svg.setTitle(QStringLiteral("СЕТИ ПЕТРИ"));
  QPainter p;
  if (!p.begin(&svg)) {
    std::fprintf(stderr, "seti-icon-export: cannot write %s\n", argv[2]);
    return 1;
  }
  petri::drawButterfly(p);
  return p.end() ? 0 : 1;
}
