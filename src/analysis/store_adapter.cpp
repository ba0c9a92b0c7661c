#include "analysis/store_adapter.h"

#include <algorithm>
#include <unordered_map>

#include "model/net_store.h"

namespace petri::analysis {

DenseNet denseNetFromStore(const NetStore& store) {
  DenseNet net;
  std::unordered_map<const Place*, uint32_t> index;
  for (const Place& p : store.places()) {
    const uint64_t tokens = static_cast<uint64_t>(std::max(p.tokens, 0));
    index[&p] = net.addPlace(p.name.empty() ? "P" + std::to_string(p.number) : p.name, tokens);
  }
  for (const Transition& t : store.transitions()) {
    std::vector<PlaceWeight> in, out;
    for (const ArcToPlace& a : arcs(t.inArcs))
      if (a.weight > 0) in.push_back({index.at(a.target), static_cast<uint64_t>(a.weight)});
    for (const ArcToPlace& a : arcs(t.outArcs))
      if (a.weight > 0) out.push_back({index.at(a.target), static_cast<uint64_t>(a.weight)});
    net.addTransition(t.name.empty() ? "t" + std::to_string(t.number) : t.name, std::move(in), std::move(out),
                      t.priority, t.delay);
  }
  return net;
}

}  // namespace petri::analysis
