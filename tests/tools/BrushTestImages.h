// Small tiled images for the brush tests: made, filled and read pixel by pixel.
#pragma once

#include "PkImagePool.h"
#include <cstdint>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PkImage.h"

namespace brushtest {

inline void EnsurePool() {
  static bool done = [] {
    pktest::EnsurePool();
    return true;
  }();
  (void)done;
}

inline PkImagePtr MakeImage(int depth, int width, int height, double resolution = 600) {
  EnsurePool();
  PkImagePtr image(KxVOffscreen::CreateOffscreen(depth));
  image->Create(kxGetVirtualMemory(), width, height, resolution);
  return image;
}

// Writes one pixel at the image's own depth (a colour word for 24 bits).
inline void Put(KxVOffscreen* image, int x, int y, uint32_t value) {
  KxVOffscreenAutoLock lock(image, 1);
  image->MoveCursor(x, y);
  switch (image->GetBitCount()) {
    case 1: image->Set1BitColor(static_cast<uint8_t>(value)); break;
    case 2: image->Set2BitColor(static_cast<uint8_t>(value)); break;
    case 8: image->Set8BitColor(static_cast<uint8_t>(value)); break;
    default: image->Set24BitColor(value); break;
  }
}

inline void FillRect(KxVOffscreen* image, int left, int top, int right, int bottom, uint32_t value) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) Put(image, x, y, value);
}

inline uint32_t Get(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  switch (image->GetBitCount()) {
    case 1: return image->Get1BitColor();
    case 2: return image->Get2BitColor();
    case 8: return image->Get8BitColor();
    default: return image->Get24BitColor() & 0xFFFFFF;
  }
}

// The bounding box of the pixels that differ from `blank` (right and bottom
// exclusive), and how many there are.
struct Ink {
  int left = 0, top = 0, right = 0, bottom = 0, count = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

inline Ink InkOf(KxVOffscreen* image, uint32_t blank = 0) {
  Ink ink;
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) {
      if (Get(image, x, y) == blank) continue;
      if (ink.count == 0) {
        ink.left = x, ink.top = y, ink.right = x + 1, ink.bottom = y + 1;
      } else {
        if (x < ink.left) ink.left = x;
        if (y < ink.top) ink.top = y;
        if (x + 1 > ink.right) ink.right = x + 1;
        if (y + 1 > ink.bottom) ink.bottom = y + 1;
      }
      ++ink.count;
    }
  return ink;
}

}  // namespace brushtest
