#pragma once

#include <vector>

#include "model/net_store.h"
#include "support/net_builder.h"

namespace petri::test {

// Nets that every file format must bring back unchanged.
struct RoundTripCase {
  const char* name;
  void (*build)(NetStore&);
};

inline std::vector<RoundTripCase> roundTripNets() {
  return {RoundTripCase{"Example", buildExampleNet},
          RoundTripCase{"Gaps",
                        [](NetStore& s) {
                          addPlace(s, 10, 10, 1);
                          Place* p2 = addPlace(s, 20, 10);
                          addPlace(s, 30, 10, 4);
                          addTransition(s, 40, 40);
                          Transition* t2 = addTransition(s, 50, 40);
                          addTransition(s, 60, 40);
                          s.addInputArc(3, 3, 2);
                          s.addOutputArc(1, 1, 5);
                          s.deletePlace(p2);
                          s.deleteTransition(t2);
                        }},
          RoundTripCase{"NegativeAndZero",
                        [](NetStore& s) {
                          addPlace(s, -10, -20, -5);
                          addPlace(s, 0, 0, 0);
                          addTransition(s, -30, 0, -3, -7);
                          s.addInputArc(1, 1, -2);
                          s.addOutputArc(2, 1, 300);
                        }},
          RoundTripCase{"RussianLabelsWithCommas",
                        [](NetStore& s) {
                          addPlace(s, 400, 400);
                          addTransition(s, 500, 400);
                          s.addLabel(1, 2, "Вход, выход, ещё");
                          s.addLabel(3, 4, ",");
                          s.addLabel(5, 6, "a,5");
                          s.addLabel(7, 8, "");
                          s.addLabel(9, 10, "скобка) и, запятая");
                        }},
          RoundTripCase{"Thousand", [](NetStore& s) {
                          for (int i = 0; i < 1000; ++i) {
                            addPlace(s, i * 3, 10, i % 7);
                            addTransition(s, i * 3, 100, i % 5, i % 3);
                          }
                          for (int i = 1; i <= 1000; ++i) {
                            s.addInputArc(i, (i % 1000) + 1, 1 + i % 4);
                            s.addOutputArc(i, i, 2);
                          }
                        }}};
}

}  // namespace petri::test
