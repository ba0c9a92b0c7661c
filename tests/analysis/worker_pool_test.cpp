#include "analysis/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace petri::analysis {
namespace {

// Every index of the range is handed out exactly once, whatever the grain,
// the number of threads and the length (also empty and shorter than a grain).
TEST(RangeCursor, HandsOutEveryIndexOnce) {
  const struct {
    unsigned threads;
    uint64_t from, to, grain, minGrain;
  } cases[] = {
      {1, 0, 0, 256, 32},    {1, 0, 1, 256, 32},     {2, 5, 1000, 256, 32}, {4, 0, 100003, 256, 32},
      {4, 17, 65536, 64, 1}, {8, 0, 4096, 4096, 16}, {3, 0, 999, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.threads << " threads, [" << c.from << ", " << c.to << "), grain " << c.grain);
    std::vector<std::atomic<int>> hits(c.to);
    RangeCursor cursor(c.from, c.to, c.threads, c.grain, c.minGrain);
    WorkerPool pool(c.threads);
    pool.run([&](unsigned) {
      for (uint64_t a = 0, b = 0; cursor.next(a, b);) {
        EXPECT_LE(b - a, c.grain);
        for (uint64_t i = a; i < b; ++i) hits[i].fetch_add(1);
      }
    });
    for (uint64_t i = 0; i < c.to; ++i) ASSERT_EQ(hits[i].load(), i >= c.from ? 1 : 0) << "index " << i;
  }
}

// Jobs back to back, each short enough that workers often wake after the
// caller has taken all the work: run returns only when every piece handed
// out is done, and a worker never runs a job that has returned (the sanitizer
// build would see it touch the finished job's variables).
TEST(WorkerPool, ReturnsWhenTheWorkHandedOutIsDone) {
  WorkerPool pool(4);
  for (int round = 0; round < 20000; ++round) {
    const uint64_t n = 1 + round % 700;
    std::atomic<uint64_t> done{0};
    RangeCursor cursor(0, n, pool.size(), 64, 4);
    pool.run([&](unsigned) {
      for (uint64_t a = 0, b = 0; cursor.next(a, b);) done.fetch_add(b - a, std::memory_order_relaxed);
    });
    ASSERT_EQ(done.load(), n) << "round " << round;
  }
}

}  // namespace
}  // namespace petri::analysis
