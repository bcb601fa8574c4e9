// The B4 page of the page benchmarks: a whole B4 page at 600 dpi (6071 x 8598) with ten
// layers - four 1-bit line-art layers over the whole page, three 8-bit grey layers over panels
// and three 2-bit tone layers over panels - as tiled layers that create only the blocks their
// content touches, and the draw list the renderer takes them in (entry 0 the empty work
// layer, then the bottom layer first).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKLayerArray.h"
#include "PKPageInfo.h"
#include "PKServicesWiring.h"

#ifdef PK_BENCH_DOCUMENT
#include <string>

#include "PKLayerFactory.h"
#include "PKPageDocument.h"
#endif

namespace benchpage {

using namespace PKTOOL;

constexpr int kW = 6071, kH = 8598, kLayers = 10;

// Layer k's depth and the page area its content lies in (line art covers the page).
inline int DepthOf(int k) { return k < 4 ? 1 : k < 7 ? 8 : 2; }
inline KxRect AreaOf(int k) {
  if (k < 4) return KxRect(0, 0, kW, kH);
  const int band = k - 4;  // six panels, two across and three down, each one layer's
  const int col = band & 1, row = band >> 1;
  return KxRect(col * kW / 2 + 40, row * kH / 3 + 40, (col + 1) * kW / 2 - 40, (row + 1) * kH / 3 - 40);
}

// Pixel values in each layer's own form: 1-bit ink 1; 8-bit ink density; 2-bit 0 clear,
// 2 white, 3 black.
inline int Value(int k, int x, int y) {
  const KxRect a = AreaOf(k);
  if (x < a.left || x >= a.right || y < a.top || y >= a.bottom) return 0;
  if (k < 4) return ((x + 3 * y + 17 * k) % 64) < 3 || ((y + 11 * k) % 97) < 2;
  if (k < 7) return ((x >> 3) + (y >> 4) + k * 40) & 0xFF;
  if ((x & 7) < 3 && (y & 7) < 3) return 3;
  return ((x + y) & 255) < 16 ? 2 : 0;
}

struct Page {
  PKPageInfo info{600.0};
  std::vector<std::unique_ptr<PKBitmapLayer>> layers;
  PKBitmapLayer work;  // the empty work-layer entry of the draw list
  PKLayerArray list;

  Page() {
    static const bool pool = [] {
      kxCreateVirtualMemoryInFolder(1, 50, nullptr);
      return true;
    }();
    (void)pool;
    pkWireServices();
    list.SetOwnsLayers(0);
    list.SetHasWorkLayer(1);
    list.InsertLayer(&work, 0, -1);
    // Entry 1 is the bottom layer; layer k lies above layer k - 1.
    for (int k = 0; k < kLayers; ++k) {
      auto layer = std::make_unique<PKBitmapLayer>();
      KxVOffscreen* image = KxVOffscreen::CreateOffscreen(DepthOf(k));
      image->Create(kxGetVirtualMemory(), kW, kH, 600.0);
      Fill(k, image);
      layer->SetImage(image);
      layer->SetResolution(600.0);
      layer->SetBitDepth(DepthOf(k));
      layer->SetPageInfo(&info);
      layer->SetVisible(1);
      layer->SetOpacity(256);
      list.InsertLayer(layer.get(), 0, -1);
      layers.push_back(std::move(layer));
    }
    list.SetCurrentIndex(0);
  }
  ~Page() {
    for (auto& layer : layers) layer->ReleaseImage();
  }

  static void Fill(int k, KxVOffscreen* image) {
    const int depth = DepthOf(k);
    const KxRect a = AreaOf(k);
    KxTArray<RECT> blocks;
    const int n = image->GetBlockArea(a, blocks, 0);
    KxVOffscreenAutoLock lock(image, 1);
    for (int i = 0; i < n; ++i) {
      const RECT& b = blocks[i];
      image->MoveCursor(b.left, b.top);
      KxRect rect;
      uint8_t* base = nullptr;
      if (!image->GetCurrentBlock(rect, base) || !base) continue;
      const int stride = image->GetBlockRowBytes();
      for (int y = rect.top; y < rect.bottom; ++y) {
        uint8_t* row = base + (y - rect.top) * stride;
        std::memset(row, 0, size_t(stride));
        for (int x = rect.left; x < rect.right; ++x) {
          const int v = Value(k, x, y);
          if (!v) continue;
          const int c = x - rect.left;
          if (depth == 1) row[c >> 3] |= uint8_t(0x80 >> (c & 7));
          else if (depth == 2) row[c >> 2] |= uint8_t(v << (6 - 2 * (c & 3)));
          else row[c] = uint8_t(v);
        }
      }
    }
  }
};

inline Page& ThePage() {
  static Page page;
  return page;
}

#ifdef PK_BENCH_DOCUMENT
// The same page as a page document, as the program holds one it opened: the paper layer,
// then the ten layers as raster layers with the same pixels (layer 0 the bottom one), the
// bottom one current.
inline void FillPageDocument(PKPageDocument& doc) {
  ThePage();  // the pool and the services
  *doc.GetPageInfo() = PKPageInfo(600.0, kW, kH);
  PKLayer* paper = CreateLayer(1, -1, doc.GetPageInfo());
  paper->SetName("DummyLayer");
  doc.GetLayers().InsertLayer(paper, 1, 0);
  for (int k = 0; k < kLayers; ++k) {
    PKLayer* layer = CreateLayer(1, 1, doc.GetPageInfo());
    auto* raster = static_cast<PKBitmapLayer*>(layer);
    raster->CreateImage(kW, kH, DepthOf(k), 600.0, ("layer" + std::to_string(k)).c_str());
    Page::Fill(k, raster->GetImage());
    doc.GetLayers().InsertLayer(layer, 1, -1);
  }
  doc.GetLayers().SetCurrentIndex(1);
}
#endif

}  // namespace benchpage
