// Test images: an owning pointer for tiled images, and the address of one
// pixel for tests that read or plant pixels directly.
#pragma once

#include <cstdint>
#include <memory>

#include "KxRect.h"
#include "KxVOffscreen.h"

struct PkImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using PkImagePtr = std::unique_ptr<KxVOffscreen, PkImageDeleter>;

// The byte holding pixel (x, y) (its first byte for deeper pixels), or null
// where the block under it does not exist. Moves the image's cursor.
inline uint8_t* PkPixelAddress(KxVOffscreen* image, int x, int y) {
  image->MoveCursor(x, y);
  KxRect block;
  uint8_t* base = nullptr;
  if (!image->GetCurrentBlock(block, base) || !base) return nullptr;
  return base + (y - block.top) * image->GetBlockRowBytes() + ((x - block.left) * image->GetBitCount() >> 3);
}
