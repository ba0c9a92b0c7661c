#pragma once

#include <cstdint>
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
  template <class F>
  void forEach(uint64_t i, F&& f) {
    const size_t words = store_.words();
    fireable(i);
    size_t n = 0;
    forEachBit(bits_.data(), bits_.size(), [&](uint32_t t) {
      uint32_t place = 0;
      program_.fire(t, m_.data(), next_.data(), place);
      store_.layout().pack(next_.data(), keys_.data() + n * words);
      hashes_[n] = StateStore::hash(keys_.data() + n * words, words);
      store_.prefetch(hashes_[n]);
      via_[n++] = t;
    });
    for (size_t k = 0; k < n; ++k) f(via_[k], static_cast<uint64_t>(store_.find(keys_.data() + k * words, hashes_[k])));
  }
  // The successor by the first transition t >= from that may fire; false when
  // there is none.
  bool next(uint64_t i, uint32_t from, uint32_t& t, uint64_t& j);
  const std::vector<uint64_t>& marking() const { return m_; }

 private:
  const StateStore& store_;
  const FiringProgram& program_;
  std::vector<uint64_t> m_, next_, keys_, hashes_, bits_;
  std::vector<uint32_t> via_;
};

}  // namespace petri::analysis
