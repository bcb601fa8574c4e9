// The page view's display bitmap: a top-down DIB of 8, 24 or 32 bits per pixel
// that overlays (crop marks, frames, rulers) draw their lines into. Rows are
// padded to 32 bits. A bitmap made by Create owns its pixels; an attached
// buffer stays the caller's.
//
// Colour words: bits 0-7 red, 8-15 green, 16-23 blue, 24-31 alpha. 32-bit
// pixels are bytes B, G, R and a fourth byte of accumulated coverage (0 =
// nothing drawn yet).
#pragma once

#include <cstdint>
#include <vector>

#include "KxGeometryFwd.h"

namespace PKTOOL {

class PKBitmap {
public:
  PKBitmap();
  virtual ~PKBitmap();
  PKBitmap(const PKBitmap&) = delete;
  PKBitmap& operator=(const PKBitmap&) = delete;

  // Allocates cleared pixels; throws out of memory (8) and keeps no pixels then.
  void Create(int width, int height, int depth);
  void Attach(uint8_t* pixels, int width, int height, int depth);
  void Free();

  // Bresenham line of square pen stamps (8, 24 and 32 bits only); mode 1 blends
  // by coverage on 32-bit pixels, any other mode writes.
  void DrawLine(int x0, int y0, int x1, int y1, int penWidth, uint32_t color, int mode);
  // Right and bottom edges excluded; clipped to the bitmap.
  void FillRect(const KxRect& rect, uint32_t color, int mode);

  uint8_t* GetPixels() const { return m_pixels; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetDepth() const { return m_depth; }
  int GetRowBytes() const { return m_rowBytes; }
  // The pixel as a colour word (8-bit: grey in all three channels, alpha 255;
  // 24-bit: alpha 255); 0 outside the bitmap.
  uint32_t GetPixel(int x, int y) const;

private:
  void PutPixel(int x, int y, uint32_t color, int mode);

  std::vector<uint8_t> m_owned;
  uint8_t* m_pixels = nullptr;
  int m_width = 0;
  int m_height = 0;
  int m_depth = 0;
  int m_rowBytes = 0;
};

}  // namespace PKTOOL
