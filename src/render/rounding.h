#pragma once

#include <cmath>

namespace petri {

// Nearest integer, an exact half to the even neighbour.
inline int RoundHalfEven(double v) {
  double r = std::round(v);
  if (std::fabs(v - std::trunc(v)) == 0.5) r = 2.0 * std::round(v / 2.0);
  return static_cast<int>(r);
}

}  // namespace petri
