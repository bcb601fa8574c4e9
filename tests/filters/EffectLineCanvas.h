// The canvas the effect-line filters' tests draw on: an 8-bit raster layer of
// one inch at 600 dpi (8 vector units a pixel) and the filter under test,
// with the drawing and the read-back of the pixels every such test repeats.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PkImagePool.h"

namespace pktest {

template <class Lines>
class EffectLineCanvas : public ::testing::Test {
protected:
  static constexpr int kSize = 600;

  void SetUp() override {
    EnsurePool();
    Fresh();
  }
  // A new blank layer, at the resolution given.
  void Fresh(double resolution = 600.0) {
    layer.reset(static_cast<PKTOOL::PKBitmapLayer*>(PKTOOL::CreateLayer(PKTOOL::kLayerRaster, 1, &page)));
    layer->CreateImage(kSize, kSize, 8, resolution, "lines");
  }
  void Begin(double resolution = 600.0) {
    lines.Begin(layer.get(), nullptr, nullptr, KxRect(0, 0, kSize, kSize), resolution);
  }
  // The lines drawn into the layer over the whole canvas.
  void Draw(int preview = 0) {
    Begin();
    lines.Render(preview, 0);
    lines.End();
  }
  // The layer's densities, row by row.
  std::vector<uint8_t> Pixels() const {
    KxVOffscreen* image = layer->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    std::vector<uint8_t> out(size_t(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        image->MoveCursor(x, y);
        out[size_t(y) * kSize + size_t(x)] = image->Get8BitColor();
      }
    return out;
  }
  static uint8_t At(const std::vector<uint8_t>& p, int x, int y) { return p[size_t(y) * kSize + size_t(x)]; }
  static int Inked(const std::vector<uint8_t>& p) {
    int n = 0;
    for (uint8_t v : p) n += v != 0;
    return n;
  }

  PKTOOL::PKPageInfo page{600, kSize, kSize};
  std::unique_ptr<PKTOOL::PKBitmapLayer> layer;
  Lines lines;
};

}  // namespace pktest
