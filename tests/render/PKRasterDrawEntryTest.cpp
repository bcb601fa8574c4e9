// The raster layer draw entry: early outs, the clip rectangle and the walk it chooses.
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
#include <string>
#include <unistd.h>
#include <utility>
#include <memory>

using namespace PKTOOL;

namespace {

using Image = PkImagePtr;

// Callers hold a KxVOffscreenAutoLock on the image for as long as they use the address.
uint8_t* at(KxVOffscreen* image, int x, int y) { return PkPixelAddress(image, x, y); }

class DrawEntry : public ::testing::Test {
protected:
  std::unique_ptr<PKServicesScope> m_wiring;  // the real renderer for the test
  void SetUp() override {
    m_wiring = std::make_unique<PKServicesScope>(pkDefaultServices());
    m_pool.Create(64u << 20, m_folder.Path().c_str());
    // A 600 dpi 1-bit layer, fully inked over its first 16 x 16 pixels.
    KxVOffscreen* art = KxVOffscreen::CreateOffscreen(1);
    art->Create(&m_pool, 64, 64, 600);
    {
      KxVOffscreenAutoLock lock(art, 1);
      // Sixteen 1-bit pixels fill two bytes, so one 16-bit write inks x from 0 to 15. With all
      // bits set, the byte order does not matter.
      for (int y = 0; y < 16; ++y) *reinterpret_cast<uint16_t*>(at(art, 0, y)) = 0xFFFF;
    }
    m_layer.SetImage(art);
    m_layer.SetResolution(600);
    m_layer.SetPageInfo(&m_page);
    m_layer.SetVisible(1);
    m_layer.SetOpacity(256);
  }
  // The image was created in m_pool, so it is released here, while the pool still exists.
  void TearDown() override {
    m_layer.ReleaseImage();
  }
  Image page(double res) {
    Image p(KxVOffscreen::CreateOffscreen(16));
    p->Create(&m_pool, 256, 256, res);
    KxVOffscreenAutoLock lock(p.get(), 1);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        // A blank pixel is the pair (0, 255) and full ink turns it into (255, 0), so both bytes
        // show whether a pixel was drawn.
        uint8_t* q = at(p.get(), x, y);
        q[0] = 0;
        q[1] = 255;
      }
    return p;
  }
  // Returns copies of the two bytes, which stay valid after the lock ends.
  static std::pair<int, int> grey(KxVOffscreen* p, int x, int y) {
    KxVOffscreenAutoLock lock(p, 0);
    const uint8_t* q = at(p, x, y);
    return {q[0], q[1]};
  }
  PKDrawRequest request() const {
    PKDrawRequest r;
    r.right = 256;
    r.bottom = 256;
    return r;
  }

  // The order of these members matters. They are destroyed in reverse, so the layer goes before
  // the page info and pool it was set up with, and the pool before the folder whose path it was
  // given.
  pktest::ScratchFolder m_folder{"pkentry"};
  KxVirtualMemory m_pool;
  PKPageInfo m_page{600.0};
  PKBitmapLayer m_layer;
};

}  // namespace

// Layer and page are both 600 dpi, so pixels map one to one: (15, 15) is the last inked pixel and
// (16, 0) the first blank one in its row.
TEST_F(DrawEntry, DrawsThroughTheLayer) {
  Image p = page(600);
  m_layer.DrawInto(p.get(), nullptr, request());
  EXPECT_EQ(grey(p.get(), 0, 0), std::make_pair(255, 0));
  EXPECT_EQ(grey(p.get(), 15, 15), std::make_pair(255, 0));
  EXPECT_EQ(grey(p.get(), 16, 0), std::make_pair(0, 255));
  // A null mask draws exactly as DrawInto.
  Image q = page(600);
  m_layer.DrawIntoOverMask(q.get(), nullptr, nullptr, request());
  // A 20 x 20 area takes in the 16 x 16 ink and a blank border of 4 pixels, so extra ink beyond
  // the edge is noticed too.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(grey(p.get(), x, y), grey(q.get(), x, y));
}

TEST_F(DrawEntry, HiddenOrTransparentLayersDrawNothing) {
  Image p = page(600);
  m_layer.SetVisible(0);
  m_layer.DrawInto(p.get(), nullptr, request());
  // Made visible again so that opacity 0 alone has to stop the second draw. Both draws go to one
  // page, and a mark from either would show.
  m_layer.SetVisible(1);
  m_layer.SetOpacity(0);
  m_layer.DrawInto(p.get(), nullptr, request());
  EXPECT_EQ(grey(p.get(), 0, 0), std::make_pair(0, 255));
}

TEST_F(DrawEntry, ClipRectangleAtTheDestinationResolution) {
  // A clip from 0 at 600 dpi keeps row and column 0 of a 1200 dpi destination.
  m_layer.SetSettingsRect(KxRect(0, 0, 600, 600));
  Image fine = page(1200);
  m_layer.DrawInto(fine.get(), nullptr, request());
  EXPECT_EQ(grey(fine.get(), 0, 0), std::make_pair(255, 0));
  // A clip of (4, 4, 8, 8) page pixels is (2, 2, 4, 4) at 300 dpi.
  m_layer.SetSettingsRect(KxRect(4, 4, 8, 8));
  Image coarse = page(300);
  m_layer.DrawInto(coarse.get(), nullptr, request());
  // The 16 inked pixels shrink to 8 at 300 dpi, so (1, 1) and (4, 4) both lie on ink and stay
  // blank only because of the clip. The right and bottom edges are exclusive: 3 is drawn, 4 is
  // not.
  EXPECT_EQ(grey(coarse.get(), 1, 1).first, 0);
  EXPECT_EQ(grey(coarse.get(), 2, 2).first, 255);
  EXPECT_EQ(grey(coarse.get(), 3, 3).first, 255);
  EXPECT_EQ(grey(coarse.get(), 4, 4).first, 0);
}
