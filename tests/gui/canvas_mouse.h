#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace petri::test {

inline void clickAt(QWidget* canvas, int x, int y) { QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(x, y)); }

// A move with the given buttons held, as the platform reports it.
inline void moveTo(QWidget* canvas, int x, int y, Qt::MouseButtons buttons = Qt::LeftButton) {
  const QPointF at(x, y);
  QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(canvas, &move);
}

// Press, `moves` moves evenly along the way, release.
inline void dragAlong(QWidget* canvas, int x1, int y1, int x2, int y2, int moves = 1) {
  QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(x1, y1));
  for (int k = 1; k <= moves; ++k) moveTo(canvas, x1 + (x2 - x1) * k / moves, y1 + (y2 - y1) * k / moves);
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(x2, y2));
}

}  // namespace petri::test
