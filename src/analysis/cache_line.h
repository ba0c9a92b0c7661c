#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

// Memory that threads write at once must not share cache lines: a line
// written by two cores moves between them at every write. These give arrays
// that start on a line of their own and end on one.
namespace petri::analysis {

inline constexpr size_t kCacheLine = 64;

template <class T>
struct LineAllocator {
  using value_type = T;
  LineAllocator() = default;
  template <class U>
  LineAllocator(const LineAllocator<U>&) {}
  T* allocate(size_t n) {
    const size_t bytes = (n * sizeof(T) + kCacheLine - 1) / kCacheLine * kCacheLine;
    return static_cast<T*>(::operator new (bytes, std::align_val_t{kCacheLine}));
  }
  void deallocate(T* p, size_t) { ::operator delete (p, std::align_val_t{kCacheLine}); }
  template <class U>
  bool operator==(const LineAllocator<U>&) const {
    return true;
  }
};

// A vector for one thread's scratch: the next thread's scratch never shares
// its first or last line.
template <class T>
using LineVector = std::vector<T, LineAllocator<T>>;

struct LineDeleter {
  void operator()(void* p) const { ::operator delete[](p, std::align_val_t{kCacheLine}); }
};
template <class T>
using LineArray = std::unique_ptr<T[], LineDeleter>;

// An array of n trivial values, uninitialised, on lines of its own.
template <class T>
LineArray<T> makeLineArray(size_t n) {
  const size_t bytes = (n * sizeof(T) + kCacheLine - 1) / kCacheLine * kCacheLine;
  return LineArray<T>(static_cast<T*>(::operator new[](bytes, std::align_val_t{kCacheLine})));
}

}  // namespace petri::analysis
