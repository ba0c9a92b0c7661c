#include "analysis/coverability.h"

#include <algorithm>
#include <unordered_map>

namespace petri::analysis {

namespace {

struct MarkingHash {
  size_t operator()(const std::vector<uint64_t>& m) const {
    uint64_t h = 0x9e3779b97f4a7c15ULL;
    for (uint64_t v : m) h = (h ^ v) * 0x100000001b3ULL + (h >> 29);
    return static_cast<size_t>(h);
  }
};

struct Node {
  std::vector<uint64_t> m;
  uint32_t parent;
  uint32_t via;
};

std::vector<uint32_t> path(const std::vector<Node>& nodes, uint32_t from, uint32_t to) {
  std::vector<uint32_t> p;
  for (uint32_t v = to; v != from && nodes[v].parent != UINT32_MAX; v = nodes[v].parent) p.push_back(nodes[v].via);
  std::reverse(p.begin(), p.end());
  return p;
}

}  // namespace

CoverabilityResult coverabilityGraph(const DenseNet& net, const FiringProgram& program,
                                     const CoverabilityOptions& options) {
  CoverabilityResult r;
  const size_t places = program.places();
  const size_t words = program.enabledWords();
  r.unbounded.assign(places, false);
  r.bounds.assign(places, uint64_t{0});
  r.fired.assign(words, 0);
  std::vector<Node> nodes;
  std::unordered_map<std::vector<uint64_t>, uint32_t, MarkingHash> index;
  nodes.push_back({net.initialMarking(), UINT32_MAX, 0});
  index.emplace(nodes[0].m, 0);
  std::vector<uint64_t> bits(words), next(places);
  bool firstOmega = true;
  for (uint32_t v = 0; v < nodes.size(); ++v) {
    if (options.cancel && options.cancel->load(std::memory_order_relaxed)) {
      r.stop = CoverabilityResult::Stop::Cancelled;
      r.nodes = nodes.size();
      return r;
    }
    const std::vector<uint64_t> m = nodes[v].m;
    for (size_t p = 0; p < places; ++p) {
      if (m[p] == kOmega)
        r.unbounded[p] = true;
      else if (r.bounds[p])
        r.bounds[p] = std::max(*r.bounds[p], m[p]);
    }
    program.enabledSet(m.data(), bits.data());
    program.fireable(bits.data());
    bool any = false;
    for (uint64_t b : bits) any |= b != 0;
    if (!any && !r.deadlock) {
      r.deadlock = true;
      r.deadlockPathExact = std::none_of(m.begin(), m.end(), [](uint64_t x) { return x == kOmega; });
      r.deadlockPath = path(nodes, UINT32_MAX, v);
    }
    bool overflow = false;
    forEachBit(bits.data(), words, [&](uint32_t t) {
      if (overflow) return;
      r.fired[t / 64] |= uint64_t{1} << (t % 64);
      ++r.edges;
      next = m;
      for (const Delta* d = program.deltaBegin(t); d != program.deltaEnd(t); ++d) {
        uint64_t& x = next[d->place];
        if (x == kOmega) continue;
        if (d->change > 0 && x >= kOmega - static_cast<uint64_t>(d->change)) {
          overflow = true;
          return;
        }
        x += static_cast<uint64_t>(d->change);
      }
      // Accelerate against every ancestor the new marking strictly covers.
      for (uint32_t a = v; a != UINT32_MAX; a = nodes[a].parent) {
        const std::vector<uint64_t>& am = nodes[a].m;
        bool covers = true, strict = false;
        for (size_t p = 0; p < places && covers; ++p) {
          covers = next[p] >= am[p];
          strict = strict || next[p] > am[p];
        }
        if (!covers || !strict) continue;
        std::vector<uint32_t> raised;
        for (size_t p = 0; p < places; ++p)
          if (next[p] > am[p] && next[p] != kOmega) {
            next[p] = kOmega;
            raised.push_back(static_cast<uint32_t>(p));
          }
        if (firstOmega && !raised.empty()) {
          firstOmega = false;
          r.prefix = path(nodes, UINT32_MAX, a);
          r.pump = path(nodes, a, v);
          r.pump.push_back(t);
          r.pumped = raised;
        }
      }
      const auto [it, added] = index.emplace(next, static_cast<uint32_t>(nodes.size()));
      if (added) nodes.push_back({next, v, t});
    });
    if (overflow || nodes.size() > options.maxNodes) {
      r.stop = overflow ? CoverabilityResult::Stop::Overflow : CoverabilityResult::Stop::NodeLimit;
      r.nodes = nodes.size();
      return r;
    }
  }
  r.nodes = nodes.size();
  for (size_t p = 0; p < places; ++p)
    if (r.unbounded[p]) r.bounds[p].reset();
  r.complete = true;
  return r;
}

}  // namespace petri::analysis
