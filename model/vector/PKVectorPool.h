// A pool of fixed-size entries addressed by integer index, in blocks of 1024
// entries that are never moved: entry i lives in block i >> 10, slot i & 1023.
// Index 0 is never handed out. Freed entries are chained through their
// `freeLink` field (the last linking to itself) and reused before the pool
// grows; growing past kMaxBlocks throws PKVectorPoolFull and leaves the pool
// as it was.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "PKVectorPoolFull.h"

namespace PKTOOL {

template <typename T, int kMaxBlocks, int32_t T::*kFreeLink>
class PKVectorPool {
public:
  static constexpr int kBlockShift = 10;
  static constexpr int kBlockSize = 1 << kBlockShift;

  // Drops every block.
  void Clear() {
    m_blocks.clear();
    m_capacity = 0;
    m_nextIndex = 0;
    m_freeHead = 0;
  }
  // Keeps the blocks; every entry becomes unused.
  void Reset() {
    if (m_capacity > 0) m_nextIndex = 1;
    m_freeHead = 0;
  }

  int32_t New() {
    int32_t i;
    if (m_freeHead != 0) {
      i = m_freeHead;
      int32_t link = At(i).*kFreeLink;
      m_freeHead = link == i ? 0 : link;
    } else {
      while (m_capacity <= m_nextIndex) Grow();
      i = m_nextIndex++;
    }
    std::memset(&At(i), 0, sizeof(T));
    return i;
  }

  void Free(int32_t i) {
    At(i).*kFreeLink = m_freeHead ? m_freeHead : i;
    m_freeHead = i;
  }

  T& At(int32_t i) { return m_blocks[size_t(i) >> kBlockShift][i & (kBlockSize - 1)]; }
  const T& At(int32_t i) const { return m_blocks[size_t(i) >> kBlockShift][i & (kBlockSize - 1)]; }
  // True for an index that names an entry handed out (used or freed).
  bool IsValid(int32_t i) const { return i > 0 && i < m_nextIndex; }

  int32_t GetCapacity() const { return m_capacity; }
  int32_t GetNextIndex() const { return m_nextIndex; }
  int32_t GetFreeHead() const { return m_freeHead; }
  int GetBlockCount() const { return int(m_blocks.size()); }

private:
  void Grow() {
    if (int(m_blocks.size()) >= kMaxBlocks) throw PKVectorPoolFull();
    m_blocks.push_back(std::make_unique<T[]>(kBlockSize));
    if (m_blocks.size() == 1) {
      m_nextIndex = 1;
      m_freeHead = 0;
    }
    m_capacity = int32_t(m_blocks.size()) * kBlockSize;
  }

  std::vector<std::unique_ptr<T[]>> m_blocks;
  int32_t m_capacity = 0;
  int32_t m_nextIndex = 0;
  int32_t m_freeHead = 0;
};

}  // namespace PKTOOL
