#include "analysis/worker_pool.h"

#include <chrono>

namespace petri::analysis {

namespace {

// Batches follow each other within microseconds; a thread that went to sleep
// between them would wake only when the scheduler gets to it. So a thread
// first watches for the next job a short while, then sleeps.
constexpr auto kSpin = std::chrono::microseconds(200);

inline void relax() {
#if defined(__x86_64__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

WorkerPool::WorkerPool(unsigned threads) {
  for (unsigned i = 1; i < threads; ++i) threads_.emplace_back([this, i] { loop(i); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    generation_.fetch_add(1);
  }
  start_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::run(const std::function<void(unsigned)>& job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = &job;
    open_ = true;
    running_.store(0);
    generation_.fetch_add(1, std::memory_order_release);
  }
  start_.notify_all();
  job(0);
  {
    // The work is all handed out: only the workers already on it are waited for.
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
  }
  const auto until = std::chrono::steady_clock::now() + kSpin;
  while (running_.load(std::memory_order_acquire) != 0 && std::chrono::steady_clock::now() < until) relax();
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return running_.load() == 0; });
  job_ = nullptr;
}

void WorkerPool::loop(unsigned id) {
  unsigned long seen = 0;
  for (;;) {
    const auto until = std::chrono::steady_clock::now() + kSpin;
    while (generation_.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < until) relax();
    const std::function<void(unsigned)>* job = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      start_.wait(lock, [&] { return quit_ || generation_.load() != seen; });
      if (quit_) return;
      seen = generation_.load();
      if (!open_) continue;  // woken too late: the job is done without this thread
      running_.fetch_add(1);
      job = job_;
    }
    (*job)(id);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      running_.fetch_sub(1);
    }
    done_.notify_one();
  }
}

}  // namespace petri::analysis
