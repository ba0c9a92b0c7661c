#pragma once

namespace petri {

// The highest place or transition number a net may hold: the net file's
// matrices are written in full, so the editor stops numbering here.
inline constexpr int kMaxElementNumber = 1000;

}  // namespace petri
