#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace petri {

// Loops of the compiled step that the processor's vector instructions run
// faster where it has them (AVX2); each also has a portable form, which
// gives the same answers.

// Skipping the draws of a step that cannot hit: once few marks are left, the
// drawn numbers that matter are those of a few intervals of the random
// state (number m is drawn from a state s with s * n / 2^32 = m), so
// comparing the states of many draws at once with those intervals finds the
// next useful draw without taking each draw in turn.

// The generator of the random source, s -> s * kDrawMultiplier + 1 (mod 2^32).
inline constexpr std::uint32_t kDrawMultiplier = 134775813u;

// Its jump-ahead: s_(i+j) = a[j] * s_i + c[j] for j up to kCount, so that
// the states of many draws are computed at once rather than each after the
// one before.
template <int kCount>
struct DrawJumps {
  std::array<std::uint32_t, kCount + 1> a{};
  std::array<std::uint32_t, kCount + 1> c{};
  constexpr DrawJumps() {
    a[0] = 1;
    for (std::size_t k = 1; k <= kCount; ++k) {
      a[k] = a[k - 1] * kDrawMultiplier;
      c[k] = c[k - 1] * kDrawMultiplier + 1u;
    }
  }
};

// The states drawing number m of n, as a comparison of signed numbers:
// s draws m when width > int32(s - from). (Biased by 2^31 so that one
// signed comparison tells whether s - first < count, unsigned.)
struct DrawInterval {
  std::uint32_t from;
  std::int32_t width;
};
DrawInterval drawIntervalOf(std::uint32_t m, std::uint32_t n);

enum class StepKernel { Best, Portable };

// From state s (the last draw's), draws until each of `intervals` (count
// of them, at least one; non-empty, not overlapping) has been drawn from;
// writes their indices to hitOrder in the order first drawn, and returns
// the state of the last of those draws. The generator visits every state,
// so each interval is reached. The intervals are used up (their widths
// spent).
std::uint32_t drawEach(std::uint32_t s, DrawInterval* intervals, std::size_t count, std::uint32_t* hitOrder,
                       StepKernel kernel = StepKernel::Best);

// More intervals than this take the portable loop.
inline constexpr std::size_t kMostIntervals = 32;

// The transitions t < count whose needed conditions are all met,
// (needs[t] & ~met) == 0, written to `marked` in ascending order; returns how
// many. `marked` has room for count + 3.
std::size_t markWhereMet(const std::uint64_t* needs, std::size_t count, std::uint64_t met, std::uint32_t* marked,
                         StepKernel kernel = StepKernel::Best);

}  // namespace petri
