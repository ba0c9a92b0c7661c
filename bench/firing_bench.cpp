#include <benchmark/benchmark.h>

#include "nets.h"
#include "sim/firing.h"

namespace petri {
namespace {

void BM_FiringStep(benchmark::State& state) {
  NetStore s;
  bench::buildPermittedNet(s, static_cast<int>(state.range(0)));
  RandomSource random;
  Simulator sim(s, random);
  for (auto _ : state) benchmark::DoNotOptimize(sim.step());
}
BENCHMARK(BM_FiringStep)->Arg(50)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace petri
