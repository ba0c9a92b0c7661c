#pragma once

#include <string>
#include <vector>

#include "analysis/dense_net.h"

// Small nets written as text for the tests: "P1=1 P2 P3=2" gives places with
// their tokens, each transition "name: in -> out" with "2*P1" for weights,
// "@3" for a priority and "~4" for a delay.
namespace petri::analysis::test {

DenseNet makeNet(const std::string& places, const std::vector<std::string>& transitions);

// The transitions named, by index, in the net's order of names.
std::vector<std::string> transitionNames(const DenseNet& net, const std::vector<uint32_t>& ids);
std::vector<std::string> placeNames(const DenseNet& net, const std::vector<uint32_t>& ids);

}  // namespace petri::analysis::test
