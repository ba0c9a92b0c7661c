#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "model/net_store.h"

namespace petri::test {

// A random net for comparing firing implementations: priorities, delays and
// running countdowns, gaps in the numbering, transitions that no draw can
// reach (numbered 0, below 0, above the counter, or twice), negative and
// huge tokens, weights and delays. The same seed builds the same net.
inline void buildRandomNet(NetStore& s, std::uint32_t seed) {
  std::mt19937 rng(seed);
  const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const auto chance = [&pick](int percent) { return pick(1, 100) <= percent; };
  // Mostly small values, sometimes the edges of the 32-bit range.
  const auto value = [&](int lo, int hi, int oddPercent) {
    if (!chance(oddPercent)) return pick(lo, hi);
    static constexpr int kOdd[] = {INT_MIN, INT_MIN + 1, -1000000, -2, -1, 0, 1, 1000000, INT_MAX - 1, INT_MAX};
    return kOdd[pick(0, 9)];
  };

  const int places = pick(1, 12);
  for (int i = 0; i < places; ++i) {
    ++s.placeCount;
    s.appendPlace(i * 40, 0, value(0, 4, 8));
  }
  const int transitions = pick(0, 16);
  const bool handMade = chance(20);
  for (int i = 0; i < transitions; ++i) {
    int priority = chance(25) ? value(-2, 3, 20) : 0;
    int delay = chance(25) ? value(-2, 3, 15) : 0;
    ++s.transitionCount;
    if (handMade && chance(25)) {
      // A number out of order: 0, negative, a repeat, or far ahead.
      const int saved = s.transitionCount;
      const int choices[] = {0, -pick(1, 5), pick(1, saved), saved + pick(1, 6)};
      s.transitionCount = choices[pick(0, 3)];
      s.appendTransition(i * 40, 100, priority, delay);
      s.transitionCount = saved;
    } else {
      s.appendTransition(i * 40, 100, priority, delay);
    }
  }
  std::vector<Place*> ps;
  for (Place& p : s.places()) ps.push_back(&p);
  std::vector<Transition*> ts;
  for (Transition& t : s.transitions()) ts.push_back(&t);
  // At most one arc each way between a place and a transition, as the
  // editor and the file reader make them.
  for (Transition* t : ts) {
    std::shuffle(ps.begin(), ps.end(), rng);
    const int in = std::min(pick(0, 3), places);
    for (int k = 0; k < in; ++k) s.pushInputArc(ps[static_cast<size_t>(k)], t, value(1, 3, 8));
    std::shuffle(ps.begin(), ps.end(), rng);
    const int out = std::min(pick(0, 3), places);
    for (int k = 0; k < out; ++k) s.pushOutputArc(t, ps[static_cast<size_t>(k)], value(1, 3, 8));
    if (t->delay != 0 && chance(20)) t->delayLeft = value(0, 3, 20);  // a countdown under way
    t->enabled = chance(50);
  }
  // Gaps: some transitions deleted, and sometimes a counter beyond the last.
  for (int k = pick(0, 2); k > 0 && !ts.empty(); --k) {
    const size_t at = static_cast<size_t>(pick(0, static_cast<int>(ts.size()) - 1));
    s.deleteTransition(ts[at]);
    ts.erase(ts.begin() + static_cast<std::ptrdiff_t>(at));
  }
  if (chance(15)) s.transitionCount += pick(1, 20);
  if (chance(12)) s.transitionCount += pick(60, 150);  // beyond one word of marks
  if (handMade && chance(10)) s.transitionCount = pick(-2, 2);
}

}  // namespace petri::test
