#include "KxVOffscreenLevels.h"

#include <bit>
#include <cstring>

namespace {

constexpr int kEdge = 256;

void store16(uint8_t* p, uint32_t v) {
  const uint16_t w = uint16_t(v);
  std::memcpy(p, &w, 2);
}

// 8-bit: the truncated mean of each n x n cell.
void sumBytes(int level, const uint8_t* base, int rowBytes, uint8_t* cells) {
  const int n = 1 << level, across = kEdge >> level, shift = 2 * level;
  uint32_t column[kEdge];
  for (int cy = 0; cy < across; ++cy) {
    for (int x = 0; x < kEdge; ++x) column[x] = 0;
    const uint8_t* row = base + ptrdiff_t(cy) * n * rowBytes;
    for (int j = 0; j < n; ++j, row += rowBytes)
      for (int x = 0; x < kEdge; ++x) column[x] += row[x];
    uint8_t* out = cells + ptrdiff_t(cy) * across;
    for (int cx = 0; cx < across; ++cx) {
      uint32_t sum = 0;
      for (int i = 0; i < n; ++i) sum += column[cx * n + i];
      out[cx] = uint8_t(sum >> shift);
    }
  }
}

// 1-bit: the set pixels of each cell (n a multiple of 8: whole bytes a cell row).
void sumBits(int level, const uint8_t* base, int rowBytes, uint8_t* cells) {
  const int n = 1 << level, across = kEdge >> level, bytes = n / 8;
  const int cellBytes = level == 3 ? 1 : 2;
  uint32_t column[kEdge / 8];
  for (int cy = 0; cy < across; ++cy) {
    for (int b = 0; b < kEdge / 8; ++b) column[b] = 0;
    const uint8_t* row = base + ptrdiff_t(cy) * n * rowBytes;
    for (int j = 0; j < n; ++j, row += rowBytes) {
      uint64_t w[4];
      std::memcpy(w, row, sizeof w);
      if (!(w[0] | w[1] | w[2] | w[3])) continue;
      for (int b = 0; b < kEdge / 8; ++b) column[b] += uint32_t(std::popcount(unsigned(row[b])));
    }
    uint8_t* out = cells + ptrdiff_t(cy) * across * cellBytes;
    for (int cx = 0; cx < across; ++cx) {
      uint32_t k = 0;
      for (int i = 0; i < bytes; ++i) k += column[cx * bytes + i];
      if (cellBytes == 1) out[cx] = uint8_t(k);
      else store16(out + 2 * cx, k);
    }
  }
}

// 2-bit: the drawn pixels (2 or 3) and the main ones (3) of each cell.
void sumPairs(int level, const uint8_t* base, int rowBytes, uint8_t* cells) {
  const int n = 1 << level, across = kEdge >> level, bytes = n / 4;
  const int half = level == 3 ? 1 : 2;  // bytes of each count
  uint32_t drawn[kEdge / 4], main[kEdge / 4];
  for (int cy = 0; cy < across; ++cy) {
    for (int b = 0; b < kEdge / 4; ++b) drawn[b] = main[b] = 0;
    const uint8_t* row = base + ptrdiff_t(cy) * n * rowBytes;
    for (int j = 0; j < n; ++j, row += rowBytes) {
      for (int b = 0; b < kEdge / 4; ++b) {
        const unsigned v = row[b], high = (v >> 1) & 0x55u;
        drawn[b] += uint32_t(std::popcount(high));
        main[b] += uint32_t(std::popcount(v & high));
      }
    }
    uint8_t* out = cells + ptrdiff_t(cy) * across * 2 * half;
    for (int cx = 0; cx < across; ++cx) {
      uint32_t d = 0, m = 0;
      for (int i = 0; i < bytes; ++i) d += drawn[cx * bytes + i], m += main[cx * bytes + i];
      uint8_t* cell = out + cx * 2 * half;
      if (half == 1) {
        cell[0] = uint8_t(d);
        cell[1] = uint8_t(m);
      } else {
        store16(cell, d);
        store16(cell + 2, m);
      }
    }
  }
}

}  // namespace

int KxVOffscreenLevels::CellBytes(int depth, int level) {
  if (level < kFirstLevel || level > kLastLevel) return 0;
  switch (depth) {
    case 1: return level < 3 ? 0 : level == 3 ? 1 : 2;
    case 2: return level < 3 ? 0 : level == 3 ? 2 : 4;
    case 8: return 1;
    default: return 0;
  }
}

void KxVOffscreenLevels::SumCells(int depth, int level, const uint8_t* base, int rowBytes, uint8_t* cells) {
  if (!CellBytes(depth, level)) return;
  switch (depth) {
    case 1: sumBits(level, base, rowBytes, cells); return;
    case 2: sumPairs(level, base, rowBytes, cells); return;
    case 8: sumBytes(level, base, rowBytes, cells); return;
    default: return;
  }
}

const uint8_t* KxVOffscreenLevels::Find(int index, int level, uint32_t stamp) const {
  if (index < 0 || size_t(index) >= m_blocks.size() || level < kFirstLevel || level > kLastLevel) return nullptr;
  const Tile& t = m_blocks[size_t(index)][size_t(level)];
  return t.cells && t.stamp == stamp ? t.cells.get() : nullptr;
}

const uint8_t* KxVOffscreenLevels::Make(int index, int level, uint32_t stamp, int depth, const uint8_t* base,
                                        int rowBytes) {
  const int cellBytes = CellBytes(depth, level);
  if (index < 0 || !cellBytes || !base) return nullptr;
  if (m_depth != depth) {
    Clear();
    m_depth = depth;
  }
  if (size_t(index) >= m_blocks.size()) m_blocks.resize(size_t(index) + 1);
  Tile& t = m_blocks[size_t(index)][size_t(level)];
  if (t.cells && t.stamp == stamp) return t.cells.get();
  const size_t size = size_t(CellRowBytes(depth, level)) * size_t(kEdge >> level);
  if (!t.cells) {
    t.cells.reset(new uint8_t[size]);
    m_bytes += size;
  }
  SumCells(depth, level, base, rowBytes, t.cells.get());
  t.stamp = stamp;
  return t.cells.get();
}

void KxVOffscreenLevels::Drop(int index) {
  if (index < 0 || size_t(index) >= m_blocks.size()) return;
  for (int level = kFirstLevel; level <= kLastLevel; ++level) {
    Tile& t = m_blocks[size_t(index)][size_t(level)];
    if (!t.cells) continue;
    m_bytes -= size_t(CellRowBytes(m_depth, level)) * size_t(kEdge >> level);
    t.cells.reset();
  }
}

void KxVOffscreenLevels::Clear() {
  m_blocks.clear();
  m_bytes = 0;
}
