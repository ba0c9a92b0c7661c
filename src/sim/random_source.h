#pragma once

#include <cstdint>

namespace petri {

// The program's one pseudo-random generator: a 32-bit linear congruential
// generator. The editor's starts from 0 and is never reseeded, so every run
// of the program replays the same draws; the companion may start it elsewhere.
class RandomSource {
 public:
  explicit RandomSource(std::uint32_t state = 0) : state_(state) {}

  // A number from 0 to n - 1, for n of 1 or more.
  std::int32_t nextInt(std::int32_t n) {
    state_ = state_ * 134775813u + 1u;
    return static_cast<std::int32_t>((std::uint64_t{state_} * static_cast<std::uint32_t>(n)) >> 32);
  }
  std::uint32_t state() const { return state_; }
  // Back to a state it has been in, so that the draws from there repeat.
  void setState(std::uint32_t state) { state_ = state; }

 private:
  std::uint32_t state_ = 0;
};

}  // namespace petri
