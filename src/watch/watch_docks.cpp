#include "watch/watch_docks.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

#include "watch/series_chart_dock.h"
#include "watch/step_log_dock.h"

namespace petri {

WatchDocks addWatchDocks(QMainWindow& window, QMenu& view, StepHistory& history, const NetStore& store) {
  WatchDocks d;
  d.chart = new SeriesChartDock(history, store, &window);
  d.log = new StepLogDock(history, store, &window);
  window.addDockWidget(Qt::RightDockWidgetArea, d.chart);
  window.addDockWidget(Qt::BottomDockWidgetArea, d.log);
  view.addSeparator()->setObjectName(QStringLiteral("WatchSeparator"));
  for (QDockWidget* dock : {static_cast<QDockWidget*>(d.chart), static_cast<QDockWidget*>(d.log)}) {
    dock->hide();
    QAction* a = dock->toggleViewAction();
    a->setObjectName(dock->objectName() + QStringLiteral("Action"));
    view.addAction(a);
  }
  return d;
}

void deleteWatchDocks(WatchDocks& docks) {
  delete docks.chart;
  delete docks.log;
  docks = {};
}

}  // namespace petri
