#include "analysis/state_layout.h"

namespace petri::analysis {

StateLayout::StateLayout(const std::vector<uint32_t>& widths) : widths_(widths) {
  fields_.resize(widths.size());
  uint32_t word = 0, used = 0;
  for (size_t p = 0; p < widths.size(); ++p) {
    const uint32_t w = widths[p];
    if (used + w > 64) {
      ++word;
      used = 0;
    }
    // A zero-width field still needs a valid shift; its mask keeps it empty.
    fields_[p] = {word, w == 0 ? 0 : used, w >= 64 ? ~uint64_t{0} : (uint64_t{1} << w) - 1};
    used += w;
  }
  words_ = word + 1;
  bitsUsed_ = used;
}

}  // namespace petri::analysis
