#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/state_layout.h"

// The set of packed markings found so far, each with its index (the order of
// discovery), its parent and the transition that led to it. Markings live in
// fixed-size chunks that never move, so several threads can add markings while
// others read; the index of open addressing holds only (hash tag, index) words.
namespace petri::analysis {

inline constexpr uint32_t kNoParent = UINT32_MAX;

class StateStore {
 public:
  static constexpr uint32_t kChunkBits = 16;
  static constexpr uint32_t kChunkStates = 1u << kChunkBits;
  // Indices are 32-bit; the last few values mark empty and busy slots.
  static constexpr uint64_t kMaxStates = UINT32_MAX - 2;

  StateStore(const StateLayout& layout, size_t enabledWords);
  ~StateStore();
  StateStore(const StateStore&) = delete;
  StateStore& operator=(const StateStore&) = delete;

  const StateLayout& layout() const { return layout_; }
  size_t words() const { return words_; }
  size_t enabledWords() const { return enabledWords_; }
  uint64_t size() const { return count_.load(std::memory_order_acquire); }

  const uint64_t* packed(uint64_t i) const { return chunk(i)->words.get() + (i & (kChunkStates - 1)) * words_; }
  uint32_t parent(uint64_t i) const { return chunk(i)->parent[i & (kChunkStates - 1)]; }
  uint32_t via(uint64_t i) const { return chunk(i)->via[i & (kChunkStates - 1)]; }
  // The enabled transitions of a marking not yet expanded (released with
  // releaseEnabledBefore).
  uint64_t* enabled(uint64_t i) const { return chunk(i)->enabled.get() + (i & (kChunkStates - 1)) * enabledWords_; }

  static uint64_t hash(const uint64_t* key, size_t words) {
    uint64_t h = 0x9e3779b97f4a7c15ULL;
    for (size_t i = 0; i < words; ++i) {
      h = (h ^ key[i]) * 0xff51afd7ed558ccdULL;
      h ^= h >> 32;
    }
    h *= 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 29);
  }
  static bool same(const uint64_t* a, const uint64_t* b, size_t words) {
    for (size_t i = 0; i < words; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

  struct Found {
    uint64_t index;
    bool added;
  };
  // Finds the packed marking or adds it with its parent and transition
  // (written before other threads can see the marking; its enabled set is the
  // caller's to fill before the marking is expanded). Safe to call from
  // several threads while the table has room (see reserve).
  Found insert(const uint64_t* key, uint64_t hash, uint32_t parent, uint32_t via);
  // Index of a packed marking, or -1.
  int64_t find(const uint64_t* key, uint64_t hash) const;
  void prefetch(uint64_t hash) const { __builtin_prefetch(&slots_[slotOf(hash)]); }

  // Grows the table so that `more` insertions keep its load under 7/8. Not
  // concurrent with insert.
  void reserve(uint64_t more);
  // Frees the enabled sets of the chunks wholly before index i.
  void releaseEnabledBefore(uint64_t i);
  uint64_t enabledReleasedBefore() const { return releasedBefore_; }
  // Drops the index of open addressing (lookups then fail) to make room.
  void dropTable();
  bool hasTable() const { return capacity_ != 0; }

  size_t memoryBytes() const;
  // Bytes that `reserve(more)` would add.
  size_t reserveCost(uint64_t more) const;

 private:
  struct Chunk {
    std::unique_ptr<uint64_t[]> words;
    std::unique_ptr<uint32_t[]> parent;
    std::unique_ptr<uint32_t[]> via;
    std::unique_ptr<uint64_t[]> enabled;
  };
  Chunk* chunk(uint64_t i) const { return dir_[i >> kChunkBits].load(std::memory_order_acquire); }
  Chunk* chunkForWrite(uint64_t i);
  size_t slotOf(uint64_t hash) const { return static_cast<size_t>((hash >> 32) >> (32 - bits_)); }
  uint64_t capacityFor(uint64_t states) const;

  StateLayout layout_;
  size_t words_;
  size_t enabledWords_;
  std::atomic<uint64_t> count_{0};
  std::unique_ptr<std::atomic<Chunk*>[]> dir_;
  std::atomic<size_t> chunkBytes_{0};
  std::unique_ptr<std::atomic<uint64_t>[]> slots_;
  uint64_t capacity_ = 0;
  uint32_t bits_ = 0;
  uint64_t releasedBefore_ = 0;
};

}  // namespace petri::analysis
