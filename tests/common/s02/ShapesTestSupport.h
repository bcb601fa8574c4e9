// Helpers of the shape, flood-fill and resampling tests: a picture of which pixels of a
// corner of an image hold something, and reading raw bytes of a block.
#pragma once

#include <string>
#include <vector>

#include "PixelsTestSupport.h"

namespace shapes_test {

using namespace pixels_test;

// Rows of '#' (GetColor not `empty`) and '.' for the w x h corner at (0, 0).
inline std::vector<std::string> Picture(KxVOffscreen& image, int w, int h, uint32_t empty = 0) {
  std::vector<std::string> rows;
  KxVOffscreenAutoLock lock(&image, 0);
  for (int y = 0; y < h; ++y) {
    std::string row;
    image.MoveCursor(0, y);
    for (int x = 0; x < w; ++x) {
      row += image.GetColor() != empty ? '#' : '.';
      image.NextCursorX();
    }
    rows.push_back(row);
  }
  return rows;
}

// The number of pixels of the whole image whose GetColor is not `empty`.
inline int CountSet(KxVOffscreen& image, uint32_t empty = 0) {
  int n = 0;
  for (uint32_t v : Pixels(image)) n += v != empty;
  return n;
}

// Fills the rectangle [x0, x1) x [y0, y1) with the native value through SetColor.
inline void Paint(KxVOffscreen& image, int x0, int y0, int x1, int y1, uint32_t value) {
  KxVOffscreenAutoLock lock(&image, 1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      image.MoveCursor(x, y);
      image.SetColor(value);
    }
  }
}

}  // namespace shapes_test
