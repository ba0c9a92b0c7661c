#include "analysis/state_store.h"

#include <cstring>

namespace petri::analysis {

namespace {

constexpr uint64_t kBusy = 0xFFFFFFFFu;  // low half of a slot being filled
constexpr size_t kDirSize = (uint64_t{1} << 32) >> StateStore::kChunkBits;

}  // namespace

StateStore::StateStore(const StateLayout& layout, size_t enabledWords)
    : layout_(layout), words_(layout.words()), enabledWords_(enabledWords), dir_(new std::atomic<Chunk*>[kDirSize]) {
  for (size_t i = 0; i < kDirSize; ++i) dir_[i].store(nullptr, std::memory_order_relaxed);
}

StateStore::~StateStore() {
  for (size_t i = 0; i < kDirSize; ++i) delete dir_[i].load(std::memory_order_relaxed);
}

StateStore::Chunk* StateStore::chunkForWrite(uint64_t i) {
  std::atomic<Chunk*>& slot = dir_[i >> kChunkBits];
  Chunk* c = slot.load(std::memory_order_acquire);
  if (c) return c;
  auto fresh = std::make_unique<Chunk>();
  fresh->words.reset(new uint64_t[size_t{kChunkStates} * words_]);
  fresh->parent.reset(new uint32_t[kChunkStates]);
  fresh->via.reset(new uint32_t[kChunkStates]);
  if (enabledWords_) fresh->enabled.reset(new uint64_t[size_t{kChunkStates} * enabledWords_]);
  Chunk* expected = nullptr;
  if (slot.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel)) {
    chunkBytes_.fetch_add(size_t{kChunkStates} * (8 * words_ + 8 + 8 * enabledWords_), std::memory_order_relaxed);
    return fresh.release();
  }
  return expected;
}

StateStore::Found StateStore::insert(const uint64_t* key, uint64_t h, uint32_t parent, uint32_t via) {
  const uint64_t tag = h >> 32;
  const uint64_t mask = capacity_ - 1;
  for (size_t pos = slotOf(h);; pos = (pos + 1) & mask) {
    uint64_t s = slots_[pos].load(std::memory_order_acquire);
    for (;;) {
      if (s == 0) {
        if (!slots_[pos].compare_exchange_weak(s, (tag << 32) | kBusy, std::memory_order_acq_rel,
                                               std::memory_order_acquire))
          continue;  // s holds what another thread put there
        const uint64_t i = count_.fetch_add(1, std::memory_order_relaxed);
        Chunk* c = chunkForWrite(i);
        const size_t k = i & (kChunkStates - 1);
        std::memcpy(c->words.get() + k * words_, key, 8 * words_);
        c->parent[k] = parent;
        c->via[k] = via;
        slots_[pos].store((tag << 32) | (i + 1), std::memory_order_release);
        return {i, true};
      }
      if ((s >> 32) == tag && (s & 0xFFFFFFFFu) == kBusy) {
#if defined(__x86_64__)
        __builtin_ia32_pause();
#endif
        s = slots_[pos].load(std::memory_order_acquire);
        continue;
      }
      break;
    }
    if ((s >> 32) == tag) {
      const uint64_t i = (s & 0xFFFFFFFFu) - 1;
      if (same(packed(i), key, words_)) return {i, false};
    }
  }
}

int64_t StateStore::find(const uint64_t* key, uint64_t h) const {
  if (capacity_ == 0) return -1;
  const uint64_t tag = h >> 32;
  const uint64_t mask = capacity_ - 1;
  for (size_t pos = slotOf(h);; pos = (pos + 1) & mask) {
    const uint64_t s = slots_[pos].load(std::memory_order_acquire);
    if (s == 0) return -1;
    if ((s >> 32) == tag) {
      const uint64_t i = (s & 0xFFFFFFFFu) - 1;
      if (same(packed(i), key, words_)) return static_cast<int64_t>(i);
    }
  }
}

uint64_t StateStore::capacityFor(uint64_t states) const {
  uint64_t cap = uint64_t{1} << 10;
  while (cap / 8 * 7 < states) cap <<= 1;
  return cap;
}

size_t StateStore::reserveCost(uint64_t more) const {
  const uint64_t cap = capacityFor(size() + more);
  return cap > capacity_ ? static_cast<size_t>(cap * 8) : 0;
}

void StateStore::reserve(uint64_t more) {
  const uint64_t cap = capacityFor(size() + more);
  if (cap <= capacity_) return;
  uint32_t bits = 0;
  while ((uint64_t{1} << bits) < cap) ++bits;
  std::unique_ptr<std::atomic<uint64_t>[]> fresh(new std::atomic<uint64_t>[cap]);
  for (uint64_t i = 0; i < cap; ++i) fresh[i].store(0, std::memory_order_relaxed);
  // The tag is the hash's upper half, and the slot is the tag's top bits: a
  // word moves to its new place without reading its marking.
  for (uint64_t i = 0; i < capacity_; ++i) {
    const uint64_t s = slots_[i].load(std::memory_order_relaxed);
    if (s == 0) continue;
    uint64_t pos = (s >> 32) >> (32 - bits);
    while (fresh[pos].load(std::memory_order_relaxed) != 0) pos = (pos + 1) & (cap - 1);
    fresh[pos].store(s, std::memory_order_relaxed);
  }
  slots_ = std::move(fresh);
  capacity_ = cap;
  bits_ = bits;
}

void StateStore::releaseEnabledBefore(uint64_t i) {
  for (uint64_t c = releasedBefore_ >> kChunkBits; (c + 1) << kChunkBits <= i; ++c) {
    Chunk* ch = dir_[c].load(std::memory_order_acquire);
    if (ch && ch->enabled) {
      ch->enabled.reset();
      chunkBytes_.fetch_sub(size_t{kChunkStates} * 8 * enabledWords_, std::memory_order_relaxed);
    }
    releasedBefore_ = (c + 1) << kChunkBits;
  }
}

void StateStore::dropTable() {
  slots_.reset();
  capacity_ = 0;
  bits_ = 0;
}

size_t StateStore::memoryBytes() const {
  return chunkBytes_.load(std::memory_order_relaxed) + static_cast<size_t>(capacity_ * 8) + kDirSize * 8;
}

}  // namespace petri::analysis
