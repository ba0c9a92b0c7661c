#pragma once

#include <QString>
#include <QWidget>

namespace petri::test {

// Keeps a picture of the widget for the documentation when SETI_SCREENSHOTS
// names a folder.
inline void keepScreenshot(QWidget& w, const char* name) {
  const QString dir = qEnvironmentVariable("SETI_SCREENSHOTS");
  if (!dir.isEmpty()) w.grab().save(dir + QLatin1Char('/') + QLatin1String(name));
}

}  // namespace petri::test
