#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/net_builder.h"

namespace petri::test {

// P1 (100,100) → t1 (200,100) → P2 (300,100) → t2 (400,100) → P3 (500,100)
// with 1, 2 and 3 tokens, an arc of weight 4 from P3 back to t1, and a label
// at (100,50): a row to pick parts of.
inline void buildRow(NetStore& s, const char* label) {
  addPlace(s, 100, 100, 1);
  addTransition(s, 200, 100);
  addPlace(s, 300, 100, 2);
  addTransition(s, 400, 100);
  addPlace(s, 500, 100, 3);
  s.addInputArc(1, 1, 1);
  s.addOutputArc(2, 1, 2);
  s.addInputArc(2, 2, 1);
  s.addOutputArc(3, 2, 1);
  s.addInputArc(3, 1, 4);
  s.addLabel(100, 50, label);
}

// Where every element stands: places, transitions, labels, in list order.
inline std::vector<std::pair<int, int>> positions(const NetStore& s) {
  std::vector<std::pair<int, int>> v;
  for (const Place& p : s.places()) v.emplace_back(p.x, p.y);
  for (const Transition& t : s.transitions()) v.emplace_back(t.x, t.y);
  for (const Label& l : s.labels()) v.emplace_back(l.x, l.y);
  return v;
}

// What a selection's edit left: the counts, the numbers and the positions.
inline void expectNet(const NetStore& s, const NetCounts& counts, const std::vector<int>& expectedPlaces,
                      const std::vector<int>& expectedTransitions,
                      const std::vector<std::pair<int, int>>& expectedPositions) {
  const NetCounts n = countNet(s);
  EXPECT_EQ(n.Places, counts.Places);
  EXPECT_EQ(n.Transitions, counts.Transitions);
  EXPECT_EQ(n.Arcs, counts.Arcs);
  EXPECT_EQ(n.Labels, counts.Labels);
  EXPECT_EQ(placeNumbers(s), expectedPlaces);
  EXPECT_EQ(transitionNumbers(s), expectedTransitions);
  EXPECT_EQ(positions(s), expectedPositions);
}

}  // namespace petri::test
