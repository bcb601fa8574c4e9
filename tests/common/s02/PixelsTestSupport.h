// Shared set-up of the fill, copy, cache and stream tests: the process-wide
// pool, images owned by the test, and reading and writing single pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "PkImage.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PkImagePool.h"

namespace pixels_test {

using pktest::EnsurePool;

using ImagePtr = PkImagePtr;

inline ImagePtr MakeImage(int depth, int width, int height, double resolution = 600.0) {
  EnsurePool();
  ImagePtr image(KxVOffscreen::CreateOffscreen(depth));
  image->Create(kxGetVirtualMemory(), width, height, resolution);
  return image;
}

// The pixel's value in the image's own depth (GetColor).
inline uint32_t Pixel(KxVOffscreen& image, int x, int y) {
  KxVOffscreenAutoLock lock(&image, x, y, 0);
  return image.GetColor();
}
inline uint32_t Pixel32(KxVOffscreen& image, int x, int y) {
  KxVOffscreenAutoLock lock(&image, x, y, 0);
  return image.Get32BitColor();
}
inline void SetPixel(KxVOffscreen& image, int x, int y, uint32_t value) {
  KxVOffscreenAutoLock lock(&image, x, y, 1);
  image.SetColor(value);
}
inline void SetPixel32(KxVOffscreen& image, int x, int y, uint32_t colour) {
  KxVOffscreenAutoLock lock(&image, x, y, 1);
  image.Set32BitColor(colour);
}

// A copy of the memory of the block under (x, y); empty when it has none.
inline std::vector<uint8_t> BlockBytes(KxVOffscreen& image, int x, int y) {
  KxVOffscreenAutoLock lock(&image, x, y, 0);
  const uint8_t* base = image.GetBaseAddress();
  if (!base) return {};
  return std::vector<uint8_t>(base, base + image.GetBlockBytes());
}

}  // namespace pixels_test

namespace pixels_test {

// Every pixel's GetColor, row by row.
inline std::vector<uint32_t> Pixels(KxVOffscreen& image) {
  std::vector<uint32_t> out;
  out.reserve(static_cast<size_t>(image.GetWidth()) * image.GetHeight());
  KxVOffscreenAutoLock lock(&image, 0);
  for (int y = 0; y < image.GetHeight(); ++y) {
    image.MoveCursor(0, y);
    for (int x = 0; x < image.GetWidth(); ++x) {
      out.push_back(image.GetColor());
      image.NextCursorX();
    }
  }
  return out;
}

// Which blocks exist, by index.
inline std::vector<int> ExistingBlocks(const KxVOffscreen& image) {
  std::vector<int> out;
  for (int i = 0; i < image.GetBlockCount(nullptr, nullptr); ++i)
    if (image.GetBlockExist(i)) out.push_back(i);
  return out;
}

// A small deterministic generator (xorshift32), so that every seeded case
// can be rerun alone.
class Rng {
 public:
  explicit Rng(uint32_t seed) : m_state(seed * 2654435761u + 1) {}
  uint32_t Next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t m_state;
};

}  // namespace pixels_test
