#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace petri::analysis {

// Threads that run one job together: run() gives job(id) to the caller
// (thread 0) and to each worker that starts on it before the caller has
// finished its own call, and returns when those have finished theirs. A
// worker that the scheduler wakes late (the machine is busy) does not hold
// up the job: it finds the job closed and skips it. So a job shares its work
// out through a cursor (see RangeCursor), never by thread number.
class WorkerPool {
 public:
  explicit WorkerPool(unsigned threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  unsigned size() const { return static_cast<unsigned>(threads_.size()) + 1; }
  void run(const std::function<void(unsigned)>& job);

 private:
  void loop(unsigned id);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  const std::function<void(unsigned)>* job_ = nullptr;
  std::atomic<unsigned long> generation_{0};
  bool open_ = false;                 // workers may still join the job
  std::atomic<unsigned> running_{0};  // workers that joined and are not done
  bool quit_ = false;
};

// Hands out pieces of the indices [from, to) to the threads of a job: whole
// grains while much is left, then smaller pieces, down to minGrain, so that the
// threads run out of work at about the same time (the job ends only when the
// last piece is done).
class RangeCursor {
 public:
  RangeCursor(uint64_t from, uint64_t to, unsigned threads, uint64_t grain, uint64_t minGrain)
      : next_(from), to_(to), spread_(8 * uint64_t{threads}), grain_(grain), minGrain_(minGrain) {}

  bool next(uint64_t& a, uint64_t& b) {
    const uint64_t seen = next_.load(std::memory_order_relaxed);
    const uint64_t left = to_ > seen ? to_ - seen : 0;
    const uint64_t piece = std::max(minGrain_, std::min(grain_, left / spread_));
    a = next_.fetch_add(piece, std::memory_order_relaxed);
    if (a >= to_) return false;
    b = std::min(to_, a + piece);
    return true;
  }

 private:
  alignas(64) std::atomic<uint64_t> next_;  // on a line of its own: all threads take from it
  alignas(64) const uint64_t to_;
  const uint64_t spread_, grain_, minGrain_;
};

}  // namespace petri::analysis
