#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "analysis/firing_program.h"
#include "analysis/state_store.h"

namespace petri::analysis {

// The successors of a stored marking, generated again from the net instead of
// being kept: an edge list would take more memory than the markings.
class Successors {
 public:
  Successors(const StateStore& store, const FiringProgram& program);

  // The transitions that may fire in marking i, as a bitset.
  const std::vector<uint64_t>& fireable(uint64_t i);
  // Calls f(t, j) for each transition t that may fire in marking i, j the
  // index of the marking it leads to. Lookups are prefetched together.
  // Lookups are prefetched together; f may return false to stop.
  template <class F>
  void forEach(uint64_t i, F&& f) {
    const size_t words = store_.words();
    fireable(i);
    const uint64_t* pk = store_.packed(i);
    size_t n = 0;
    forEachBit(bits_.data(), bits_.size(), [&](uint32_t t) {
      uint64_t* key = keys_.data() + n * words;
      copyWords(pk, words, key);
      uint32_t place = 0;
      program_.firePacked(t, store_.layout(), key, place);
      hashes_[n] = StateStore::hash(key, words);
      store_.prefetch(hashes_[n]);
      via_[n++] = t;
    });
    for (size_t k = 0; k < n; ++k)
      if (!call(f, via_[k], static_cast<uint64_t>(store_.find(keys_.data() + k * words, hashes_[k])))) return;
  }
  // The marking that firing t (which may fire there) leads to from marking i.
  uint64_t successor(uint64_t i, uint32_t t);

 private:
  template <class F>
  static bool call(F& f, uint32_t t, uint64_t j) {
    if constexpr (std::is_same_v<decltype(f(t, j)), bool>)
      return f(t, j);
    else
      return f(t, j), true;
  }

  const StateStore& store_;
  const FiringProgram& program_;
  std::vector<uint64_t> m_, keys_, hashes_, bits_;
  std::vector<uint32_t> via_;
};

}  // namespace petri::analysis
