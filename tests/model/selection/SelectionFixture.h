// A 600 x 500 pixel page at 600 dpi (high resolution 1200) with a sized
// selection, and helpers to read and draw 1-bit images.
#pragma once

#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <utility>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKSelectArea.h"

// Readable rectangles and points in failure messages.
template <typename T>
void PrintTo(const KxRectT<T>& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
template <typename T>
void PrintTo(const KxPointT<T>& p, std::ostream* os) {
  *os << "(" << p.x << ", " << p.y << ")";
}

namespace seltest {

using namespace PKTOOL;
using Pixels = std::set<std::pair<int, int>>;

inline int Bit(KxVOffscreen* image, int x, int y) {
  if (x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight()) return 0;
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  return image->Get1BitColor();
}

// Every set pixel of the image inside area.
inline Pixels SetPixels(KxVOffscreen* image, const KxRect& area) {
  Pixels out;
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      if (x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight()) continue;
      image->MoveCursor(x, y);
      if (image->Get1BitColor()) out.insert({x, y});
    }
  return out;
}

inline Pixels RectPixels(const KxRect& r) {
  Pixels out;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) out.insert({x, y});
  return out;
}

class SelectionTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 600, kHeight = 500;

  void SetUp() override {
    pktest::EnsurePool();  // once per process
    doc = std::make_unique<PKPageDocument>();
    *doc->GetPageInfo() = PKPageInfo(600.0, kWidth, kHeight);
    area = doc->GetSelectArea();
    area->CreateLayers(nullptr, doc.get(), kWidth, kHeight, 600.0);
  }
  void TearDown() override { doc.reset(); }

  KxVOffscreen* Image() const { return area->GetImage(); }
  Pixels Selected(const KxRect& r = KxRect(0, 0, kWidth, kHeight)) const { return SetPixels(Image(), r); }
  void Set(const KxRect& r) {
    Image()->RectFill(r, 0, 0xFF000000u);
    area->UpdateBounds(nullptr);
  }
  KxRect Bounds() const {
    KxRect r;
    area->GetAreaRect(0, &r);
    return r;
  }
  // A raster layer of the page at a depth and resolution (owned by the test).
  std::unique_ptr<PKLayer> Raster(int width, int height, int depth, double resolution) {
    std::unique_ptr<PKLayer> layer(CreateLayer(kLayerRaster, -1, doc->GetPageInfo()));
    static_cast<PKBitmapLayer*>(layer.get())->CreateImage(width, height, depth, resolution, "");
    return layer;
  }

  std::unique_ptr<PKPageDocument> doc;
  PKSelectArea* area = nullptr;
};

}  // namespace seltest
