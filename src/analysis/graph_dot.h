#pragma once

#include <cstdint>
#include <string>

#include "analysis/analysis.h"

namespace petri::analysis {

// The reachability graph of a completely explored net in Graphviz's DOT
// language: states labelled with their markings (places with tokens only),
// edges with transition names, the initial state bold, deadlocks red; state
// i has the id "si" (so an SVG drawing names its group so). Empty
// when the state space is not at hand or has more than maxStates states.
std::string reachabilityDot(const AnalysisReport& r, uint64_t maxStates);

// "P1=1 P3=2", or "0" for the empty marking.
std::string markingText(const AnalysisReport& r, const std::vector<uint64_t>& m);

}  // namespace petri::analysis
