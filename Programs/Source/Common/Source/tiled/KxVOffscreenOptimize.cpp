// Dropping empty blocks and finding where an image's content lies.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "KxSwapBlock.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"

void KxVOffscreen::Optimize() {
  if (m_lockCount > 0 || !m_pool) return;
  std::vector<RECT> empty;
  {
    KxVOffscreenAutoLock lock(this, 0, 0, 0);
    for (int r = 0; r < m_down; ++r) {
      for (int c = 0; c < m_across; ++c) {
        const int index = r * m_across + c;
        if (!GetRecord(index)) continue;
        const KxRect& block = m_blocks[static_cast<size_t>(index)].GetRect();
        RECT piece{block.left, block.top, block.right < m_width ? block.right : m_width,
                   block.bottom < m_height ? block.bottom : m_height};
        MoveCursor(piece.left, piece.top);
        if (m_cursor.m_base && IsPieceEmpty(m_cursor.m_base, piece, block)) empty.push_back(piece);
      }
    }
  }
  for (const RECT& piece : empty) DestroyBlock(piece.left, piece.top);
}

void KxVOffscreen::OptimizeBlock(const RECT& piece) {
  if (!m_pool) return;
  const int index = GetBlockIndex(piece.left, piece.top);
  if (index < 0 || !GetRecord(index)) return;
  const KxRect& block = m_blocks[static_cast<size_t>(index)].GetRect();
  // Only the part of the piece inside its block and the image is tested.
  RECT inside{piece.left, piece.top, piece.right, piece.bottom};
  if (inside.right > block.right) inside.right = block.right;
  if (inside.bottom > block.bottom) inside.bottom = block.bottom;
  if (inside.right > m_width) inside.right = m_width;
  if (inside.bottom > m_height) inside.bottom = m_height;
  bool isEmpty = false;
  {
    KxVOffscreenAutoLock lock(this, piece.left, piece.top, 0);
    isEmpty = m_cursor.m_base && IsPieceEmpty(m_cursor.m_base, inside, block);
  }
  // An enclosing lock keeps the block under its cursor.
  if (isEmpty && !(m_lockCount > 0 && m_cursor.m_index == index)) DestroyBlock(index);
}

int KxVOffscreen::GetExtentBlock(RECT& out) {
  KxRect extent;
  for (int r = 0; r < m_down; ++r) {
    for (int c = 0; c < m_across; ++c) {
      if (!GetRecord(r * m_across + c)) continue;
      const KxRect& block = m_blocks[static_cast<size_t>(r * m_across + c)].GetRect();
      const KxRect piece(block.left, block.top, block.right < m_width ? block.right : m_width,
                         block.bottom < m_height ? block.bottom : m_height);
      if (piece.IsRectEmpty()) continue;
      if (extent.IsRectEmpty()) {
        extent = piece;
      } else {
        if (piece.left < extent.left) extent.left = piece.left;
        if (piece.top < extent.top) extent.top = piece.top;
        if (piece.right > extent.right) extent.right = piece.right;
        if (piece.bottom > extent.bottom) extent.bottom = piece.bottom;
      }
    }
  }
  if (extent.IsRectEmpty()) return 0;
  out = extent;
  return 1;
}

int KxVOffscreen::GetExtentRect(RECT& out) {
  out = RECT{0, 0, 0, 0};
  if (!m_pool) return 0;
  int left = m_width, top = m_height, right = -1, bottom = -1;
  {
    KxVOffscreenAutoLock lock(this, 0);
    for (int r = 0; r < m_down; ++r) {
      for (int c = 0; c < m_across; ++c) {
        const int index = r * m_across + c;
        if (!GetRecord(index)) continue;
        const KxRect& block = m_blocks[static_cast<size_t>(index)].GetRect();
        const int x1 = block.right < m_width ? block.right : m_width;
        const int y1 = block.bottom < m_height ? block.bottom : m_height;
        // A block whose piece lies within what was found already cannot widen it.
        if (right >= 0 && block.left >= left && x1 - 1 <= right && block.top >= top && y1 - 1 <= bottom) continue;
        MoveCursor(block.left, block.top);
        if (!m_cursor.m_base) continue;
        if (m_depth == 1 || m_depth == 2 || m_depth == 8) {
          // Packed pixels whose content is a set bit (1 bit; 2 and 3 at 2 bits, the
          // pair's high bit; any value at 8 bits), read in block memory.
          const int perByte = 8 / m_depth;
          const uint8_t content = m_depth == 2 ? 0xAA : 0xFF;
          const int w = x1 - block.left;
          const int bytes = (w + perByte - 1) / perByte;
          const uint8_t lastMask =
              w % perByte ? static_cast<uint8_t>(0xFF << (8 - (w % perByte) * m_depth)) : static_cast<uint8_t>(0xFF);
          auto firstPixel = [&](uint8_t v) {
            for (int k = 0; k < perByte; ++k)
              if (v & (content & static_cast<uint8_t>(0xFF << (8 - m_depth)) >> (k * m_depth))) return k;
            return perByte - 1;
          };
          auto lastPixel = [&](uint8_t v) {
            for (int k = perByte - 1; k >= 0; --k)
              if (v & (content & static_cast<uint8_t>(0xFF << (8 - m_depth)) >> (k * m_depth))) return k;
            return 0;
          };
          // Rows are read eight bytes at a time up to their last byte, which has its own
          // mask. The rows with content nearest the block's top and bottom give its top and
          // bottom; the rows between are read only where they could widen the extent
          // found so far: before its left and after its right.
          const uint64_t contentWord = content * 0x0101010101010101ull;
          auto rowOf = [&](int y) { return m_cursor.m_base + static_cast<ptrdiff_t>(y - block.top) * m_rowBytes; };
          auto at = [&](const uint8_t* row, int i) {
            return static_cast<uint8_t>(row[i] & content & (i == bytes - 1 ? lastMask : static_cast<uint8_t>(0xFF)));
          };
          auto word = [&](const uint8_t* row, int i) {
            uint64_t v;
            std::memcpy(&v, row + i, sizeof v);
            return v & contentWord;
          };
          // The first pixel with content in bytes [0, end] of the row, or -1.
          auto firstIn = [&](const uint8_t* row, int end) {
            int i = 0;
            while (i + 8 <= end && !word(row, i)) i += 8;
            for (; i <= end; ++i)
              if (const uint8_t v = at(row, i)) return i * perByte + firstPixel(v);
            return -1;
          };
          // The last pixel with content in bytes [start, bytes - 1] of the row, or -1.
          auto lastIn = [&](const uint8_t* row, int start) {
            int i = bytes - 1;
            if (i >= start)
              if (const uint8_t v = at(row, i)) return i * perByte + lastPixel(v);
            --i;
            while (i - 7 >= start && !word(row, i - 7)) i -= 8;
            for (; i >= start; --i)
              if (const uint8_t v = at(row, i)) return i * perByte + lastPixel(v);
            return -1;
          };
          auto take = [&](int y, int first) {
            const int last = lastIn(rowOf(y), 0);
            if (block.left + first < left) left = block.left + first;
            if (block.left + last > right) right = block.left + last;
            if (y < top) top = y;
            if (y > bottom) bottom = y;
          };
          int yTop = block.top, first = -1;
          for (; yTop < y1 && (first = firstIn(rowOf(yTop), bytes - 1)) < 0; ++yTop) {
          }
          if (yTop == y1) continue;  // nothing in this block
          take(yTop, first);
          int yBottom = y1 - 1;
          for (; yBottom > yTop && (first = firstIn(rowOf(yBottom), bytes - 1)) < 0; --yBottom) {
          }
          if (yBottom > yTop) take(yBottom, first);
          for (int y = yTop + 1; y < yBottom && (left > block.left || right < x1 - 1); ++y) {
            const uint8_t* row = rowOf(y);
            if (left > block.left) {
              const int p = firstIn(row, std::min(bytes - 1, (left - 1 - block.left) / perByte));
              if (p >= 0 && block.left + p < left) left = block.left + p;
            }
            if (right < x1 - 1) {
              const int p = lastIn(row, std::max(0, (right + 1 - block.left) / perByte));
              if (p >= 0 && block.left + p > right) right = block.left + p;
            }
          }
          continue;
        }
        // Each edge of the block's content is searched from its own side, so a block full
        // of content costs a few rows and columns, not every pixel.
        auto hit = [this](int x, int y) {
          MoveCursorFastest(x, y);
          return HasContentAtCursor() != 0;
        };
        auto rowHit = [&](int y, int xa, int xb) {
          for (int x = xa; x <= xb; ++x) {
            if (hit(x, y)) return true;
          }
          return false;
        };
        auto columnHit = [&](int x, int ya, int yb) {
          for (int y = ya; y <= yb; ++y) {
            if (hit(x, y)) return true;
          }
          return false;
        };
        int edgeTop = block.top;
        while (edgeTop < y1 && !rowHit(edgeTop, block.left, x1 - 1)) ++edgeTop;
        if (edgeTop == y1) continue;  // nothing in this block
        int edgeBottom = y1 - 1;
        while (edgeBottom > edgeTop && !rowHit(edgeBottom, block.left, x1 - 1)) --edgeBottom;
        int edgeLeft = block.left;
        while (edgeLeft < x1 - 1 && !columnHit(edgeLeft, edgeTop, edgeBottom)) ++edgeLeft;
        int edgeRight = x1 - 1;
        while (edgeRight > edgeLeft && !columnHit(edgeRight, edgeTop, edgeBottom)) --edgeRight;
        if (edgeLeft < left) left = edgeLeft;
        if (edgeRight > right) right = edgeRight;
        if (edgeTop < top) top = edgeTop;
        if (edgeBottom > bottom) bottom = edgeBottom;
      }
    }
  }
  if (right < 0) return 0;
  out = RECT{left, top, right + 1, bottom + 1};
  return 1;
}
