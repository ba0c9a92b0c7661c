#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class QStatusBar;
class QTimer;
class QWidget;

namespace petri {

class NetDocument;

// When the pointer rests on a transition or a place of the canvas, the status
// bar says what the next step would do with it (the sentences of the
// simulation library). The canvas itself shows no tool tip. The sentence
// follows the marking while the pointer stays, and goes when it leaves.
class HoverExplainer : public QObject {
  Q_OBJECT
 public:
  static constexpr int kRestMs = 300;

  // `toNet` gives the net point under a point of the canvas (unset: the
  // same point, as at 100 %).
  HoverExplainer(NetDocument& document, QWidget& canvas, QStatusBar& status,
                 std::function<QPoint(QPointF)> toNet = nullptr);

  // The sentence for the element at net point `pos`, or empty.
  QString sentenceAt(QPoint pos) const;
  // Shows it for where the pointer rests now.
  void explain();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void clear();

  NetDocument& document_;
  QStatusBar& status_;
  std::function<QPoint(QPointF)> toNet_;
  QTimer* rest_ = nullptr;
  QPoint pos_;  // in net coordinates
  bool inside_ = false;
  QString shown_;  // our message in the bar, to take back only ours
};

}  // namespace petri
