#pragma once
// One cell of a tiled image's block grid: the block's full 256 x 256 rectangle (also for
// cells that stick out past the image's right or bottom edge) and its record in the pool,
// null while the block does not exist. The record belongs to the pool, not to the cell.
#include <cstdint>

#include "KxRect.h"

class KxSwapBlock;

class KxVOffscreenBlock {
public:
  KxVOffscreenBlock() = default;
  KxVOffscreenBlock(const KxRect& rect, KxSwapBlock* block) : m_rect(rect), m_block(block) {}
  virtual ~KxVOffscreenBlock() = default;
  KxVOffscreenBlock(const KxVOffscreenBlock&) = default;
  KxVOffscreenBlock& operator=(const KxVOffscreenBlock&) = default;

  const KxRect& GetRect() const { return m_rect; }
  void SetRect(const KxRect& rect) { m_rect = rect; }
  KxSwapBlock* GetSwapBlock() const { return m_block; }
  void SetSwapBlock(KxSwapBlock* block) { m_block = block; }
  // A number that changes whenever the block may have been written (its image's clock).
  uint32_t GetStamp() const { return m_stamp; }
  void SetStamp(uint32_t stamp) { m_stamp = stamp; }

  int IsInside(int x, int y) const { return IsInsideX(x) && IsInsideY(y); }
  int IsInsideX(int x) const { return x >= m_rect.left && x < m_rect.right; }
  int IsInsideY(int y) const { return y >= m_rect.top && y < m_rect.bottom; }

private:
  KxRect m_rect;
  KxSwapBlock* m_block = nullptr;
  uint32_t m_stamp = 0;
};
