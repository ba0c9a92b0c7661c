#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "analysis/firing_program.h"
#include "analysis/state_store.h"

// Liveness, reversibility and home markings of a fully explored state space,
// from its terminal strongly connected components.
namespace petri::analysis {

struct LivenessResult {
  bool done = false;  // false when cancelled
  bool reversible = false;
  bool homeMarking = false;         // some marking is reachable from every marking
  uint64_t terminalComponents = 0;  // 0 when not counted (see stronglyConnected)
  bool stronglyConnected = false;   // found by the cheap pass: one component, the whole graph
  std::vector<uint64_t> live;       // bitset: may fire again from every reachable marking
  double seconds = 0;
};

// First asks whether every marking leads back to the initial one, a pass that
// threads share and that usually settles it at once (the whole graph is then
// its one terminal component); otherwise Tarjan's algorithm, iterative, with
// successors generated again as it walks. The first pass marks the markings
// it reaches in the store's table and takes the marks away when done.
LivenessResult analyseLiveness(StateStore& store, const FiringProgram& program, const std::vector<uint64_t>& fired,
                               unsigned threads, const std::atomic<bool>* cancel);

}  // namespace petri::analysis
