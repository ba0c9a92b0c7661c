#include "analysis/successors.h"

#include <algorithm>

namespace petri::analysis {

Successors::Successors(const StateStore& store, const FiringProgram& program)
    : store_(store),
      program_(program),
      m_(program.places()),
      next_(program.places()),
      keys_(std::max<size_t>(1, program.transitions()) * store.words()),
      hashes_(std::max<size_t>(1, program.transitions())),
      bits_(std::max<size_t>(1, program.enabledWords())),
      via_(std::max<size_t>(1, program.transitions())) {}

const std::vector<uint64_t>& Successors::fireable(uint64_t i) {
  store_.layout().unpack(store_.packed(i), m_.data());
  program_.enabledSet(m_.data(), bits_.data());
  program_.fireable(bits_.data());
  return bits_;
}

bool Successors::next(uint64_t i, uint32_t from, uint32_t& t, uint64_t& j) {
  fireable(i);
  for (size_t w = from / 64; w < bits_.size(); ++w) {
    uint64_t b = bits_[w];
    if (w == from / 64) b &= ~uint64_t{0} << (from % 64);
    if (b == 0) continue;
    t = static_cast<uint32_t>(w * 64 + __builtin_ctzll(b));
    const uint64_t* pk = store_.packed(i);
    std::copy(pk, pk + store_.words(), keys_.begin());
    uint32_t place = 0;
    program_.firePacked(t, store_.layout(), keys_.data(), place);
    j = static_cast<uint64_t>(store_.find(keys_.data(), StateStore::hash(keys_.data(), store_.words())));
    return true;
  }
  return false;
}

}  // namespace petri::analysis
