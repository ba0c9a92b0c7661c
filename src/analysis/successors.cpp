#include "analysis/successors.h"

#include <algorithm>

namespace petri::analysis {

Successors::Successors(const StateStore& store, const FiringProgram& program)
    : store_(store),
      program_(program),
      m_(program.places()),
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

uint64_t Successors::successor(uint64_t i, uint32_t t) {
  copyWords(store_.packed(i), store_.words(), keys_.data());
  uint32_t place = 0;
  program_.firePacked(t, store_.layout(), keys_.data(), place);
  return static_cast<uint64_t>(store_.find(keys_.data(), StateStore::hash(keys_.data(), store_.words())));
}

}  // namespace petri::analysis
