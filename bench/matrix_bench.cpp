#include <benchmark/benchmark.h>

#include "matrix/petri_edit.h"
#include "nets.h"

namespace petri {
namespace {

// The matrix editor for 200 places and 200 transitions: filling the window,
// reading every table on OK and rebuilding the net.
void BM_MatrixEditorOpenAndApply(benchmark::State& state) {
  NetStore s;
  bench::BuildDrawingNet(s, 200, 200, 2000);
  TPetriEdit dialog(nullptr);
  for (auto _ : state) {
    dialog.Fill(Show_Grid(s));
    dialog.BitBtn1Click();
    ApplyMatrixBuffers(dialog.Buffers, s);
  }
}
BENCHMARK(BM_MatrixEditorOpenAndApply)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace petri
