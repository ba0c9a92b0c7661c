#include "app/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace petri {

namespace {

QPixmap blank(int w, int h) {
  QPixmap pm(w, h);
  pm.fill(Qt::transparent);
  return pm;
}

void arrow(QPainter& p, QPointF from, QPointF to, double head) {
  p.drawLine(from, to);
  const QLineF l(to, from);
  QLineF a = l;
  a.setLength(head);
  a.setAngle(l.angle() + 25);
  QLineF b = l;
  b.setLength(head);
  b.setAngle(l.angle() - 25);
  p.drawPolygon(QPolygonF({to, a.p2(), b.p2()}));
}

void floppy(QPainter& p, QRectF r) {
  p.setPen(QPen(QColor(20, 20, 60), 1));
  p.setBrush(QColor(40, 60, 160));
  p.drawRect(r);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(r.left() + r.width() * 0.2, r.top(), r.width() * 0.6, r.height() * 0.4));
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(QRectF(r.left() + r.width() * 0.25, r.top() + r.height() * 0.6, r.width() * 0.5, r.height() * 0.4));
}

}  // namespace

QIcon toolImage(int index) {
  QPixmap pm = blank(43, 44);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  switch (index) {
    case 0:  // a grey circle with a black rim
      p.setPen(QPen(Qt::black, 3));
      p.setBrush(QColor(192, 192, 192));
      p.drawEllipse(QRectF(7, 8, 29, 29));
      break;
    case 1:  // a grey upright bar with a black rim
      p.setPen(QPen(Qt::black, 3));
      p.setBrush(QColor(192, 192, 192));
      p.drawRoundedRect(QRectF(17, 5, 10, 34), 2, 2);
      break;
    case 2:  // a diagonal arrow
      p.setPen(QPen(Qt::black, 2));
      p.setBrush(Qt::black);
      arrow(p, QPointF(7, 37), QPointF(36, 8), 9);
      break;
    case 3: {  // a small outlined mouse pointer
      p.setPen(QPen(Qt::black, 1.5));
      p.setBrush(Qt::white);
      const QPolygonF pointer({{15, 9}, {15, 33}, {21, 27}, {25, 36}, {29, 34}, {25, 26}, {32, 26}});
      p.drawPolygon(pointer);
      break;
    }
    case 4:  // a red cross
      p.setPen(QPen(QColor(220, 20, 20), 6, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(10, 10), QPointF(33, 34));
      p.drawLine(QPointF(33, 10), QPointF(10, 34));
      break;
    default: {  // a large and a small letter T
      QFont f(QStringLiteral("Liberation Serif"));
      f.setBold(true);
      f.setPixelSize(30);
      p.setFont(f);
      p.setPen(Qt::black);
      p.drawText(QRectF(2, 4, 26, 36), Qt::AlignCenter, QStringLiteral("T"));
      f.setPixelSize(16);
      p.setFont(f);
      p.drawText(QRectF(24, 18, 16, 22), Qt::AlignCenter, QStringLiteral("T"));
      break;
    }
  }
  return QIcon(pm);
}

QIcon menuImage(int index) {
  QPixmap pm = blank(16, 16);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor green(20, 160, 40);
  switch (index) {
    case 0:  // a green bar and triangle
      p.setPen(Qt::NoPen);
      p.setBrush(green);
      p.drawRect(QRectF(2, 3, 3, 10));
      p.drawPolygon(QPolygonF({{7, 3}, {14, 8}, {7, 13}}));
      break;
    case 1:  // a green triangle
      p.setPen(Qt::NoPen);
      p.setBrush(green);
      p.drawPolygon(QPolygonF({{4, 2}, {14, 8}, {4, 14}}));
      break;
    case 2:  // a cyan square
      p.setPen(QPen(QColor(0, 110, 130), 1));
      p.setBrush(QColor(0, 200, 220));
      p.drawRect(QRectF(3.5, 3.5, 9, 9));
      break;
    case 3:  // a clock
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      p.drawLine(QPointF(8, 8), QPointF(8, 4));
      p.drawLine(QPointF(8, 8), QPointF(11, 9));
      break;
    case 4: {  // two green circling arrows
      p.setPen(QPen(green, 2));
      p.setBrush(Qt::NoBrush);
      p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 140 * 16);
      p.drawArc(QRectF(2.5, 2.5, 11, 11), 210 * 16, 140 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(green);
      p.drawPolygon(QPolygonF({{1, 6}, {5, 6}, {3, 10}}));
      p.drawPolygon(QPolygonF({{11, 10}, {15, 10}, {13, 6}}));
      break;
    }
    case 5:  // a blue grid
      p.setPen(QPen(QColor(30, 60, 200), 1));
      p.setBrush(QColor(200, 215, 255));
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      for (double v : {5.5, 9.5}) {
        p.drawLine(QPointF(v, 1.5), QPointF(v, 14.5));
        p.drawLine(QPointF(1.5, v), QPointF(14.5, v));
      }
      break;
    case 6:  // a blank page
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygonF({{3.5, 1.5}, {10.5, 1.5}, {13.5, 4.5}, {13.5, 14.5}, {3.5, 14.5}}));
      p.drawLine(QPointF(10.5, 1.5), QPointF(10.5, 4.5));
      p.drawLine(QPointF(10.5, 4.5), QPointF(13.5, 4.5));
      break;
    case 7:  // an open folder
      p.setPen(QPen(QColor(120, 90, 0), 1));
      p.setBrush(QColor(230, 190, 60));
      p.drawPolygon(QPolygonF({{1.5, 3.5}, {6.5, 3.5}, {7.5, 5.5}, {12.5, 5.5}, {12.5, 13.5}, {1.5, 13.5}}));
      p.setBrush(QColor(250, 220, 110));
      p.drawPolygon(QPolygonF({{3.5, 7.5}, {15.5, 7.5}, {12.5, 13.5}, {1.5, 13.5}}));
      break;
    case 8:  // a floppy disk
      floppy(p, QRectF(2.5, 2.5, 11, 11));
      break;
    default:  // two floppy disks
      floppy(p, QRectF(0.5, 0.5, 10, 10));
      floppy(p, QRectF(5.5, 5.5, 10, 10));
      break;
  }
  return QIcon(pm);
}

void drawButterfly(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  const auto wing = [&p](QRectF r, QColor outer, QColor inner) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(outer);
    p.drawEllipse(r);
    p.setPen(Qt::NoPen);
    p.setBrush(inner);
    p.drawEllipse(r.adjusted(r.width() * 0.3, r.height() * 0.3, -r.width() * 0.3, -r.height() * 0.3));
  };
  wing(QRectF(3, 5, 20, 20), QColor(240, 120, 20), QColor(40, 90, 220));
  wing(QRectF(25, 5, 20, 20), QColor(240, 120, 20), QColor(40, 90, 220));
  wing(QRectF(7, 24, 16, 16), QColor(220, 40, 120), QColor(250, 220, 40));
  wing(QRectF(25, 24, 16, 16), QColor(220, 40, 120), QColor(250, 220, 40));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 40, 20));
  p.drawRoundedRect(QRectF(22, 10, 4, 30), 2, 2);
  p.setPen(QPen(QColor(60, 40, 20), 1.2));
  p.drawLine(QPointF(24, 10), QPointF(18, 2));
  p.drawLine(QPointF(24, 10), QPointF(30, 2));
}

QIcon butterflyIcon() {
  QPixmap pm = blank(48, 48);
  QPainter p(&pm);
  drawButterfly(p);
  return QIcon(pm);
}

}  // namespace petri
