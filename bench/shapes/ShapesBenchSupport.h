// Shared set-up of the tiled-image shape benchmarks: the process-wide pool and images
// owned by the benchmark. A B4 page at 600 dpi is 6071 x 8598 pixels.
#pragma once

#include <memory>

#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"

namespace shapes_bench {

constexpr int kPageWidth = 6071;
constexpr int kPageHeight = 8598;

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

inline ImagePtr MakeImage(int depth, int width, int height) {
  static const bool pool = [] {
    kxCreateVirtualMemoryInFolder(1, 50, nullptr);
    return true;
  }();
  (void)pool;
  ImagePtr image(KxVOffscreen::CreateOffscreen(depth));
  image->Create(kxGetVirtualMemory(), width, height, 600.0);
  return image;
}

}  // namespace shapes_bench
