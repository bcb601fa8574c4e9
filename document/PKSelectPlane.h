// A plain bit plane over a rectangle of a 1-bit tiled image, in the image's
// own bit order (32 bytes a block row, leftmost pixel in the highest bit), so
// that rows move between the plane and the image's blocks byte by byte. The
// plane's left edge is a multiple of 8 in image columns; pixels outside the
// image read 0. Growth passes work on planes instead of tiled-image cursors.
#pragma once

#include <cstdint>
#include <vector>

#include "KxRect.h"

class KxVOffscreen;

namespace PKTOOL {

class PKSelectPlane {
public:
  // A clear plane covering area (image columns and rows, may reach outside the image).
  explicit PKSelectPlane(const KxRect& area);

  // Copies the image's pixels inside area (clipped to the image) into the plane.
  void Load(KxVOffscreen* image, const KxRect& area);
  // Writes the plane's pixels inside area (clipped to the image and the plane)
  // into the image; blocks that do not exist are made only where a pixel is set.
  void Store(KxVOffscreen* image, const KxRect& area) const;

  int Get(int x, int y) const {
    if (x < m_left || y < m_top || x >= m_right || y >= m_bottom) return 0;
    const uint8_t* row = Row(y);
    const int c = x - m_x0;
    return (row[c >> 3] >> (7 - (c & 7))) & 1;
  }
  // The smallest rectangle holding every set pixel of the plane inside area;
  // empty when there is none.
  KxRect Bounds(const KxRect& area) const;
  // Sets (value 1) or clears columns first..last of row y, cut to the plane.
  void Span(int y, int first, int last, int value);
  // Complements every pixel of the plane.
  void Invert();

  const uint8_t* Row(int y) const { return m_bits.data() + size_t(y - m_top) * m_stride; }
  uint8_t* Row(int y) { return m_bits.data() + size_t(y - m_top) * m_stride; }
  int X0() const { return m_x0; }
  int Stride() const { return m_stride; }
  int Left() const { return m_left; }
  int Top() const { return m_top; }
  int Right() const { return m_right; }
  int Bottom() const { return m_bottom; }

private:
  int m_left, m_top, m_right, m_bottom;
  int m_x0;      // image column of bit 7 of each row's first byte
  int m_stride;  // bytes a row
  std::vector<uint8_t> m_bits;
};

}  // namespace PKTOOL
