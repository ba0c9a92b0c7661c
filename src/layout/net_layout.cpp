#include "layout/net_layout.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "layout/canvas_fit.h"
#include "layout/graph_layout.h"

namespace petri {

namespace {

// Rows of nodes 60 pixels apart, about twice as wide as high; fitted later.
std::vector<LayoutPoint> grid(size_t n) {
  const auto columns = static_cast<size_t>(std::max(1.0, std::ceil(std::sqrt(static_cast<double>(n) * 2))));
  std::vector<LayoutPoint> points(n);
  for (size_t i = 0; i < n; ++i)
    points[i] = {60.0 * static_cast<double>(i % columns), 60.0 * static_cast<double>(i / columns)};
  return points;
}

}  // namespace

void layOutNet(NetStore& store, bool graphviz) {
  std::vector<bool> isPlace;
  std::unordered_map<const void*, int> index;
  for (const Place& p : store.places()) {
    index[&p] = static_cast<int>(isPlace.size());
    isPlace.push_back(true);
  }
  for (const Transition& t : store.transitions()) {
    index[&t] = static_cast<int>(isPlace.size());
    isPlace.push_back(false);
  }
  if (isPlace.empty()) return;
  std::vector<LayoutPoint> points;
  if (graphviz) {
    std::vector<LayoutEdge> edges;
    for (const Place& p : store.places())
      for (const ArcToTransition& a : arcs(p.outArcs)) edges.push_back({index[&p], index[a.target]});
    for (const Transition& t : store.transitions())
      for (const ArcToPlace& a : arcs(t.outArcs)) edges.push_back({index[&t], index[a.target]});
    points = graphLayout(isPlace, edges);
  }
  if (points.size() != isPlace.size()) points = grid(isPlace.size());
  const std::vector<CanvasPoint> at = fitIntoCanvas(points, isPlace, false);
  size_t i = 0;
  for (Place& p : store.places()) {
    p.x = at[i].x;
    p.y = at[i++].y;
  }
  for (Transition& t : store.transitions()) {
    t.x = at[i].x;
    t.y = at[i++].y;
  }
}

}  // namespace petri
