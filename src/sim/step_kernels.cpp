#include "sim/step_kernels.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SETI_STEP_AVX2 1
#endif

namespace petri {

namespace {

constexpr std::uint32_t kBias = 0x80000000u;

inline bool hits(std::uint32_t state, const DrawInterval& interval) {
  return interval.width > static_cast<std::int32_t>(state - interval.from);
}

constexpr std::int32_t kNeverHit = INT32_MIN;

std::uint32_t drawEachPortable(std::uint32_t s, DrawInterval* intervals, std::size_t count, std::uint32_t* hitOrder) {
  std::size_t found = 0;
  for (;;) {
    s = s * kDrawMultiplier + 1u;
    for (std::size_t i = 0; i < count; ++i) {
      if (!hits(s, intervals[i])) continue;
      hitOrder[found++] = static_cast<std::uint32_t>(i);
      if (found == count) return s;
      intervals[i].width = kNeverHit;
      break;  // the intervals do not overlap
    }
  }
}

#ifdef SETI_STEP_AVX2

// Draws compared per look.
constexpr int kSkipGroup = 16;
constexpr DrawJumps<kSkipGroup> kGroupJumps;

// The states of 16 draws in two registers, each advanced by 16 draws per
// look; the state before them follows in a scalar register. A look that
// finds draws in the intervals takes the first, spends its interval and
// looks at the same draws after it again. Compiled for each count of
// intervals up to kMostFixed (their bounds then stay in registers), and for
// any count up to kMostIntervals.
constexpr std::size_t kMostFixed = 8;

template <std::size_t kFixed>
[[gnu::target("avx2")]] std::uint32_t drawEachAvx2(std::uint32_t s, DrawInterval* intervals, std::size_t count,
                                                   std::uint32_t* hitOrder) {
  static_assert(kSkipGroup == 16);
  if constexpr (kFixed != 0) count = kFixed;
  constexpr std::size_t kSlots = kFixed != 0 ? kFixed : kMostIntervals;
  __m256i from[kSlots];
  __m256i width[kSlots];
#pragma GCC unroll 8
  for (std::size_t i = 0; i < count; ++i) {
    from[i] = _mm256_set1_epi32(static_cast<int>(intervals[i].from));
    width[i] = _mm256_set1_epi32(intervals[i].width);
  }
  const __m256i never = _mm256_set1_epi32(kNeverHit);
  const __m256i start = _mm256_set1_epi32(static_cast<int>(s));
  __m256i low = _mm256_add_epi32(
      _mm256_mullo_epi32(start, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&kGroupJumps.a[1]))),
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&kGroupJumps.c[1])));
  __m256i high = _mm256_add_epi32(
      _mm256_mullo_epi32(start, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&kGroupJumps.a[9]))),
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&kGroupJumps.c[9])));
  const __m256i a = _mm256_set1_epi32(static_cast<int>(kGroupJumps.a[kSkipGroup]));
  const __m256i c = _mm256_set1_epi32(static_cast<int>(kGroupJumps.c[kSkipGroup]));
  unsigned open = 0xffffu;  // the draws of the group not yet taken
  std::size_t found = 0;
  for (;;) {
    __m256i hitLow = _mm256_setzero_si256();
    __m256i hitHigh = _mm256_setzero_si256();
#pragma GCC unroll 8
    for (std::size_t i = 0; i < count; ++i) {
      hitLow = _mm256_or_si256(hitLow, _mm256_cmpgt_epi32(width[i], _mm256_sub_epi32(low, from[i])));
      hitHigh = _mm256_or_si256(hitHigh, _mm256_cmpgt_epi32(width[i], _mm256_sub_epi32(high, from[i])));
    }
    const unsigned lanes = (static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(hitLow))) |
                            static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(hitHigh))) << 8) &
                           open;
    if (lanes == 0) {
      s = kGroupJumps.a[kSkipGroup] * s + kGroupJumps.c[kSkipGroup];
      low = _mm256_add_epi32(_mm256_mullo_epi32(low, a), c);
      high = _mm256_add_epi32(_mm256_mullo_epi32(high, a), c);
      open = 0xffffu;
      continue;
    }
    const auto j = static_cast<unsigned>(__builtin_ctz(lanes));
    const std::uint32_t state = kGroupJumps.a[j + 1] * s + kGroupJumps.c[j + 1];
    std::uint32_t hit = 0;
    for (std::size_t i = 0; i < count; ++i) hit += hits(state, intervals[i]) ? static_cast<std::uint32_t>(i) : 0u;
    hitOrder[found++] = hit;
    if (found == count) return state;
    intervals[hit].width = kNeverHit;
#pragma GCC unroll 8
    for (std::size_t i = 0; i < count; ++i) {
      const __m256i spent = _mm256_set1_epi32(-static_cast<int>(i == hit));
      width[i] = _mm256_or_si256(_mm256_andnot_si256(spent, width[i]), _mm256_and_si256(spent, never));
    }
    open = (0xfffeu << j) & 0xffffu;
  }
}

template <std::size_t... kCounts>
constexpr auto makeDrawEachAvx2(std::index_sequence<kCounts...>) {
  return std::array<std::uint32_t (*)(std::uint32_t, DrawInterval*, std::size_t, std::uint32_t*), sizeof...(kCounts)>{
      &drawEachAvx2<kCounts>...};
}
// By count of intervals; 0 for any count.
constexpr auto kDrawEachAvx2 = makeDrawEachAvx2(std::make_index_sequence<kMostFixed + 1>());

// For each mask of four lanes, the lanes set, first to last (the rest 0),
// and how many.
struct Compress {
  std::array<std::array<std::uint32_t, 4>, 16> lanes{};
  std::array<std::uint8_t, 16> count{};
};
constexpr Compress makeCompress() {
  Compress c;
  for (std::uint32_t m = 0; m < 16; ++m)
    for (std::uint32_t j = 0; j < 4; ++j)
      if ((m >> j) & 1u) c.lanes[m][c.count[m]++] = j;
  return c;
}
constexpr Compress kCompress = makeCompress();

[[gnu::target("avx2")]] std::size_t markWhereMetAvx2(const std::uint64_t* needs, std::size_t count, std::uint64_t met,
                                                     std::uint32_t* marked) {
  const __m256i metBits = _mm256_set1_epi64x(static_cast<long long>(met));
  const __m256i zero = _mm256_setzero_si256();
  const __m128i four = _mm_set1_epi32(4);
  __m128i first = _mm_setzero_si128();
  std::size_t found = 0;
  std::size_t t = 0;
  for (; t + 4 <= count; t += 4) {
    const __m256i unmet = _mm256_andnot_si256(metBits, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(needs + t)));
    const auto m = static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(unmet, zero))));
    const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kCompress.lanes[m].data()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(marked + found), _mm_add_epi32(first, lanes));
    found += kCompress.count[m];
    first = _mm_add_epi32(first, four);
  }
  for (; t < count; ++t) {
    marked[found] = static_cast<std::uint32_t>(t);
    found += (needs[t] & ~met) == 0;
  }
  return found;
}

bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

}  // namespace

DrawInterval drawIntervalOf(std::uint32_t m, std::uint32_t n) {
  assert(n >= 2 && m < n);
  const auto first = [n](std::uint64_t k) { return ((k << 32) + n - 1) / n; };  // the least s drawing k
  const std::uint64_t from = first(m);
  const std::uint64_t width = first(m + 1) - from;
  return {static_cast<std::uint32_t>(from) ^ kBias,
          static_cast<std::int32_t>(static_cast<std::uint32_t>(width) ^ kBias)};
}

std::uint32_t drawEach(std::uint32_t s, DrawInterval* intervals, std::size_t count, std::uint32_t* hitOrder,
                       StepKernel kernel) {
  assert(count > 0);
#ifdef SETI_STEP_AVX2
  if (kernel == StepKernel::Best && count <= kMostIntervals && hasAvx2())
    return kDrawEachAvx2[count <= kMostFixed ? count : 0](s, intervals, count, hitOrder);
#endif
  (void)kernel;
  return drawEachPortable(s, intervals, count, hitOrder);
}

std::size_t markWhereMet(const std::uint64_t* needs, std::size_t count, std::uint64_t met, std::uint32_t* marked,
                         StepKernel kernel) {
#ifdef SETI_STEP_AVX2
  if (kernel == StepKernel::Best && hasAvx2()) return markWhereMetAvx2(needs, count, met, marked);
#endif
  (void)kernel;
  std::size_t found = 0;
  for (std::size_t t = 0; t < count; ++t) {
    marked[found] = static_cast<std::uint32_t>(t);
    found += (needs[t] & ~met) == 0;
  }
  return found;
}

}  // namespace petri
