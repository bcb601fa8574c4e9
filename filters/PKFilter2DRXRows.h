// Row access of the line-and-tone conversion: rows of 8-bit and 32-bit tiled
// images read into plain buffers and written back, and a dense copy of an
// area that a pass walks as a whole. Reads give 0 where the image has no
// block; writes make the blocks they touch. The caller holds the lock.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"

namespace PKTOOL::lt {

// count pixels of row y from column x (bytes per pixel: 1 or 4) into out.
inline void ReadRow(KxVOffscreen* image, int x, int y, int count, void* out, int bytes) {
  auto* o = static_cast<uint8_t*>(out);
  std::memset(o, 0, size_t(count) * size_t(bytes));
  if (y < 0 || y >= image->GetHeight()) return;
  const int from = std::max(x, 0), to = std::min(x + count, image->GetWidth());
  for (int at = from; at < to;) {
    const int end = std::min(to, (at | 255) + 1);
    image->MoveCursor(at, y);
    if (const uint8_t* a = image->GetCurrentAddress())
      std::memcpy(o + size_t(at - x) * size_t(bytes), a, size_t(end - at) * size_t(bytes));
    at = end;
  }
}

inline void WriteRow(KxVOffscreen* image, int x, int y, int count, const void* in, int bytes) {
  const auto* i = static_cast<const uint8_t*>(in);
  if (y < 0 || y >= image->GetHeight()) return;
  const int from = std::max(x, 0), to = std::min(x + count, image->GetWidth());
  for (int at = from; at < to;) {
    const int end = std::min(to, (at | 255) + 1);
    image->MoveCursor(at, y);
    if (uint8_t* a = image->GetCurrentAddress())
      std::memcpy(a, i + size_t(at - x) * size_t(bytes), size_t(end - at) * size_t(bytes));
    at = end;
  }
}

// A w x h area of an image as one buffer, row after row.
template <class T>
struct Plane {
  int width = 0, height = 0;
  std::vector<T> pixels;
  Plane(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h)) {}
  T& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  T At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  T* Row(int y) { return pixels.data() + size_t(y) * size_t(width); }

  // The area from (x, y) of image.
  void Load(KxVOffscreen* image, int x, int y) {
    KxVOffscreenAutoLock lock(image, 0);
    for (int r = 0; r < height; ++r) ReadRow(image, x, y + r, width, Row(r), int(sizeof(T)));
  }
  // Into image at (x, y), every pixel written.
  void Store(KxVOffscreen* image, int x, int y) {
    KxVOffscreenAutoLock lock(image, 1);
    for (int r = 0; r < height; ++r) WriteRow(image, x, y + r, width, Row(r), int(sizeof(T)));
  }
};

using Plane8 = Plane<uint8_t>;

// A 0/255 mask into a layer image at (x, y): an 8-bit image takes the values,
// a 1-bit image 1 and a 2-bit image black (3) where the mask is 255; the
// other pixels are left as they are, so empty areas make no blocks.
inline void StoreMask(KxVOffscreen* image, int x, int y, Plane8& mask) {
  if (image->GetBitCount() == 8) {
    mask.Store(image, x, y);
    return;
  }
  const int depth = image->GetBitCount();
  KxVOffscreenAutoLock lock(image, 1);
  for (int r = 0; r < mask.height; ++r) {
    const int ty = y + r;
    if (ty < 0 || ty >= image->GetHeight()) continue;
    const uint8_t* row = mask.Row(r);
    for (int c = 0; c < mask.width; ++c) {
      const int tx = x + c;
      if (row[c] != 255 || tx < 0 || tx >= image->GetWidth()) continue;
      image->MoveCursor(tx, ty);
      if (depth == 1)
        image->Set1BitColor(1);
      else if (depth == 2)
        image->Set2BitColor(3);
    }
  }
}
using Plane32 = Plane<int32_t>;

}  // namespace PKTOOL::lt
