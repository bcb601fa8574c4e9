// Shared set-up of the layer drawing tests: an image pool in a private folder, a 600 dpi
// page, images made and read pixel by pixel through their cursors.
#pragma once

#include "PkImage.h"
#include "PkScratchFolder.h"
#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKDrawRequest.h"
#include "PKPageInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace pktest {

using Image = PkImagePtr;

class LayerDrawFixture : public ::testing::Test {
protected:
  void SetUp() override {
    m_pool.Create(64u << 20, m_folder.Path().c_str());
  }

  Image make(int depth, int w, int h, double res) {
    Image image(KxVOffscreen::CreateOffscreen(depth));
    image->Create(&m_pool, w, h, res);
    return image;
  }
  // Writes fn(x, y) as a colour word (32-bit images) or a depth value (1, 2, 8 bits) into
  // every pixel of the rectangle.
  static void fill(KxVOffscreen* image, const KxRect& r, const std::function<uint32_t(int, int)>& fn) {
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        image->MoveCursor(x, y);
        const uint32_t v = fn(x, y);
        switch (image->GetBitCount()) {
          case 1: image->Set1BitColor(uint8_t(v)); break;
          case 2: image->Set2BitColor(uint8_t(v)); break;
          case 8: image->Set8BitColor(uint8_t(v)); break;
          default: image->Set32BitColor(v); break;
        }
      }
  }
  static void fillValue(KxVOffscreen* image, const KxRect& r, uint32_t v) {
    fill(image, r, [v](int, int) { return v; });
  }
  static uint32_t word(KxVOffscreen* image, int x, int y) {
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->Get32BitColor();
  }
  static int value2(KxVOffscreen* image, int x, int y) {
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->Get2BitColor();
  }
  static int value8(KxVOffscreen* image, int x, int y) {
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->Get8BitColor();
  }
  static int bit(KxVOffscreen* image, int x, int y) {
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->Get1BitColor();
  }
  // True when both images hold the same colour words over the rectangle.
  static ::testing::AssertionResult sameWords(KxVOffscreen* a, KxVOffscreen* b, const KxRect& r) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (word(a, x, y) != word(b, x, y))
          return ::testing::AssertionFailure() << "differ at (" << x << ", " << y << "): " << std::hex
                                               << word(a, x, y) << " vs " << word(b, x, y);
    return ::testing::AssertionSuccess();
  }
  // Number of pixels of the rectangle whose colour word differs from `blank`.
  static int drawn(KxVOffscreen* image, const KxRect& r, uint32_t blank) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += word(image, x, y) != blank;
    return n;
  }
  // A layer of this page holding `image` (taken over) at its resolution.
  void attach(PKTOOL::PKBitmapLayer& layer, Image image) {
    layer.SetResolution(image->GetResolution());
    layer.SetImage(image.release());
    layer.SetPageInfo(&m_page);
    layer.SetVisible(1);
    layer.SetOpacity(256);
  }
  static PKTOOL::PKDrawRequest request(int right, int bottom) {
    PKTOOL::PKDrawRequest r;
    r.right = right;
    r.bottom = bottom;
    return r;
  }

  pktest::ScratchFolder m_folder{"pkdraw"};
  KxVirtualMemory m_pool;
  PKTOOL::PKPageInfo m_page{600.0};
};

}  // namespace pktest
