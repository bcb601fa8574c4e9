// Drawing a page into an image: which layers each filter draws, reverse layers through the
// mask, a page rectangle's size and origin, dimming outside an opened frame, and splitting
// an 8-bit image by thresholds.
#include "PkImagePool.h"
#include "PkImage.h"
#include "PKPageDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKDrawRequest.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKBitmapLayer.h"
#include "PKPageEditViewBase.h"
#include "PKPageWindowBase.h"
#include "PKSelectArea.h"

using namespace PKTOOL;

namespace {

using Log = std::vector<std::string>;

using Image = PkImagePtr;

Image MakeImage(int depth, int w, int h, double res) {
  Image image(KxVOffscreen::CreateOffscreen(depth));
  image->Create(kxGetVirtualMemory(), w, h, res);
  if (depth == 32) image->SetClearColor(0x00FFFFFFu);
  return image;
}

uint8_t* at(KxVOffscreen* image, int x, int y) { return PkPixelAddress(image, x, y); }

// Covers a rectangle of the destination: paints grey 100 where nothing covers a pixel yet,
// or adds 1 to the 8-bit mask. Logs its name for every block it is asked to draw.
class Painter : public PKLayer {
public:
  Painter(Log& log, const char* name, uint32_t type, KxRect rect = KxRect(), int depth = 0)
      : m_log(log), m_rect(rect) {
    SetName(name);
    SetTypeCode(type);
    SetFolderDepth(depth);
  }
  void DrawInto(KxVOffscreen* dst, PKPageViewBase*, const PKDrawRequest& r) override { paint(dst, r); }
  void DrawIntoOverMask(KxVOffscreen* dst, KxVOffscreen*, PKPageViewBase*, const PKDrawRequest& r) override {
    paint(dst, r);
  }
  void DrawOverlayOnView(PKPageViewBase*) override {}
  PKDrawRequest last;

private:
  void paint(KxVOffscreen* dst, const PKDrawRequest& r) {
    m_log.push_back(static_cast<const char*>(GetName()));
    last = r;
    const KxRect rc = m_rect & KxRect(r.left, r.top, r.right, r.bottom);
    if (rc.IsRectEmpty()) return;
    KxVOffscreenAutoLock lock(dst, 1);
    for (int y = rc.top; y < rc.bottom; ++y)
      for (int x = rc.left; x < rc.right; ++x) {
        uint8_t* p = at(dst, x, y);
        if (dst->GetBitCount() == 8) {
          ++*p;
        } else if (p[3] == 0) {
          p[0] = p[1] = p[2] = 100;
          p[3] = 255;
        }
      }
  }
  Log& m_log;
  KxRect m_rect;
};

class RenderPage : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    *doc.GetPageInfo() = PKPageInfo(600.0, 256, 200);  // one block
    doc.GetLayers().InsertLayer(new Painter(m_log, "paper", 1), 0, -1);
  }
  Painter* add(const char* name, uint32_t type, KxRect rect = KxRect(), int depth = 0) {
    Painter* p = new Painter(m_log, name, type, rect, depth);
    doc.GetLayers().InsertLayer(p, 0, -1);
    return p;
  }
  // Layers drawn (once each: every test image is one block).
  Log render(int filter, const KxRect* rect = nullptr) {
    m_log.clear();
    image = MakeImage(32, 256, 200, 600);
    doc.RenderToOffscreen(image.get(), {.pageRect = rect, .layerFilter = filter});
    return m_log;
  }
  uint32_t pixel(int x, int y) {
    KxVOffscreenAutoLock lock(image.get(), 0);
    const uint8_t* p = at(image.get(), x, y);
    return p ? uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0] : 0xDEAD;
  }

  Log m_log;
  PKPageDocument doc;
  Image image;
};

}  // namespace

TEST_F(RenderPage, FiltersChooseTheLayersTopFirst) {
  add("a", 1);
  Painter* hidden = add("hidden", 1);
  add("grid", kLayerGrid);
  add("guide", kLayerGuide);
  add("crop", kLayerTombow);
  add("ruler", kLayerRuler);
  add("b", 1);
  hidden->SetVisible(0);
  EXPECT_EQ(render(0), (Log{"b", "hidden", "a"}));
  EXPECT_EQ(render(1), (Log{"b", "a"}));
  doc.GetLayers().SetCurrentIndex(7);  // b
  EXPECT_EQ(render(4), (Log{"a"}));
}

TEST_F(RenderPage, SelectedLayersAndFolders) {
  // Bottom first: m1 and m2 belong to the folder above them.
  Painter* m1 = add("m1", 1, KxRect(), 1);
  add("m2", 1, KxRect(), 1);
  Painter* folder = add("folder", 0x1001);
  Painter* loose = add("loose", 1);
  Painter* ruler = add("ruler", kLayerRuler);
  doc.GetLayers().UpdateAllInheritedFlags();
  loose->SetSelected(1);
  ruler->SetSelected(1);
  m1->SetSelected(1);
  EXPECT_EQ(render(2), (Log{"loose", "m1"}));
  // A selected folder brings its members along.
  folder->SetSelected(1);
  EXPECT_EQ(render(2), (Log{"loose", "folder", "m2", "m1"}));
  // Filter 3 leaves out selected layers that no folder holds or whose folder is selected.
  EXPECT_EQ(render(3), (Log{"m2"}));
  folder->SetSelected(0);
  EXPECT_EQ(render(3), (Log{"folder", "m2", "m1"}));
}

TEST_F(RenderPage, ReverseLayersCloseTheImageThroughTheMask) {
  add("below", 1, KxRect(0, 0, 10, 10));
  add("rev", kLayerReverse, KxRect(0, 0, 50, 50));
  add("above", 1, KxRect(40, 40, 60, 60));
  EXPECT_EQ(render(1), (Log{"above", "rev", "below"}));
  EXPECT_EQ(pixel(5, 5), 0xFF646464u);    // drawn below the reverse layer: covered, kept
  EXPECT_EQ(pixel(20, 20), 0xFF000000u);  // reversed empty paper: black
  EXPECT_EQ(pixel(45, 45), 0xFF646464u);  // above: untouched
  EXPECT_EQ(pixel(100, 100), 0x00FFFFFFu);
}

TEST_F(RenderPage, PageRectangleSizesTheOutputAndGivesItsOrigin) {
  Painter* a = add("a", 1);
  m_log.clear();
  image = MakeImage(32, 300, 200, 300);  // half the base resolution
  const KxRect rect(100, 60, 300, 200);
  doc.RenderToOffscreen(image.get(), {.pageRect = &rect});
  EXPECT_EQ(a->last.right, 100);
  EXPECT_EQ(a->last.bottom, 70);
  // The rectangle's top-left corner in high-resolution pixels (1200 dpi).
  EXPECT_EQ(a->last.originX, 200);
  EXPECT_EQ(a->last.originY, 120);
}

TEST_F(RenderPage, DimsOutsideTheOpenedFrameIncludingItsLastRowAndColumn) {
  add("a", kLayerRaster, KxRect(0, 0, 300, 200));
  Painter* frame = add("frame", kLayerPanel);
  frame->SetResolution(600);
  frame->SetStoredRect(KxRect(0, 0, 20, 10));
  frame->SetPosition(40, 20);  // 1200-dpi pixels: (20, 10) here
  PKPageEditViewBase view;
  PKPageWindowBase window(&doc, &view);
  window.frameLayer = frame;
  m_log.clear();
  image = MakeImage(32, 300, 200, 600);
  doc.RenderToOffscreen(image.get(), {.layerFilter = 1, .dimOutsideFrame = 1});
  EXPECT_EQ(pixel(20, 10), 0xFF646464u);
  EXPECT_EQ(pixel(38, 18), 0xFF646464u);
  EXPECT_EQ(pixel(39, 18), 0xFF323232u);  // the frame's last column
  EXPECT_EQ(pixel(38, 19), 0xFF323232u);  // and last row
  EXPECT_EQ(pixel(19, 10), 0xFF323232u);
  EXPECT_EQ(pixel(200, 150), 0xFF323232u);
}

// What no layer covers is the clear white, dimmed outside the frame; either way opaque.
TEST_F(RenderPage, DimmingMakesEveryPixelOpaque) {
  add("a", kLayerRaster, KxRect(0, 0, 100, 200));
  Painter* frame = add("frame", kLayerPanel);
  frame->SetResolution(600);
  frame->SetStoredRect(KxRect(0, 0, 200, 100));
  frame->SetPosition(100, 100);  // 1200-dpi pixels: (50, 50) here
  PKPageEditViewBase view;
  PKPageWindowBase window(&doc, &view);
  window.frameLayer = frame;
  image = MakeImage(32, 256, 200, 600);
  doc.RenderToOffscreen(image.get(), {.layerFilter = 1, .dimOutsideFrame = 1});
  EXPECT_EQ(pixel(60, 60), 0xFF646464u);    // covered, inside
  EXPECT_EQ(pixel(150, 100), 0xFFFFFFFFu);  // uncovered, inside
  EXPECT_EQ(pixel(20, 20), 0xFF323232u);    // covered, outside
  EXPECT_EQ(pixel(250, 180), 0xFF7F7F7Fu);  // uncovered, outside
}

TEST_F(RenderPage, SelectionOnlyDrawsInsideTheSelectionsShape) {
  // Two selected squares; the gap between them lies inside the bounding rectangle.
  doc.GetSelectArea()->CreateLayers(nullptr, &doc, 256, 200, 600);
  KxVOffscreen* bits = doc.GetSelectArea()->GetLayer()->GetImage();
  {
    KxVOffscreenAutoLock lock(bits, 1);
    for (int y = 10; y < 20; ++y)
      for (int x = 10; x < 40; ++x) {
        if (x >= 20 && x < 30) continue;
        bits->MoveCursor(x, y);
        bits->Set1BitColor(1);
      }
  }
  doc.GetSelectArea()->UpdateBounds(KxRect(0, 0, 256, 200));
  add("a", kLayerRaster, KxRect(0, 0, 256, 200));
  Painter target(m_log, "target", 1);
  target.SetResolution(600);
  image = MakeImage(32, 256, 200, 600);
  doc.RenderToOffscreen(image.get(), {.layerFilter = 1, .selectionMode = 1, .selectionOnly = 1, .target = &target});
  EXPECT_EQ(pixel(15, 15), 0xFF646464u);
  EXPECT_EQ(pixel(35, 19), 0xFF646464u);
  EXPECT_EQ(pixel(25, 15), 0x00FFFFFFu);  // inside the bounds, not selected
  EXPECT_EQ(pixel(5, 5), 0x00FFFFFFu);
  EXPECT_EQ(pixel(15, 20), 0x00FFFFFFu);
}

TEST_F(RenderPage, TargetLayerKeepsOnlyWhatTheSelectionHolds) {
  doc.GetSelectArea()->CreateLayers(nullptr, &doc, 256, 200, 600);
  KxVOffscreen* bits = doc.GetSelectArea()->GetLayer()->GetImage();
  {
    KxVOffscreenAutoLock lock(bits, 1);
    for (int y = 10; y < 20; ++y)
      for (int x = 10; x < 40; ++x) {
        if (x >= 20 && x < 30) continue;
        bits->MoveCursor(x, y);
        bits->Set1BitColor(1);
      }
  }
  doc.GetSelectArea()->UpdateBounds(KxRect(0, 0, 256, 200));
  std::unique_ptr<PKLayer> target(CreateLayer(kLayerRaster, 1, doc.GetPageInfo()));
  auto* raster = static_cast<PKBitmapLayer*>(target.get());
  raster->CreateImage(256, 200, 8, 600, "floating");
  raster->GetImage()->RectFill(KxRect(0, 0, 256, 200), 0, 0x000000);  // density 255 everywhere
  image = MakeImage(32, 256, 200, 600);
  doc.RenderToOffscreen(image.get(), {.layerFilter = 1, .selectionMode = 1, .target = target.get()});
  auto density = [&](int x, int y) {
    KxVOffscreen* im = raster->GetImage();
    KxVOffscreenAutoLock lock(im, 0);
    im->MoveCursor(x, y);
    return int(im->Get8BitColor());
  };
  EXPECT_EQ(density(15, 15), 255);
  EXPECT_EQ(density(39, 19), 255);
  EXPECT_EQ(density(25, 15), 0);  // the gap between the squares
  EXPECT_EQ(density(5, 5), 0);
  EXPECT_EQ(density(100, 100), 0);
}

TEST(SplitByThresholds, SetsEveryOutputAtOrAboveItsThreshold) {
  pktest::EnsurePool();
  Image source = MakeImage(8, 300, 10, 600);
  {
    KxVOffscreenAutoLock lock(source.get(), 1);
    *at(source.get(), 0, 0) = 150;
    *at(source.get(), 299, 9) = 255;
    *at(source.get(), 1, 0) = 63;
  }
  Image outs[3] = {MakeImage(1, 300, 10, 600), MakeImage(1, 300, 10, 600), MakeImage(1, 300, 10, 600)};
  KxVOffscreen* list[3] = {outs[0].get(), outs[1].get(), outs[2].get()};
  PKPageDocument::PKThresholdSplit settings;
  settings.count = 3;
  settings.thresholds[0] = 64;
  settings.thresholds[1] = 128;
  settings.thresholds[2] = 192;
  PKPageDocument::SplitByThresholds(list, nullptr, source.get(), settings);
  auto bit = [](KxVOffscreen* image, int x, int y) {
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return int(image->Get1BitColor());
  };
  EXPECT_EQ(bit(list[0], 0, 0), 1);
  EXPECT_EQ(bit(list[1], 0, 0), 1);
  EXPECT_EQ(bit(list[2], 0, 0), 0);
  EXPECT_EQ(bit(list[0], 1, 0), 0);
  for (KxVOffscreen* out : list) EXPECT_EQ(bit(out, 299, 9), 1);
  // An output smaller than the source is refused before anything is written.
  Image small = MakeImage(1, 10, 10, 600);
  KxVOffscreen* bad[3] = {list[0], small.get(), list[2]};
  EXPECT_ANY_THROW(PKPageDocument::SplitByThresholds(bad, nullptr, source.get(), settings));
}
