// The page, layer and image objects handed to filter plug-ins: page and layer pixels
// mapped both ways, the work area and selection without a frame or a selection, images
// made of a layer, drawing to a device context and raw block access.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KxException.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "OutputFixture.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKPlugInObjects.h"
#include "PkGdiCanvas.h"

using namespace pkoutput;

namespace {

class PlugInObjects : public ::testing::Test {
protected:
  void SetUp() override { MakePage(doc, 100.0, 300, 200); }
  PKPageDocument doc;
};

TEST_F(PlugInObjects, PointsMapToLayerPixelsAndBackUpToTruncation) {
  InkLayer* ink = AddInk(doc, kLayerRaster, 1);
  struct Case {
    double resolution, base;
    int ox, oy;
  } layouts[] = {{300.0, 1200.0, 120, 60}, {100.0, 100.0, 0, 0}, {600.0, 1200.0, -240, 48}, {150.0, 600.0, 7, 13}};
  PKPageForPlugIn page(&doc);
  PKLayerForPlugIn layer(&doc, ink);
  for (const Case& c : layouts) {
    ink->SetResolution(c.resolution);
    ink->SetBaseResolution(c.base);
    ink->SetPosition(c.ox, c.oy);
    for (POINT p : {POINT{0, 0}, POINT{37, 91}, POINT{299, 199}, POINT{150, 5}}) {
      POINT inLayer{}, back{};
      page.PageToLayerPoint(&inLayer, p.x, p.y, &layer);
      page.LayerToPagePoint(&back, inLayer.x, inLayer.y, &layer);
      EXPECT_NEAR(back.x, p.x, 1) << c.resolution << " " << p.x;
      EXPECT_NEAR(back.y, p.y, 1) << c.resolution << " " << p.y;
    }
    // The layer's origin is where its position puts it on the page.
    POINT origin{};
    page.LayerToPagePoint(&origin, 0, 0, &layer);
    EXPECT_EQ(origin.x, int(c.ox * 100.0 / c.base));
    EXPECT_EQ(origin.y, int(c.oy * 100.0 / c.base));
    RECT r{};
    page.PageToLayerRect(&r, 10, 20, 110, 120, &layer);
    EXPECT_NEAR(r.right - r.left, 100 * c.resolution / 100.0, 1);
  }
}

TEST_F(PlugInObjects, WithoutFrameOrSelectionTheWholePageAndNothingSelected) {
  PKPageForPlugIn page(&doc);
  EXPECT_EQ(page.IsFrameOpen(), 0);
  RECT work{-1, -1, -1, -1};
  page.GetWorkRect(&work);
  EXPECT_EQ(work.left, 0);
  EXPECT_EQ(work.top, 0);
  EXPECT_EQ(work.right, page.GetWidth());
  EXPECT_EQ(work.bottom, page.GetHeight());
  EXPECT_EQ(page.GetWidth(), 300);
  EXPECT_DOUBLE_EQ(page.GetResolution(), 100.0);

  RECT selection{5, 6, 7, 8};
  EXPECT_EQ(page.GetSelectionRect(&selection), 0);
  EXPECT_EQ(selection.left | selection.top | selection.right | selection.bottom, 0);
  EXPECT_EQ(page.HasSelection(), 0);
  EXPECT_EQ(page.IsRectFullySelected(), 0);
}

TEST_F(PlugInObjects, LayerImageIsDrawnOnWhiteAtTheAskedResolution) {
  InkLayer* ink = AddInk(doc, kLayerRaster, 1, KxRect(20, 10, 60, 40));
  ink->SetResolution(100.0);
  ink->SetSize(300, 200);
  ink->SetName("Ink");
  PKLayerForPlugIn layer(&doc, ink);
  char name[8] = {};
  layer.GetName(name, sizeof name);
  EXPECT_STREQ(name, "Ink");

  std::unique_ptr<IPKOffscreenForPlugIn> image(layer.CreateImage(200.0, nullptr));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetWidth(), 600);
  EXPECT_EQ(image->GetHeight(), 400);
  EXPECT_EQ(image->GetDepth(), 32);
  ASSERT_NE(image->BeginAccess(0), nullptr);
  image->Seek(50, 30);  // page (25, 15): inside the ink
  EXPECT_EQ(image->Get32BitColor(), 0xFF000000u);
  image->Seek(10, 10);
  EXPECT_EQ(image->Get32BitColor() & 0xFFFFFFu, 0xFFFFFFu);
  image->EndAccess();

  // A layer without its own image has none to hand out; a bad resolution makes nothing.
  EXPECT_EQ(layer.GetImage(), nullptr);
  EXPECT_EQ(layer.CreateImage(0.0, nullptr), nullptr);
}

// A layer shown in its display colours reaches a plug-in as its own black pixels; its
// colour mode is back once the drawing is over, also when the drawing throws.
TEST_F(PlugInObjects, LayerInColourDisplayIsDrawnPlainAndKeepsItsColourMode) {
  auto* raster = static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, 1, doc.GetPageInfo()));
  raster->CreateImage(300, 200, 2, 100.0, "Blue ink");
  raster->GetImage()->RectFill(KxRect(20, 10, 60, 40), 0, 0xFF000000u);
  raster->SetColorMode(1);
  raster->SetMainColor(0xFFFF0000u);  // blue
  doc.GetLayers().InsertLayer(raster, 0, -1);
  PKLayerForPlugIn layer(&doc, raster);
  std::unique_ptr<IPKOffscreenForPlugIn> image(layer.CreateImage(100.0, nullptr));
  ASSERT_TRUE(image);
  ASSERT_NE(image->BeginAccess(0), nullptr);
  image->Seek(30, 20);
  EXPECT_EQ(image->Get32BitColor() & 0xFFFFFFu, 0u);
  image->EndAccess();
  EXPECT_EQ(raster->GetColorMode(), 1);

  // What the layer's own drawing sees, and what a failing drawing leaves.
  struct Watching : InkLayer {
    using InkLayer::InkLayer;
    void DrawInto(KxVOffscreen* dst, PKPageViewBase* view, const PKDrawRequest& r) override {
      seen.push_back(GetColorMode());
      if (fail) kxThrowError(KXERR_OUT_OF_MEMORY);
      InkLayer::DrawInto(dst, view, r);
    }
    std::vector<int> seen;
    bool fail = false;
  };
  for (uint32_t type : {uint32_t(kLayerRaster), uint32_t(kLayerGrid)}) {
    SCOPED_TRACE(type);
    auto* ink = new Watching(type, 1, KxRect(0, 0, 10, 10), 100.0);
    doc.GetLayers().InsertLayer(ink, 0, -1);
    ink->SetColorMode(1);
    PKLayerForPlugIn watched(&doc, ink);
    PKOffscreenForPlugIn target;
    ASSERT_EQ(target.Create(300, 200, 32, 100.0), 1);
    watched.DrawInto(&target, nullptr);
    ASSERT_FALSE(ink->seen.empty());
    // Only a kind with a colour mode has it suspended.
    EXPECT_EQ(ink->seen.front(), type == kLayerRaster ? 0 : 1);
    EXPECT_EQ(ink->GetColorMode(), 1);
    ink->fail = true;
    EXPECT_THROW(watched.DrawInto(&target, nullptr), KxException);
    EXPECT_EQ(ink->GetColorMode(), 1);
  }
}

TEST_F(PlugInObjects, ImageAccessorFillsDrawsAndReachesItsBlocks) {
  PKOffscreenForPlugIn image;
  ASSERT_EQ(image.Create(600, 300, 24, 100.0), 1);
  RECT extent{};
  EXPECT_EQ(image.GetExtentRect(&extent), 0);  // nothing drawn yet
  EXPECT_EQ(image.GetBlockCount(), 6);
  EXPECT_EQ(image.GetBlockRowBytes(), 32 * 24);
  RECT blocks[8] = {};
  EXPECT_EQ(image.GetBlockRects(blocks, 8), 6);
  EXPECT_EQ(blocks[5].right, 600);
  EXPECT_EQ(blocks[5].bottom, 300);

  // Without access there is no address; with it the address is the pixel's bytes.
  const POINT at{300, 10};
  EXPECT_EQ(image.GetPixelAddressAt(&at), nullptr);
  const RECT area{256, 0, 512, 100};
  image.FillRect(&area, 0x000000FFu);  // red
  ASSERT_NE(image.BeginAccess(1), nullptr);
  auto* p = static_cast<uint8_t*>(image.GetPixelAddressAt(&at));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[2], 0xFF);  // blue, green, red
  EXPECT_EQ(p[0], 0x00);
  image.EndAccess();
  EXPECT_EQ(image.GetExtentRect(&extent), 1);
  EXPECT_LE(extent.left, 256);
  EXPECT_GE(extent.right, 512);

  // Drawn to a device context: the red part red, the blocks never drawn white.
  GdiCanvas canvas(60, 30, RGB(0, 0, 255));
  image.DrawToDC(canvas.dc, 0, 0, 60, 30, 0, 0, 600, 300);
  EXPECT_EQ(canvas.at(30, 5), RGB(255, 0, 0));
  EXPECT_EQ(canvas.at(5, 5), RGB(255, 255, 255));
  EXPECT_EQ(canvas.at(55, 25), RGB(255, 255, 255));
  EXPECT_EQ(canvas.count(RGB(0, 0, 255)), 0);

  image.ClearAll();
  ASSERT_NE(image.BeginAccess(0), nullptr);
  image.Seek(300, 10);
  EXPECT_NE(image.Get24BitColor(), 0x000000FFu);
  image.EndAccess();
}

}  // namespace
