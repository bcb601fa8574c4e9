// Output drawing of a raster layer through the real draw entry.
#include "PkImagePool.h"
#include "PkImage.h"
#include "PkScratchFolder.h"
#include "PKRasterDrawEntry.h"
#include "PKServicesWiring.h"

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKDrawRequest.h"
#include "PKPageInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

using namespace PKTOOL;

namespace {

using Image = PkImagePtr;

class OutputThroughEntry : public ::testing::Test {
protected:
  std::unique_ptr<PKServicesScope> m_wiring;  // the real renderer for the test
  void SetUp() override {
    m_wiring = std::make_unique<PKServicesScope>(pkDefaultServices());
    m_pool.Create(64u << 20, m_folder.Path().c_str());
    // A 600 dpi 1-bit layer inked over its first 8 x 8 pixels.
    KxVOffscreen* art = KxVOffscreen::CreateOffscreen(1);
    art->Create(&m_pool, 64, 64, 600);
    {
      KxVOffscreenAutoLock lock(art, 1);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          art->MoveCursor(x, y);
          art->Set1BitColor(1);
        }
    }
    m_layer.SetImage(art);
    m_layer.SetResolution(600);
    m_layer.SetPageInfo(&m_page);
  }
  void TearDown() override {
    m_layer.ReleaseImage();
  }
  Image page(int depth, double res) {
    Image p(KxVOffscreen::CreateOffscreen(depth));
    p->Create(&m_pool, 64, 64, res);
    return p;
  }
  static uint32_t colour(KxVOffscreen* p, int x, int y) {
    KxVOffscreenAutoLock lock(p, 0);
    p->MoveCursor(x, y);
    return p->Get32BitColor();
  }

  pktest::ScratchFolder m_folder{"pkoutput"};
  KxVirtualMemory m_pool;
  PKPageInfo m_page{600.0};
  PKBitmapLayer m_layer;
};

}  // namespace

TEST_F(OutputThroughEntry, ClipFromZeroKeepsTheFirstRowAndColumn) {
  // The clip (0, 0, 600, 600) of a 600 dpi page, output at 1200 dpi: the magnified ink covers
  // destination pixels 0 to 15 including row and column 0.
  m_layer.SetSettingsRect(KxRect(0, 0, 600, 600));
  Image out = page(32, 1200);
  PKDrawRequest r;
  r.right = 64;
  r.bottom = 64;
  m_layer.DrawForOutput(out.get(), nullptr, r);
  EXPECT_EQ(colour(out.get(), 0, 0) >> 24, 255u);
  EXPECT_EQ(colour(out.get(), 15, 0) >> 24, 255u);
  EXPECT_EQ(colour(out.get(), 0, 15) >> 24, 255u);
  EXPECT_EQ(colour(out.get(), 16, 16) >> 24, 0u);
}

TEST_F(OutputThroughEntry, MaskLayerHidesTheLayer) {
  // The mask hooks take their images from the process-wide pool.
  pktest::EnsurePool();
  // A visible 8-bit mask layer inked over columns 0 to 3 hides the layer there.
  PKBitmapLayer mask;
  KxVOffscreen* m = KxVOffscreen::CreateOffscreen(8);
  m->Create(&m_pool, 64, 64, 600);
  {
    KxVOffscreenAutoLock lock(m, 1);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 4; ++x) {
        m->MoveCursor(x, y);
        m->Set8BitColor(255);
      }
  }
  mask.SetImage(m);
  mask.SetResolution(600);
  mask.SetPageInfo(&m_page);
  mask.SetTypeCode(kLayerMask);
  m_layer.SetMaskLayer(&mask);
  Image out = page(32, 600);
  PKDrawRequest r;
  r.right = 64;
  r.bottom = 64;
  m_layer.DrawForOutput(out.get(), nullptr, r);
  EXPECT_EQ(colour(out.get(), 2, 2) >> 24, 0u);
  EXPECT_EQ(colour(out.get(), 5, 2) >> 24, 255u);
  m_layer.SetMaskLayer(nullptr);
  mask.ReleaseImage();
}
