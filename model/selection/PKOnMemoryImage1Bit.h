// A small bit map in ordinary memory, outside the image pool: the gap-closing
// growth tests neighbours with word and bit arithmetic here instead of moving
// tiled-image cursors. Pixel (x, y), relative to the origin, is bit x mod 32 of
// word x / 32 of row y (bit 0 the leftmost pixel of its word); each row holds
// width / 32 + 1 words, whose spare bits stay 0.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxRect.h"

class KxVOffscreen;

namespace PKTOOL {

class PKOnMemoryImage1Bit {
public:
  // The set pixels of the 1-bit image inside rect; origin = rect's top-left.
  PKOnMemoryImage1Bit(KxVOffscreen* image, const KxRect& rect);
  PKOnMemoryImage1Bit(const PKOnMemoryImage1Bit& other);
  PKOnMemoryImage1Bit& operator=(const PKOnMemoryImage1Bit&) = delete;
  virtual ~PKOnMemoryImage1Bit();

  // Copies the overlapping rows, and of each row the words 0 .. m / 32 with m
  // the smaller width; returns the words copied per row.
  int CopyBits(const PKOnMemoryImage1Bit& other);
  // 1 when one of the four edge neighbours of (x, y) inside the image is set.
  int HasSetNeighbour(int x, int y) const;

  int GetPixel(int x, int y) const { return (m_rows[y][x >> 5] >> (x & 31)) & 1; }
  void SetPixel(int x, int y) { m_rows[y][x >> 5] |= 1u << (x & 31); }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetWordsPerRow() const { return m_width / 32 + 1; }
  const uint32_t* GetRow(int y) const { return m_rows[y]; }
  KxPoint GetOrigin() const { return m_origin; }

private:
  void Allocate();

  uint32_t** m_rows = nullptr;
  int m_width = 0;
  int m_height = 0;
  KxPoint m_origin;
};

}  // namespace PKTOOL
