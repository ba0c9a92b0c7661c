#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace petri::test {

// Keeps a picture of a window for a person to look at when
// SETI_SCREENSHOT_DIR names a folder; tests never compare against them.
inline void keepScreenshot(QWidget& w, const QString& name) {
  const QString dir = qEnvironmentVariable("SETI_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  w.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Pixels darker than mid-grey: the ink of text and lines.
inline int inkIn(const QImage& image, const QRect& r) {
  int ink = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(image.pixel(x, y)) < 128) ++ink;
  return ink;
}

}  // namespace petri::test
