#include <benchmark/benchmark.h>
#include <malloc.h>

#include "document/net_document.h"
#include "nets.h"
#include "sim/firing.h"

namespace petri {
namespace {

double heapKilobytes() { return static_cast<double>(mallinfo2().uordblks) / 1024.0; }

// A step as "Шаг за шагом" makes it: the step, then one command holding the
// marking before it. Beside it the bare step on the same net, for the cost
// of the command. Every 1000 steps the history is dropped (not timed), so
// that the run measures steps and not an ever longer stack.
void BM_StepAsCommand(benchmark::State& state) {
  NetDocument doc;
  bench::buildPermittedNet(doc.store(), static_cast<int>(state.range(0)));
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(doc.step());
    if (++n % 1000 == 0) {
      state.PauseTiming();
      doc.undoStack().clear();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_StepAsCommand)->Arg(50)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_StepBare(benchmark::State& state) {
  NetDocument doc;
  bench::buildPermittedNet(doc.store(), static_cast<int>(state.range(0)));
  Simulator sim(doc.store(), doc.random());
  for (auto _ : state) benchmark::DoNotOptimize(sim.step());
}
BENCHMARK(BM_StepBare)->Arg(50)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Undo and redo of one step: the marking swapped back and forth.
void BM_StepUndoRedo(benchmark::State& state) {
  NetDocument doc;
  bench::buildPermittedNet(doc.store(), static_cast<int>(state.range(0)));
  doc.step();
  for (auto _ : state) {
    doc.undoStack().undo();
    doc.undoStack().redo();
  }
}
BENCHMARK(BM_StepUndoRedo)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A whole-net command (as the matrix editor's OK makes one) on N places, N
// transitions and 5 N arcs: the snapshot taken, then undo and redo, each of
// which rebuilds the net. "command_kB" is the heap one such command holds.
void BM_WholeNetCommandUndoRedo(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  NetDocument doc;
  bench::buildDrawingNet(doc.store(), n, n, 5 * n);
  const double before = heapKilobytes();
  doc.changeWholeNet([] { return QStringLiteral("net"); }, [] {});
  state.counters["command_kB"] = heapKilobytes() - before;
  for (auto _ : state) {
    doc.undoStack().undo();
    doc.undoStack().redo();
  }
}
BENCHMARK(BM_WholeNetCommandUndoRedo)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace petri
