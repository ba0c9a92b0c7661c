#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace petri::analysis {

// Threads that run one job together: run() gives job(id) to every thread,
// the caller being thread 0, and returns when all have finished it.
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
  std::atomic<unsigned> running_{0};
  bool quit_ = false;
};

}  // namespace petri::analysis
