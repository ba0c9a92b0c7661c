#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "analysis/analysis.h"
#include "analysis/store_adapter.h"
#include "pnml/any_net_file.h"

namespace {

using namespace petri;

const char* const kModels[] = {"Kanban-PT-00005", "FMS-PT-00005", "Dekker-PT-010", "SwimmingPool-PT-01"};

bool loadModel(const std::string& model, analysis::DenseNet& net) {
  const std::filesystem::path file = std::filesystem::path(SETI_SHARED_PNML) / "mcc" / (model + ".pnml");
  NetStore store;
  PnmlReadOptions read;
  read.layout = false;
  if (!std::filesystem::exists(file) || !loadNetFile(file.string(), store, nullptr, nullptr, read).ok) return false;
  net = analysis::denseNetFromStore(store);
  return true;
}

// The whole report (state space, bounds, deadlocks, dead and live
// transitions, invariants) of a contest model; args: model, threads.
void BM_AnalyseModel(benchmark::State& state) {
  const std::string model = kModels[state.range(0)];
  analysis::DenseNet net;
  if (!loadModel(model, net)) {
    state.SkipWithError("shared models absent");
    return;
  }
  analysis::AnalysisOptions o;
  o.explore.threads = static_cast<unsigned>(state.range(1));
  uint64_t states = 0;
  for (auto _ : state) {
    const analysis::AnalysisReport r = analysis::analyseNet(net, o);
    states = r.statesFound;
    benchmark::DoNotOptimize(states);
  }
  state.SetLabel(model + ", " + std::to_string(states) + " states");
  state.counters["states/s"] =
      benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AnalyseModel)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Peak memory of the whole report: the companion's analyze in a process of
// its own, its maximum resident set as the kernel counts it (wait4). The
// figure includes the program itself (its libraries, some 16 MB).
void BM_AnalysePeakMemory(benchmark::State& state) {
  const std::string model = kModels[state.range(0)];
  const std::string file = (std::filesystem::path(SETI_SHARED_PNML) / "mcc" / (model + ".pnml")).string();
  if (!std::filesystem::exists(file)) {
    state.SkipWithError("shared models absent");
    return;
  }
  long peakKb = 0;
  for (auto _ : state) {
    const pid_t child = fork();
    if (child == 0) {
      const int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, STDOUT_FILENO);
      execl(SETI_CLI, SETI_CLI, "analyze", file.c_str(), "--json", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("analyze failed");
    peakKb = usage.ru_maxrss;
  }
  state.SetLabel(model);
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_AnalysePeakMemory)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
