#pragma once

#include <QObject>

class QAction;
class QMenu;

namespace petri {

class CanvasOverlay;
class NetDocument;

// View → "Подсветить разрешённые переходы": a green outline, over the
// picture, round every transition the next step may fire. Off at first.
class EnabledHighlight : public QObject {
  Q_OBJECT
 public:
  EnabledHighlight(NetDocument& document, CanvasOverlay& overlay, QMenu& view);
  QAction* action() const { return action_; }

 private:
  NetDocument& document_;
  CanvasOverlay& overlay_;
  QAction* action_ = nullptr;
};

}  // namespace petri
