#pragma once

#include <vector>

// Positions for a net's nodes where the file gave none, from Graphviz.
namespace petri {

struct LayoutEdge {
  int from = 0;  // node indices
  int to = 0;
};

struct LayoutPoint {
  double x = 0;
  double y = 0;  // grows downwards, like the canvas
};

// Beyond this many nodes or arcs the layered layout (Graphviz dot) grows too
// slow and too wide, and the force-directed one (sfdp) takes over: dot's
// crossing reduction costs about the square of the arcs (a dense net of 170
// nodes and 820 arcs takes a third of a second, 300 nodes with 600 arcs more
// than one), sfdp lays out 500 nodes in a tenth of a second.
inline constexpr int kLayeredNodeLimit = 300;
inline constexpr int kLayeredArcLimit = 300;

// Lays out nodes 0..kinds.size()-1 (kinds[i]: true for a place, false for a
// transition) joined by the edges, left to right. The points are in canvas
// pixels before fitting; empty when Graphviz fails.
std::vector<LayoutPoint> graphLayout(const std::vector<bool>& isPlace, const std::vector<LayoutEdge>& edges);

}  // namespace petri
