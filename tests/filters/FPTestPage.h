// A page with one raster layer for the filter framework's tests: 600 x 520 pixels at
// 600 dpi (three by three blocks), a selection of the page's size, and helpers to paint
// and read the layer.
#pragma once

#include "PkImagePool.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKPageDocument.h"
#include "PKAppHost.h"
#include "PKSelectArea.h"
#include "PKServices.h"

namespace fptest {

using namespace PKTOOL;

// An application whose "Filter" data folder is root, wired for the scope's
// lifetime: the framework keeps its files there.
struct FilterDataFolder {
  struct Host : PKAppHost {
    explicit Host(const char* folder) : root(folder) {}
    std::string root;
    void GetDataFolderPath(KxFilePath* out, int kind) const override {
      *out = KxFilePath(kind == kFilterDataFolder ? root.c_str() : "");
    }
  };
  explicit FilterDataFolder(const char* root)
      : host(root), scope(pkServicesChanged([this](PKServices& s) { s.app = &host; })) {}
  Host host;
  PKServicesScope scope;
};

struct FPTestPage {
  static constexpr int kWidth = 600, kHeight = 520;

  explicit FPTestPage(int depth = 8) {
    pktest::EnsurePool();
    doc = std::make_unique<PKPageDocument>();
    *doc->GetPageInfo() = PKPageInfo(600.0, kWidth, kHeight);
    layer = static_cast<PKBitmapLayer*>(CreateLayer(kLayerRasterV3, 1, doc->GetPageInfo()));
    layer->CreateImage(kWidth, kHeight, depth, 600.0, "layer");
    doc->GetLayers().InsertLayer(layer, 0, 0);
    doc->GetLayers().SetCurrentIndex(0);
    doc->GetSelectArea()->CreateLayers(nullptr, doc.get(), kWidth, kHeight, 600.0);
  }
  KxVOffscreen* Image() const { return layer->GetImage(); }
  // A pattern with every value of the depth: (x * 7 + y * 3) taken in the depth's range.
  void Paint() {
    KxVOffscreen* image = Image();
    const int depth = image->GetBitCount();
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        image->MoveCursor(x, y);
        const int v = x * 7 + y * 3;
        if (depth == 1) image->Set1BitColor(uint8_t(v & 1));
        if (depth == 2) image->Set2BitColor(uint8_t(v & 3));
        if (depth == 8) image->Set8BitColor(uint8_t(v & 255));
      }
  }
  int At(int x, int y) const { return At(Image(), x, y); }
  // The stored value (a 2-bit pixel's raw field, 1 included).
  static int Raw(KxVOffscreen* image, int x) {
    switch (image->GetBitCount()) {
      case 1: return image->Get1BitColor();
      case 2: {
        const uint8_t* p = image->GetCurrentAddress();
        return p ? (*p >> (6 - 2 * (x & 3))) & 3 : 0;
      }
      default: return image->Get8BitColor();
    }
  }
  static int At(KxVOffscreen* image, int x, int y) {
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return Raw(image, x);
  }
  std::vector<uint8_t> Pixels() const {
    std::vector<uint8_t> out;
    out.reserve(size_t(kWidth) * kHeight);
    KxVOffscreen* image = Image();
    KxVOffscreenAutoLock lock(image, 0);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        image->MoveCursor(x, y);
        out.push_back(uint8_t(Raw(image, x)));
      }
    return out;
  }
  void Select(const KxRect& rect) {
    doc->GetSelectArea()->GetLayer()->GetImage()->RectFill(rect, 0, 0xFF000000u);
    doc->GetSelectArea()->UpdateBounds(KxRect(0, 0, kWidth, kHeight));
  }
  void SelectEllipse(const KxRect& rect) {
    doc->GetSelectArea()->SelectEllipse(&rect, PKSelectArea::kModeNew, nullptr);
    doc->GetSelectArea()->UpdateBounds(KxRect(0, 0, kWidth, kHeight));
  }
  bool Selected(int x, int y) const { return doc->GetSelectArea()->IsPointSelected(x, y) != 0; }

  std::unique_ptr<PKPageDocument> doc;
  PKBitmapLayer* layer = nullptr;  // owned by the page
};

}  // namespace fptest
