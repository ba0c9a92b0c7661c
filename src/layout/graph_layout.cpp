#include "layout/graph_layout.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

namespace petri {

namespace {

// One Graphviz context for the process: creating one reads the plugin
// configuration again each time (and Graphviz 2.42 leaks a part of it), and
// Graphviz is not reentrant, so layouts take turns.
GVC_t* context() {
  static GVC_t* const context = gvContext();
  return context;
}

std::mutex& contextMutex() {
  static std::mutex m;
  return m;
}

struct GraphDeleter {
  void operator()(Agraph_t* g) const { agclose(g); }
};

// Graphviz takes attribute names and values as mutable C strings.
char* text(const char* s) { return const_cast<char*>(s); }

}  // namespace

std::vector<LayoutPoint> graphLayout(const std::vector<bool>& isPlace, const std::vector<LayoutEdge>& edges) {
  const int n = static_cast<int>(isPlace.size());
  if (n == 0) return {};
  const std::lock_guard<std::mutex> lock(contextMutex());
  // Graphviz reports problems on stderr; the caller falls back on its own.
  agseterr(AGMAX);
  GVC_t* const gvc = context();
  if (gvc == nullptr) return {};
  std::unique_ptr<Agraph_t, GraphDeleter> g(agopen(text("net"), Agdirected, nullptr));
  if (!g) return {};
  const bool layered = n <= kLayeredNodeLimit && static_cast<int>(edges.size()) <= kLayeredArcLimit;
  agattr(g.get(), AGRAPH, text("rankdir"), text("LR"));
  agattr(g.get(), AGRAPH, text("nodesep"), text("0.3"));
  agattr(g.get(), AGRAPH, text("ranksep"), text("0.6"));
  agattr(g.get(), AGRAPH, text("overlap"), text("prism"));
  // Stretched to the canvas's room (1130 by 615 pixels, in inches): a long
  // layered chain then uses the height too instead of shrinking to a line.
  agattr(g.get(), AGRAPH, text("size"), text("11.7,6.4!"));
  agattr(g.get(), AGRAPH, text("ratio"), text("fill"));
  // A fixed seed for sfdp's start: the same net gets the same picture every
  // time it is opened (or reloaded).
  agattr(g.get(), AGRAPH, text("start"), text("1"));
  // The canvas draws arcs as straight lines, so no edge routing; crossing
  // reduction and ranking dominate the rest, and fewer passes give almost
  // the same picture in a tenth of the time.
  agattr(g.get(), AGRAPH, text("splines"), text("false"));
  agattr(g.get(), AGRAPH, text("mclimit"), text("0.1"));
  agattr(g.get(), AGRAPH, text("nslimit"), text("0.5"));
  agattr(g.get(), AGRAPH, text("nslimit1"), text("0.5"));
  Agsym_t* shape = agattr(g.get(), AGNODE, text("shape"), text("circle"));
  Agsym_t* width = agattr(g.get(), AGNODE, text("width"), text("0.56"));
  agattr(g.get(), AGNODE, text("height"), text("0.56"));
  agattr(g.get(), AGNODE, text("fixedsize"), text("true"));
  agattr(g.get(), AGNODE, text("label"), text(""));
  agattr(g.get(), AGEDGE, text("arrowhead"), text("none"));

  std::vector<Agnode_t*> nodes(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const std::string name = std::to_string(i);
    nodes[static_cast<size_t>(i)] = agnode(g.get(), const_cast<char*>(name.c_str()), 1);
    if (!isPlace[static_cast<size_t>(i)]) {
      agxset(nodes[static_cast<size_t>(i)], shape, text("box"));
      agxset(nodes[static_cast<size_t>(i)], width, text("0.2"));
    }
  }
  for (const LayoutEdge& e : edges) {
    if (e.from < 0 || e.from >= n || e.to < 0 || e.to >= n) continue;
    agedge(g.get(), nodes[static_cast<size_t>(e.from)], nodes[static_cast<size_t>(e.to)], nullptr, 1);
  }
  // sfdp and its overlap removal draw from the C library's generators.
  srand48(1);
  std::srand(1);
  if (gvLayout(gvc, g.get(), layered ? "dot" : "sfdp") != 0) return {};
  std::vector<LayoutPoint> points(static_cast<size_t>(n));
  // Graphviz works in points with y growing upwards; the canvas in pixels
  // with y growing downwards.
  constexpr double kPixelsPerPoint = 96.0 / 72.0;
  for (int i = 0; i < n; ++i) {
    const pointf c = ND_coord(nodes[static_cast<size_t>(i)]);
    points[static_cast<size_t>(i)] = {c.x * kPixelsPerPoint, -c.y * kPixelsPerPoint};
  }
  gvFreeLayout(gvc, g.get());
  return points;
}

}  // namespace petri
