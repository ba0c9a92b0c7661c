#include "sim/step_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "sim/random_source.h"

namespace petri {
namespace {

// The number a state draws from n, as the random source computes it.
std::uint32_t drawn(std::uint32_t state, std::uint32_t n) {
  return static_cast<std::uint32_t>((std::uint64_t{state} * n) >> 32);
}

TEST(StepKernels, DrawIntervalHoldsExactlyTheStatesDrawingItsNumber) {
  for (const std::uint32_t n : {2u, 3u, 65u, 120u, 1000u, 65536u, 1000003u, 0x7fffffffu}) {
    for (const std::uint32_t m : {0u, 1u, n / 2, n - 2, n - 1}) {
      const DrawInterval interval = drawIntervalOf(m, n);
      const std::uint32_t first = interval.from ^ 0x80000000u;
      const std::uint32_t count = static_cast<std::uint32_t>(interval.width) ^ 0x80000000u;
      const std::string what = std::to_string(m) + " of " + std::to_string(n);
      ASSERT_GT(count, 0u) << what;
      EXPECT_EQ(drawn(first, n), m) << what;
      EXPECT_EQ(drawn(first + count - 1, n), m) << what;
      if (m > 0) {
        EXPECT_EQ(drawn(first - 1, n), m - 1) << what;
      }
      if (m + 1 < n) {
        EXPECT_EQ(drawn(first + count, n), m + 1) << what;
      } else {
        EXPECT_EQ(first + count, 0u) << what;  // up to the last state
      }
    }
  }
}

// Draws one at a time from s until each of `numbers` has been drawn: the
// positions in `numbers` in the order first drawn, and the state then.
struct EachDrawn {
  std::vector<std::uint32_t> order;
  std::uint32_t state;
  bool operator==(const EachDrawn&) const = default;
};

EachDrawn drawOneByOne(std::uint32_t s, std::uint32_t n, const std::vector<std::uint32_t>& numbers) {
  RandomSource random(s);
  EachDrawn d;
  while (d.order.size() < numbers.size()) {
    const auto k = static_cast<std::uint32_t>(random.nextInt(static_cast<std::int32_t>(n)));
    const auto at = static_cast<std::uint32_t>(std::find(numbers.begin(), numbers.end(), k) - numbers.begin());
    if (at < numbers.size() && std::find(d.order.begin(), d.order.end(), at) == d.order.end()) d.order.push_back(at);
  }
  d.state = random.state();
  return d;
}

EachDrawn drawEachBy(StepKernel kernel, std::uint32_t s, std::uint32_t n, const std::vector<std::uint32_t>& numbers) {
  std::vector<DrawInterval> intervals;
  for (const std::uint32_t k : numbers) intervals.push_back(drawIntervalOf(k, n));
  EachDrawn d;
  d.order.resize(numbers.size());
  d.state = drawEach(s, intervals.data(), intervals.size(), d.order.data(), kernel);
  return d;
}

TEST(StepKernels, DrawEachFindsTheDrawsAsDrawingOneByOne) {
  std::mt19937 rng(7);
  int compared = 0;
  for (const std::uint32_t n : {65u, 120u, 1000u, 5000u}) {
    for (const std::size_t count : {1, 2, 3, 5, 8, 9, 16, 24, 32, 33}) {
      for (int set = 0; set < 4; ++set) {
        // Scattered numbers, a run of neighbours, or the ends of the range.
        std::vector<std::uint32_t> numbers;
        if (set == 1) {
          for (std::size_t i = 0; i < count; ++i) numbers.push_back((n / 3 + static_cast<std::uint32_t>(i)) % n);
        } else if (set == 2) {
          for (std::size_t i = 0; i < count; ++i)
            numbers.push_back(i % 2 == 0 ? static_cast<std::uint32_t>(i / 2)
                                         : n - 1 - static_cast<std::uint32_t>(i / 2));
        } else {
          while (numbers.size() < count) {
            const std::uint32_t k = std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng);
            if (std::find(numbers.begin(), numbers.end(), k) == numbers.end()) numbers.push_back(k);
          }
        }
        for (int start = 0; start < 20; ++start) {
          const std::uint32_t s = start == 0 ? 0u : static_cast<std::uint32_t>(rng());
          const EachDrawn expected = drawOneByOne(s, n, numbers);
          const std::string what = std::to_string(count) + " of " + std::to_string(n) + " from " + std::to_string(s);
          ASSERT_EQ(drawEachBy(StepKernel::Best, s, n, numbers), expected) << what;
          ASSERT_EQ(drawEachBy(StepKernel::Portable, s, n, numbers), expected) << what;
          ++compared;
        }
      }
    }
  }
  EXPECT_EQ(compared, 4 * 10 * 4 * 20);
}

TEST(StepKernels, MarkWhereMetListsThePermittedInOrder) {
  std::mt19937_64 rng(11);
  for (const std::size_t count : {0, 1, 3, 4, 5, 7, 8, 13, 120, 1000}) {
    for (int round = 0; round < 20; ++round) {
      // Needs of one to three bits out of eight, so that about as many are
      // met as not; the met word sometimes all set or all clear.
      std::vector<std::uint64_t> needs(count);
      for (std::uint64_t& n : needs)
        for (int b = static_cast<int>(rng() % 3); b >= 0; --b) n |= std::uint64_t{1} << (rng() % 8 + (rng() % 2) * 56);
      const std::uint64_t met = round == 0 ? ~std::uint64_t{0} : round == 1 ? 0 : rng();
      std::vector<std::uint32_t> expected;
      for (std::size_t t = 0; t < count; ++t)
        if ((needs[t] & ~met) == 0) expected.push_back(static_cast<std::uint32_t>(t));
      for (const StepKernel kernel : {StepKernel::Best, StepKernel::Portable}) {
        std::vector<std::uint32_t> marked(count + 3, 0xdeadbeef);
        const std::size_t found = markWhereMet(needs.data(), count, met, marked.data(), kernel);
        marked.resize(found);
        EXPECT_EQ(marked, expected) << count << " transitions, round " << round
                                    << (kernel == StepKernel::Portable ? ", portable" : "");
      }
    }
  }
}

}  // namespace
}  // namespace petri
