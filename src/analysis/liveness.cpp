#include "analysis/liveness.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "analysis/successors.h"
#include "analysis/worker_pool.h"

namespace petri::analysis {

namespace {

bool cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// Marks the markings from which the initial one is reachable, sweeping from
// the last found to the first: a path that runs forward in discovery order is
// marked in one sweep. True when every marking got marked.
bool allReachInitial(const StateStore& store, const FiringProgram& program, unsigned threads,
                     const std::atomic<bool>* cancel, bool& stopped) {
  const uint64_t n = store.size();
  std::vector<uint8_t> reaches(n, 0);
  reaches[0] = 1;
  std::atomic<uint64_t> marked{1};
  constexpr uint64_t kGrain = 1024;
  const unsigned count = std::max(1u, threads);
  WorkerPool pool(count);
  for (int sweep = 0; sweep < 4; ++sweep) {
    std::atomic<uint64_t> cursor{0}, changed{0};
    pool.run([&](unsigned) {
      Successors succ(store, program);
      uint64_t mine = 0;
      for (;;) {
        const uint64_t k = cursor.fetch_add(kGrain, std::memory_order_relaxed);
        if (k >= n || cancelled(cancel)) break;
        const uint64_t hi = n - k, lo = hi > kGrain ? hi - kGrain : 0;
        for (uint64_t i = hi; i-- > lo;) {
          if (std::atomic_ref<uint8_t>(reaches[i]).load(std::memory_order_relaxed)) continue;
          bool found = false;
          succ.forEach(i, [&](uint32_t, uint64_t j) {
            found = found || std::atomic_ref<uint8_t>(reaches[j]).load(std::memory_order_relaxed);
          });
          if (found) {
            std::atomic_ref<uint8_t>(reaches[i]).store(1, std::memory_order_relaxed);
            ++mine;
          }
        }
      }
      changed.fetch_add(mine);
      marked.fetch_add(mine);
    });
    if (cancelled(cancel)) {
      stopped = true;
      return false;
    }
    if (marked.load() == n) return true;
    if (changed.load() == 0) return false;
  }
  return false;
}

constexpr uint8_t kOnStack = 1, kDone = 2, kLeaves = 4;

LivenessResult tarjan(const StateStore& store, const FiringProgram& program, const std::atomic<bool>* cancel) {
  LivenessResult r;
  const uint64_t n = store.size();
  const size_t words = std::max<size_t>(1, program.enabledWords());
  std::vector<uint32_t> index(n, 0), low(n, 0);
  std::vector<uint8_t> status(n, 0);
  std::vector<uint32_t> stack;
  struct Frame {
    uint32_t v;
    uint32_t nextT;
  };
  std::vector<Frame> frames;
  Successors succ(store, program);
  r.live.assign(words, ~uint64_t{0});
  uint64_t components = 0;
  uint32_t counter = 0;
  auto visit = [&](uint32_t v) {
    index[v] = low[v] = ++counter;
    stack.push_back(v);
    status[v] = kOnStack;
    frames.push_back({v, 0});
  };
  visit(0);
  uint64_t steps = 0;
  std::vector<uint64_t> seen(words);
  while (!frames.empty()) {
    if ((++steps & 0xFFFF) == 0 && cancelled(cancel)) return r;
    Frame& f = frames.back();
    const uint32_t v = f.v;
    uint32_t t = 0;
    uint64_t w = 0;
    if (succ.next(v, f.nextT, t, w)) {
      f.nextT = t + 1;
      if (index[w] == 0)
        visit(static_cast<uint32_t>(w));
      else if (status[w] & kOnStack)
        low[v] = std::min(low[v], index[w]);
      else
        status[v] |= kLeaves;
      continue;
    }
    frames.pop_back();
    if (low[v] == index[v]) {
      ++components;
      size_t top = stack.size();
      bool terminal = true;
      do {
        --top;
        terminal = terminal && !(status[stack[top]] & kLeaves);
      } while (stack[top] != v);
      if (terminal) std::fill(seen.begin(), seen.end(), 0);
      for (size_t k = top; k < stack.size(); ++k) {
        const uint32_t u = stack[k];
        status[u] = static_cast<uint8_t>((status[u] & ~kOnStack) | kDone);
        if (terminal) {
          const std::vector<uint64_t>& bits = succ.fireable(u);
          for (size_t b = 0; b < words; ++b) seen[b] |= bits[b];
        }
      }
      stack.resize(top);
      if (terminal) {
        ++r.terminalComponents;
        for (size_t b = 0; b < words; ++b) r.live[b] &= seen[b];
      }
    }
    if (!frames.empty()) {
      const uint32_t u = frames.back().v;
      low[u] = std::min(low[u], low[v]);
      if (status[v] & kDone) status[u] |= kLeaves;
    }
  }
  r.done = true;
  r.reversible = components == 1;
  r.homeMarking = r.terminalComponents == 1;
  return r;
}

}  // namespace

LivenessResult analyseLiveness(const StateStore& store, const FiringProgram& program,
                               const std::vector<uint64_t>& fired, unsigned threads, const std::atomic<bool>* cancel) {
  const auto start = std::chrono::steady_clock::now();
  LivenessResult r;
  bool stopped = false;
  if (store.size() > 0 && allReachInitial(store, program, threads, cancel, stopped)) {
    r.done = true;
    r.reversible = r.homeMarking = r.stronglyConnected = true;
    r.terminalComponents = 1;
    r.live = fired;
  } else if (!stopped && store.size() > 0) {
    r = tarjan(store, program, cancel);
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}

}  // namespace petri::analysis
