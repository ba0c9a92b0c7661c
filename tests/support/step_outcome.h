#pragma once

#include <cstdint>
#include <vector>

#include "model/net_store.h"
#include "sim/firing.h"
#include "sim/random_source.h"

namespace petri::test {

// Everything a firing step leaves behind in a store and its random source.
struct StepOutcome {
  std::vector<int> tokens;
  std::vector<int> delayLeft;
  std::vector<bool> enabled;
  std::uint32_t random = 0;
  bool operator==(const StepOutcome&) const = default;
};

inline StepOutcome outcomeOf(const NetStore& s, const RandomSource& random) {
  StepOutcome o;
  for (const Place& p : s.places()) o.tokens.push_back(p.tokens);
  for (const Transition& t : s.transitions()) {
    o.delayLeft.push_back(t.delayLeft);
    o.enabled.push_back(t.enabled);
  }
  o.random = random.state();
  return o;
}

// The numbers of the transitions a step fired, in the order it fired them.
class FiredNumbers : public FiringListener {
 public:
  std::vector<int> numbers;
  void fired(const Transition& t) override { numbers.push_back(t.number); }
};

}  // namespace petri::test
