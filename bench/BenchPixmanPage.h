// The B4 page of BenchPage.h as pixman images: line-art and density layers are a1 and a8 masks
// under black ink; a tone layer is an a8r8g8b8 picture (opaque black, opaque white,
// transparent), since its white covers what lies below as the renderer shows it.
#pragma once

#include <pixman.h>

#include <cstdint>
#include <vector>

#include "BenchPage.h"

namespace benchpage {

struct PixmanLayers {
  std::vector<std::vector<uint32_t>> bits;
  std::vector<pixman_image_t*> images;  // bottom first
  PixmanLayers() {
    for (int k = 0; k < kLayers; ++k) {
      const int depth = DepthOf(k);
      const pixman_format_code_t format = depth == 1 ? PIXMAN_a1 : depth == 8 ? PIXMAN_a8 : PIXMAN_a8r8g8b8;
      const int stride = depth == 1 ? ((kW + 31) / 32) * 4 : depth == 8 ? ((kW + 3) / 4) * 4 : kW * 4;
      std::vector<uint32_t> data(size_t(stride) * kH / 4, 0);
      uint8_t* bytes = reinterpret_cast<uint8_t*>(data.data());
      const KxRect a = AreaOf(k);
      for (int y = a.top; y < a.bottom; ++y) {
        uint8_t* row = bytes + size_t(y) * stride;
        for (int x = a.left; x < a.right; ++x) {
          const int v = Value(k, x, y);
          if (!v) continue;
          if (depth == 1) {
            // pixman's a1 is little-endian bit order within 32-bit words on this machine.
            reinterpret_cast<uint32_t*>(row)[x >> 5] |= 1u << (x & 31);
          } else if (depth == 8) {
            row[x] = uint8_t(v);
          } else {
            reinterpret_cast<uint32_t*>(row)[x] = v == 3 ? 0xFF000000u : 0xFFFFFFFFu;
          }
        }
      }
      images.push_back(pixman_image_create_bits(format, kW, kH, data.data(), stride));
      bits.push_back(std::move(data));
    }
  }
  ~PixmanLayers() {
    for (pixman_image_t* m : images) pixman_image_unref(m);
  }
  PixmanLayers(const PixmanLayers&) = delete;
  PixmanLayers& operator=(const PixmanLayers&) = delete;
};

inline PixmanLayers& Layers() {
  static PixmanLayers layers;
  return layers;
}

// Composites every layer over dst, bottom first, through each layer's current transform and
// filter: tone pictures directly, the masks under black ink. Each layer covers the rectangle
// `area` gives it in dst's coordinates (dst pixel (x, y) reads layer point (x + dx, y + dy)
// before the transform).
template <class Area>
void CompositeLayers(pixman_image_t* dst, Area area) {
  static pixman_image_t* ink = [] {
    pixman_color_t black = {0, 0, 0, 0xFFFF};
    return pixman_image_create_solid_fill(&black);
  }();
  for (int k = 0; k < kLayers; ++k) {
    pixman_image_t* m = Layers().images[size_t(k)];
    int x = 0, y = 0, w = 0, h = 0, sx = 0, sy = 0;
    if (!area(k, &x, &y, &w, &h, &sx, &sy)) continue;
    if (DepthOf(k) == 2) pixman_image_composite32(PIXMAN_OP_OVER, m, nullptr, dst, sx, sy, 0, 0, x, y, w, h);
    else pixman_image_composite32(PIXMAN_OP_OVER, ink, m, dst, 0, 0, sx, sy, x, y, w, h);
  }
}

}  // namespace benchpage
