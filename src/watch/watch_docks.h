#pragma once

class QMainWindow;
class QMenu;

namespace petri {

class NetStore;
class SeriesChartDock;
class StepHistory;
class StepLogDock;

struct WatchDocks {
  SeriesChartDock* chart = nullptr;
  StepLogDock* log = nullptr;
};

// Puts the chart and log docks, hidden, on the window's right and bottom and
// their "График" and "Журнал" switches into the menu.
WatchDocks addWatchDocks(QMainWindow& window, QMenu& view, StepHistory& history, const NetStore& store);
// For a window whose history goes before its child widgets do.
void deleteWatchDocks(WatchDocks& docks);

}  // namespace petri
