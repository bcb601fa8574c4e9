// Test images: an owning pointer for tiled images, and the address of one
// pixel for tests that read or plant pixels directly.
#pragma once

#include <cstdint>
#include <memory>

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "PkImagePool.h"

struct PkImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using PkImagePtr = std::unique_ptr<KxVOffscreen, PkImageDeleter>;

// A blank image of that depth and size in the test program's image pool
// (made on first use).
inline PkImagePtr PkNewImage(int depth, int width, int height, double resolution = 600.0) {
  pktest::EnsurePool();
  PkImagePtr image(KxVOffscreen::CreateOffscreen(depth));
  image->Create(kxGetVirtualMemory(), width, height, resolution);
  return image;
}

// The byte holding pixel (x, y) (its first byte for deeper pixels), or null
// where the block under it does not exist. Moves the image's cursor.
inline uint8_t* PkPixelAddress(KxVOffscreen* image, int x, int y) {
  image->MoveCursor(x, y);
  KxRect block;
  uint8_t* base = nullptr;
  if (!image->GetCurrentBlock(block, base) || !base) return nullptr;
  return base + (y - block.top) * image->GetBlockRowBytes() + ((x - block.left) * image->GetBitCount() >> 3);
}
