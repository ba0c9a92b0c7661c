#include <benchmark/benchmark.h>

#include <filesystem>

#include "files/net_file.h"
#include "nets.h"

namespace petri {
namespace {

// A full 50 x 50 net: every place linked to every transition both ways.
void buildFull(NetStore& s) {
  for (int i = 0; i < 50; ++i) {
    ++s.placeCount;
    s.addPlace(20 + i * 20, 100, i);
    ++s.transitionCount;
    s.addTransition(20 + i * 20, 300, i % 3, i % 4);
  }
  for (int i = 1; i <= 50; ++i)
    for (int j = 1; j <= 50; ++j) {
      s.addInputArc(j, i, 1 + (i + j) % 9);
      s.addOutputArc(j, i, 1 + (i * j) % 9);
    }
  s.addLabel(10, 10, "Полная сеть 50 на 50");
}

std::string tempPath() {
  return (std::filesystem::temp_directory_path() / ("seti-bench-" + std::to_string(::getpid()) + ".txt")).string();
}

void BM_SaveFull50(benchmark::State& state) {
  NetStore s;
  buildFull(s);
  const std::string path = tempPath();
  for (auto _ : state) {
    std::string bytes;
    serializeNet(s, bytes);
    benchmark::DoNotOptimize(writeFileAtomically(path, bytes).ok);
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveFull50)->Unit(benchmark::kMicrosecond);

void BM_LoadFull50(benchmark::State& state) {
  NetStore s;
  buildFull(s);
  const std::string path = tempPath();
  std::string bytes;
  serializeNet(s, bytes);
  writeFileAtomically(path, bytes);
  for (auto _ : state) {
    NetStore back;
    std::string read;
    readFileBytes(path, read);
    benchmark::DoNotOptimize(parseNet(read, back).ok);
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadFull50)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace petri
