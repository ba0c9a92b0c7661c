#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

#include "app/app_windows.h"
#include "watch/run_watcher.h"
#include "watch/series_chart_dock.h"
#include "watch/step_log_dock.h"

namespace petri {
namespace {

// Ten places in a ring, t_i passing a token from P_i to the next: three
// tokens keep some transition permitted on every step, and all ten lines of
// the chart move.
void buildRing(NetStore& s) {
  for (int i = 0; i < 10; ++i) {
    ++s.placeCount;
    s.addPlace(100 + 90 * i, 100, i < 3 ? 1 : 0);
  }
  for (int i = 0; i < 10; ++i) {
    ++s.transitionCount;
    s.addTransition(145 + 90 * i, 200, 0, 0);
    s.addInputArc(i + 1, i + 1, 1);
    s.addOutputArc(i % 10 + 1 == 10 ? 1 : i + 2, i + 1, 1);
  }
}

// The timed run at a 10 ms interval on the example net (range 0: it comes
// to rest after two steps) or on the ring (range 1), with the chart and log
// docks shown (second range 1) or hidden. One iteration is 200 ticks; the
// counter interval_ms is the mean time from one tick to the next, 10 ms and
// the time of the step itself when nothing holds the run up; longest_ms the
// longest of them.
void BM_TimedRunWithChartOpen(benchmark::State& state) {
  AppWindows w = createAppWindows();
  MainWindow& form = *w.mainWindow;
  form.show();
  if (state.range(0) == 0)
    form.openFile(QStringLiteral(SETI_EXAMPLES "/first-steps.txt"));
  else
    buildRing(form.store());
  if (state.range(1) != 0) {
    form.watcher().docks().chart->toggleViewAction()->trigger();
    form.watcher().docks().log->toggleViewAction()->trigger();
  }
  QApplication::processEvents();
  form.runTimer->setInterval(10);
  constexpr int kTicks = 200;
  int ticks = 0;
  QElapsedTimer sinceTick;
  double longestMs = 0;
  QObject::connect(form.runTimer, &QTimer::timeout, &form, [&] {
    if (ticks++ > 0) longestMs = std::max(longestMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
    sinceTick.start();
  });
  double totalMs = 0;
  long long totalTicks = 0;
  for (auto _ : state) {
    ticks = 0;
    QElapsedTimer clock;
    clock.start();
    form.startRun();
    while (ticks < kTicks) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    form.stopRun();
    totalMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    totalTicks += ticks;
  }
  state.counters["interval_ms"] = totalMs / static_cast<double>(totalTicks);
  state.counters["longest_ms"] = longestMs;
  state.counters["steps"] = form.document().stepCount();
  state.counters["chart_refreshes"] = form.watcher().docks().chart->refreshes();
}
BENCHMARK(BM_TimedRunWithChartOpen)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace petri
