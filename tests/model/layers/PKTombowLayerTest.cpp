// Crop-mark layer: mark geometry, the output mark image, blending it into page
// images, drawing on the page view and the undoable settings edit.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PkImage.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerTestSupport.h"
#include "PKBitmap.h"
#include "PKDoItemTombowLayerSetting.h"
#include "PKDrawRequest.h"
#include "PKLayerFactory.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKTombowGeometry.h"
#include "PKTombowLayer.h"
#include "PKUndoReceiver.h"
#include "win32/gdi.h"

using namespace PKTOOL;

namespace {

constexpr double kDpmm10 = 254.0;  // 10 pixels per millimetre
constexpr double kDpmm1 = 25.4;    // 1 pixel per millimetre

using ImagePtr = PkImagePtr;

ImagePtr MakeImage(int depth, int w, int h, double res) {
  layertest::EnsurePool();
  ImagePtr img(KxVOffscreen::CreateOffscreen(depth));
  img->Create(kxGetVirtualMemory(), w, h, res);
  return img;
}

uint32_t Read(KxVOffscreen* img, int x, int y) {
  KxVOffscreenAutoLock lock(img, 0);
  img->MoveCursor(x, y);
  return img->GetBitCount() == 8 ? img->Get8BitColor() : img->GetColor();
}

void Write(KxVOffscreen* img, int x, int y, uint32_t v) {
  KxVOffscreenAutoLock lock(img, 1);
  img->MoveCursor(x, y);
  img->SetColor(v);
}

// An A4 page (210 x 297 mm, finish 182 x 257, bleed 5, frame 149 x 219).
PKPageInfo A4(double res, bool spread = false) {
  PKPageInfo info(res);
  if (spread) info.SetSpread(0, 1);
  return info;
}

std::unique_ptr<PKTombowLayer> MakeLayer(PKPageInfo* info) {
  std::unique_ptr<PKTombowLayer> layer(static_cast<PKTombowLayer*>(CreateLayer(kLayerTombow, -1, info)));
  layer->SetPageInfo(info);
  layer->Setup("marks");
  return layer;
}

// Mark image of a page at the layer's own resolution.
KxVOffscreen* Render(PKTombowLayer& layer, const PKPageInfo& info, int crop, int frame, int mask, int atFinish,
                     int selector) {
  ImagePtr page = MakeImage(32, info.GetPagePixelWidth(), info.GetPagePixelHeight(), info.GetBaseResolution());
  layer.RenderImage(page.get(), crop, frame, mask, atFinish, selector);
  return layer.GetImage();
}

int CountCode(KxVOffscreen* img, int code, const KxRect& r) {
  int n = 0;
  KxVOffscreenAutoLock lock(img, 0);
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      img->MoveCursor(x, y);
      if (img->Get8BitColor() == code) ++n;
    }
  }
  return n;
}

}  // namespace

TEST(PKTombowLayer, FactoryMakesTemplateRoleLayerWithSettingsPage) {
  PKPageInfo info = A4(600);
  auto layer = MakeLayer(&info);
  EXPECT_EQ(layer->GetTypeCode(), 256u);
  EXPECT_EQ(layer->GetRoleKind(), 2049u);
  EXPECT_EQ(layer->IsDrawable(), 0);
  EXPECT_EQ(layer->IsActive(), 0);
  EXPECT_EQ(layer->GetColorMode(), 1);
  EXPECT_EQ(layer->HasLayerSettings(), 1);
  EXPECT_EQ(layer->GetLayerSettingsKind(), 9);
  EXPECT_EQ(layer->GetResolution(), 600.0);
  EXPECT_EQ(layer->GetPosition().x, 0);
  EXPECT_EQ(layer->GetPosition().y, 0);
  EXPECT_STREQ(layer->GetName().GetStr(), "marks");
}

TEST(PKTombowGeometry, A4FinishFrameAndTopLeftCorner) {
  PKPageInfo info = A4(600);
  PKTombowGeometry geo(info);
  EXPECT_DOUBLE_EQ(geo.left, 14);
  EXPECT_DOUBLE_EQ(geo.top, 20);
  EXPECT_DOUBLE_EQ(geo.right, 196);
  EXPECT_DOUBLE_EQ(geo.bottom, 277);
  PKTombowMarkGroup g[8];
  ASSERT_EQ(geo.CollectGroups(0, 1, g), 8);  // a single page gets both side centres
  const PKTombowMarkGroup& tl = g[0];
  ASSERT_EQ(tl.kind, PKTombowMarkGroup::kTopLeft);
  const double expected[4][4] = {{9, 20, 4, 20}, {9, 15, 4, 15}, {14, 15, 14, 5}, {9, 15, 9, 5}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(tl.lines[i].x1, expected[i][0]) << i;
    EXPECT_DOUBLE_EQ(tl.lines[i].y1, expected[i][1]) << i;
    EXPECT_DOUBLE_EQ(tl.lines[i].x2, expected[i][2]) << i;
    EXPECT_DOUBLE_EQ(tl.lines[i].y2, expected[i][3]) << i;
  }
  // Bottom-right mirrors it about the finish frame.
  EXPECT_DOUBLE_EQ(g[3].lines[0].x1, 201);
  EXPECT_DOUBLE_EQ(g[3].lines[0].y1, 277);
  EXPECT_DOUBLE_EQ(g[3].lines[3].y2, 292);
}

TEST(PKTombowGeometry, FinishOffMakesFinishThePageWithoutBleed) {
  PKPageInfo info = A4(600);
  info.SetFinishDimensions(0);
  PKTombowGeometry geo(info);
  EXPECT_DOUBLE_EQ(geo.left, 0);
  EXPECT_DOUBLE_EQ(geo.top, 0);
  EXPECT_DOUBLE_EQ(geo.bleed, 0);
  PKTombowMarkGroup g[8];
  geo.CollectGroups(0, 1, g);
  // The finish-level and bleed-level lines of a pair coincide.
  EXPECT_DOUBLE_EQ(g[0].lines[0].y1, g[0].lines[1].y1);
  EXPECT_DOUBLE_EQ(g[0].lines[2].x1, g[0].lines[3].x1);
}

TEST(PKTombowGeometry, SideCentresFollowThePageSelector) {
  PKPageInfo info = A4(600, true);
  PKTombowGeometry geo(info);
  PKTombowMarkGroup g[8];
  auto kinds = [&](int page, int both) {
    std::vector<int> out;
    const int n = geo.CollectGroups(page, both, g);
    for (int i = 4; i < n; ++i) out.push_back(g[i].kind);
    return out;
  };
  using K = PKTombowMarkGroup;
  EXPECT_EQ(kinds(0, 1), (std::vector<int>{K::kTopCentre, K::kBottomCentre, K::kLeftCentre}));
  EXPECT_EQ(kinds(1, 1), (std::vector<int>{K::kTopCentre, K::kBottomCentre, K::kRightCentre}));
  EXPECT_EQ(kinds(0, 0), (std::vector<int>{K::kTopCentre, K::kBottomCentre, K::kLeftCentre, K::kRightCentre}));
  EXPECT_EQ(kinds(1, 0), (std::vector<int>{K::kTopCentre, K::kBottomCentre, K::kLeftCentre, K::kRightCentre}));
}

TEST(PKTombowLayer, MarkImageOfA4PageHoldsMarksFrameAndMask) {
  PKPageInfo info = A4(kDpmm10);
  auto layer = MakeLayer(&info);
  KxVOffscreen* img = Render(*layer, info, 1, 1, 1, 1, 0);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->GetBitCount(), 8);
  EXPECT_EQ(img->GetWidth(), 2100);
  // Top-left corner arms: horizontals 9 -> 4 mm at 20 and 15 mm, verticals 15 -> 5 mm at 14 and 9 mm.
  EXPECT_EQ(Read(img, 60, 200), 2u);
  EXPECT_EQ(Read(img, 60, 150), 2u);
  EXPECT_EQ(Read(img, 140, 100), 2u);
  EXPECT_EQ(Read(img, 90, 100), 2u);
  EXPECT_EQ(Read(img, 60, 170), 1u);  // between the arms: outside the finish frame
  // Basic frame: 149 x 219 mm centred on the finish frame: (30.5, 39) - (179.5, 258) mm.
  EXPECT_EQ(Read(img, 1000, 390), 3u);
  EXPECT_EQ(Read(img, 1795, 1000), 3u);
  EXPECT_EQ(Read(img, 1000, 1000), 0u);
  // Masked at the finish frame: the bleed is masked too.
  EXPECT_EQ(Read(img, 139, 1000), 1u);
  EXPECT_EQ(Read(img, 140, 1000), 0u);
  EXPECT_EQ(Read(img, 1000, 199), 1u);
  EXPECT_EQ(Read(img, 1000, 2770), 1u);
}

TEST(PKTombowLayer, MaskBeyondBleedLeavesTheBleedOpen) {
  PKPageInfo info = A4(kDpmm10);
  auto layer = MakeLayer(&info);
  KxVOffscreen* img = Render(*layer, info, 0, 0, 1, 0, 0);
  EXPECT_EQ(Read(img, 89, 1000), 1u);
  EXPECT_EQ(Read(img, 90, 1000), 0u);
  EXPECT_EQ(Read(img, 139, 1000), 0u);
  EXPECT_EQ(Read(img, 2010, 1000), 1u);
  EXPECT_EQ(CountCode(img, 2, img->GetRect()), 0);
}

TEST(PKTombowLayer, MarkImageScalesToTheOutputResolution) {
  PKPageInfo info = A4(kDpmm10);
  auto layer = MakeLayer(&info);
  ImagePtr half = MakeImage(32, 1050, 1485, kDpmm10 / 2);
  layer->RenderImage(half.get(), 1, 0, 0, 0, 0);
  KxVOffscreen* img = layer->GetImage();
  EXPECT_EQ(img->GetResolution(), kDpmm10 / 2);
  EXPECT_EQ(Read(img, 30, 100), 2u);  // 20 mm at 5 px/mm
  EXPECT_EQ(Read(img, 70, 50), 2u);   // vertical arm at 14 mm
}

TEST(PKTombowLayer, PageSelectorChoosesThePagesMarked) {
  {
    PKPageInfo info = A4(kDpmm1);
    auto layer = MakeLayer(&info);
    KxVOffscreen* img = Render(*layer, info, 1, 1, 0, 0, 1);  // second page of a single page: nothing
    EXPECT_EQ(CountCode(img, 2, img->GetRect()) + CountCode(img, 3, img->GetRect()), 0);
  }
  PKPageInfo info = A4(kDpmm10, true);  // 420 x 297 mm, not merged
  auto layer = MakeLayer(&info);
  KxVOffscreen* img = Render(*layer, info, 1, 0, 0, 0, 0);
  // Away from the spine, where the inner side centre marks reach across.
  const KxRect firstPage(0, 0, 2000, 2970), secondPage(2200, 0, 4200, 2970);
  EXPECT_GT(CountCode(img, 2, firstPage), 0);
  EXPECT_EQ(CountCode(img, 2, secondPage), 0);
  // The first page alone keeps its right centre mark: vertical bar at XR + B + 5 = 206 mm.
  EXPECT_EQ(Read(img, 2060, 1485), 2u);
  img = Render(*layer, info, 1, 0, 0, 0, 1);
  EXPECT_EQ(CountCode(img, 2, firstPage), 0);
  EXPECT_EQ(Read(img, 2100 + 140, 100), 2u);  // second page's top-left vertical
  img = Render(*layer, info, 1, 0, 0, 0, 2);
  EXPECT_EQ(Read(img, 2060, 1485), 0u);  // both pages: no inner centre marks
  EXPECT_EQ(Read(img, 2100 + 40, 1485), 0u);
}

TEST(PKTombowLayer, MergedSpreadLeavesOutSpineFinishHorizontals) {
  PKPageInfo info = A4(kDpmm10, true);
  info.SetMerge(1, 0.0);
  auto layer = MakeLayer(&info);
  // First page finish frame 28 - 210 mm; the second starts at 210 mm.
  KxVOffscreen* img = Render(*layer, info, 1, 0, 1, 1, 2);
  EXPECT_EQ(Read(img, 2175, 200), 0u);  // first page's top-right finish-level arm (215 - 220 mm)
  EXPECT_EQ(Read(img, 2025, 200), 0u);  // second page's top-left finish-level arm (205 - 200 mm)
  EXPECT_EQ(Read(img, 2175, 150), 2u);  // their bleed-level arms stay
  EXPECT_EQ(Read(img, 2025, 150), 2u);
  EXPECT_EQ(Read(img, 225, 200), 2u);   // outer corners keep all arms
  // The finish frames touch: no gap is masked between them.
  EXPECT_EQ(Read(img, 2100, 1485), 0u);
  EXPECT_EQ(Read(img, 279, 1485), 1u);
  EXPECT_EQ(Read(img, 280, 1485), 0u);
}

TEST(PKTombowLayer, HiddenLayerKeepsItsEarlierImage) {
  PKPageInfo info = A4(kDpmm1);
  auto layer = MakeLayer(&info);
  KxVOffscreen* first = Render(*layer, info, 1, 0, 0, 0, 0);
  layer->SetVisible(0);
  EXPECT_EQ(Render(*layer, info, 1, 1, 1, 1, 0), first);
  layer->DropGeneratedImage();
  EXPECT_EQ(layer->GetImage(), nullptr);
}

namespace {

// A 16 x 1 mark image with codes 0..3 at the start and the page image beside it.
struct BlendFixture {
  PKPageInfo info = A4(kDpmm1);
  std::unique_ptr<PKTombowLayer> layer = MakeLayer(&info);
  ImagePtr page;
  PKDrawRequest request;
  BlendFixture(int depth) {
    ImagePtr marks = MakeImage(8, 16, 1, kDpmm1);
    for (int code = 1; code <= 3; ++code) Write(marks.get(), code, 0, code);
    layer->SetImage(marks.release());
    layer->SetMainColor(0xFF0000FFu);
    page = MakeImage(depth, 16, 1, kDpmm1);
    request.right = 16;
    request.bottom = 1;
  }
};

}  // namespace

TEST(PKTombowLayer, DrawIntoColourImageByMode) {
  BlendFixture f(32);
  for (int x = 0; x < 4; ++x) Write(f.page.get(), x, 0, 0x00406080u);
  f.layer->DrawInto(f.page.get(), nullptr, f.request);
  EXPECT_EQ(Read(f.page.get(), 0, 0), 0x00406080u);  // no mark
  EXPECT_EQ(Read(f.page.get(), 1, 0), 0xFF406080u);  // masked: its colour, fully covered
  EXPECT_EQ(Read(f.page.get(), 2, 0), 0xFF0000FFu);  // crop mark in the main colour
  EXPECT_EQ(Read(f.page.get(), 3, 0), 0x00406080u);  // frame left to BlendBasicFrameInto

  BlendFixture g(32);
  for (int x = 0; x < 4; ++x) Write(g.page.get(), x, 0, 0x00406080u);
  g.request.word3 = 1;
  g.layer->DrawInto(g.page.get(), nullptr, g.request);
  EXPECT_EQ(Read(g.page.get(), 1, 0), 0x00406080u);
  EXPECT_EQ(Read(g.page.get(), 2, 0), 0xFF0000FFu);
  EXPECT_EQ(Read(g.page.get(), 3, 0), 0xFF0000FFu);
}

TEST(PKTombowLayer, DrawIntoTwoBitImageWhitensOnlyEmptyMaskedPixels) {
  BlendFixture f(2);
  Write(f.page.get(), 0, 0, 3);
  ImagePtr marks = MakeImage(8, 16, 1, kDpmm1);
  Write(marks.get(), 0, 0, 1);
  Write(marks.get(), 1, 0, 1);
  KxVOffscreen::DeleteOffscreen(f.layer->GetImage());
  f.layer->SetImage(marks.release());
  f.layer->DrawInto(f.page.get(), nullptr, f.request);
  EXPECT_EQ(Read(f.page.get(), 0, 0), 3u);  // black stays
  EXPECT_EQ(Read(f.page.get(), 1, 0), 2u);  // empty becomes white
  EXPECT_EQ(Read(f.page.get(), 2, 0), 0u);
}

TEST(PKTombowLayer, BasicFrameBlendsBehindWhatIsThere) {
  BlendFixture f(32);
  Write(f.page.get(), 3, 0, 0x00FFFFFFu);  // uncovered white
  const uint32_t untouched = Read(f.page.get(), 2, 0);
  f.layer->BlendBasicFrameInto(f.page.get(), nullptr, f.request);
  EXPECT_EQ(Read(f.page.get(), 3, 0), 0xFF0101FFu);
  EXPECT_EQ(Read(f.page.get(), 2, 0), untouched);  // crop marks are not touched

  BlendFixture g(32);
  Write(g.page.get(), 3, 0, 0xFF123456u);  // fully covered: unchanged
  g.layer->BlendBasicFrameInto(g.page.get(), nullptr, g.request);
  EXPECT_EQ(Read(g.page.get(), 3, 0), 0xFF123456u);
}

TEST(PKTombowLayer, DrawIntoSkipsWhenItCannotMatchThePage) {
  struct Case {
    const char* what;
    void (*prepare)(BlendFixture&);
  } cases[] = {
      {"hidden", [](BlendFixture& f) { f.layer->SetVisible(0); }},
      {"transparent", [](BlendFixture& f) { f.layer->SetOpacity(0); }},
      {"no image", [](BlendFixture& f) {
         KxVOffscreen::DeleteOffscreen(f.layer->GetImage());
         f.layer->SetImage(nullptr);
       }},
      {"other resolution", [](BlendFixture& f) { f.page = MakeImage(32, 16, 1, 2 * kDpmm1); }},
  };
  for (const Case& c : cases) {
    BlendFixture f(32);
    c.prepare(f);
    f.request.word3 = 1;
    f.layer->DrawInto(f.page.get(), nullptr, f.request);
    f.layer->BlendBasicFrameInto(f.page.get(), nullptr, f.request);
    EXPECT_EQ(Read(f.page.get(), 2, 0), 0u) << c.what;
    EXPECT_EQ(Read(f.page.get(), 3, 0), 0u) << c.what;
  }
}

namespace {

// A view at 1 page pixel per window pixel, scrolled so that the page's
// top-left is at window (offset, offset), with a 32-bit display bitmap.
class FakeView : public PKPageViewBase {
public:
  FakeView(int w, int h, int offset) : m_offset(offset) { bitmap.Create(w, h, 32); }
  PKBitmap* GetDisplayBitmap() const override { return const_cast<PKBitmap*>(&bitmap); }
  int GetRotationAngle() const override { return rotation; }
  KxPointD PageToWindowD(double x, double y) const override { return KxPointD(x + m_offset, y + m_offset); }
  KxPoint PageToWindowPoint(int x, int y) const override { return KxPoint(x + m_offset, y + m_offset); }
  KxRect PageToWindowRect(const KxRect& r) const override {
    return KxRect(r.left + m_offset, r.top + m_offset, r.right + m_offset, r.bottom + m_offset);
  }
  void GetPreviewOutputOptions(PKPreviewOutputOptions& out) const override { out = options; }

  PKBitmap bitmap;
  PKPreviewOutputOptions options;
  int rotation = 0;

private:
  int m_offset;
};

}  // namespace

TEST(PKTombowLayer, ViewShowsOutlineMarksAndFrame) {
  PKPageInfo info = A4(kDpmm1);
  auto layer = MakeLayer(&info);
  layer->SetMainColor(0x00FF0000u);
  FakeView view(240, 330, 10);
  layer->DrawOverlayOnView(&view);
  const PKBitmap& b = view.bitmap;
  EXPECT_EQ(b.GetPixel(9, 100), 0xFF000000u);    // page outline, one pixel outside the page
  EXPECT_EQ(b.GetPixel(220, 100), 0xFF000000u);  // right edge at the page width
  EXPECT_EQ(b.GetPixel(16, 30), 0xFFFF0000u);    // top-left finish-level arm (9 -> 4 mm at 20 mm)
  EXPECT_EQ(b.GetPixel(24, 20), 0xFFFF0000u);    // top-left vertical at 14 mm
  EXPECT_EQ(b.GetPixel(100, 49), 0xFFFF0000u);   // basic frame top at 39 mm
  EXPECT_EQ(b.GetPixel(100, 100), 0u);
}

TEST(PKTombowLayer, HiddenLayerStillOutlinesThePage) {
  PKPageInfo info = A4(kDpmm1);
  auto layer = MakeLayer(&info);
  layer->SetVisible(0);
  FakeView view(240, 330, 10);
  layer->DrawOverlayOnView(&view);
  EXPECT_EQ(view.bitmap.GetPixel(9, 100), 0xFF000000u);
  EXPECT_EQ(view.bitmap.GetPixel(16, 30), 0u);
}

TEST(PKTombowLayer, ViewRedrawsOnlyGroupsInTheUpdateRectangle) {
  PKPageInfo info = A4(kDpmm1);
  auto layer = MakeLayer(&info);
  layer->SetMainColor(0x00FF0000u);
  FakeView view(240, 330, 10);
  layer->DrawOverlayOnView(&view.bitmap, &view, KxRect(100, 0, 240, 330));
  EXPECT_EQ(view.bitmap.GetPixel(16, 30), 0u);            // top-left corner lies outside
  EXPECT_EQ(view.bitmap.GetPixel(214, 30), 0xFFFF0000u);  // top-right corner (201 -> 206 mm)
  view.rotation = 90;  // a rotated view draws every line
  layer->DrawOverlayOnView(&view.bitmap, &view, KxRect(100, 0, 240, 330));
  EXPECT_EQ(view.bitmap.GetPixel(16, 30), 0xFFFF0000u);
}

TEST(PKTombowLayer, MergedSpreadDrawsSpineCornersAtHalfStrength) {
  PKPageInfo info = A4(kDpmm1, true);
  info.SetMerge(1, 0.0);
  auto layer = MakeLayer(&info);
  FakeView view(440, 330, 10);
  layer->DrawOverlayOnView(&view);
  const PKBitmap& b = view.bitmap;
  EXPECT_EQ(b.GetPixel(10 + 217, 30) >> 24, 127u);  // first page's top-right finish arm, 215 -> 220 mm
  EXPECT_EQ(b.GetPixel(10 + 202, 30) >> 24, 127u);  // second page's top-left finish arm, 205 -> 200 mm
  EXPECT_EQ(b.GetPixel(10 + 20, 30) >> 24, 255u);   // outer corner at full strength
  EXPECT_EQ(b.GetPixel(10 + 210, 200), 0xFF000000u);  // spine line
}

TEST(PKTombowLayer, OutputPreviewUsesOutputSwitchesAndColours) {
  PKPageInfo info = A4(kDpmm1);
  auto layer = MakeLayer(&info);
  layer->SetMainColor(0x00FF0000u);
  layer->SetOpacity(128);
  {
    FakeView view(240, 330, 10);
    view.outputPreviewMode = 1;  // neither switch: nothing at all, not even the outline
    layer->DrawOverlayOnView(&view);
    EXPECT_EQ(view.bitmap.GetPixel(9, 100), 0u);
    EXPECT_EQ(view.bitmap.GetPixel(16, 30), 0u);
  }
  struct Case {
    int colorMode, choice;
    uint32_t expected;
  } cases[] = {{2, 1, 0xFFFFFFC0u}, {2, 2, 0xFF000000u}, {0, 0, 0xFF000000u}, {2, 0, 0x80FF0000u}};
  for (const Case& c : cases) {
    FakeView view(240, 330, 10);
    view.outputPreviewMode = 2;
    view.options = {1, 0, c.colorMode, c.choice};
    layer->DrawOverlayOnView(&view);
    EXPECT_EQ(view.bitmap.GetPixel(16, 30), c.expected) << c.colorMode << " " << c.choice;
    EXPECT_EQ(view.bitmap.GetPixel(100, 49), 0u);  // basic frame switched off
    EXPECT_EQ(view.bitmap.GetPixel(9, 100), 0u);   // no page outline in a preview
  }
  EXPECT_EQ(layer->GetMainColor(), 0x00FF0000u);  // preview colours are not kept
  EXPECT_EQ(layer->GetOpacity(), 128);
}

namespace {

struct Receiver : PKUndoReceiver {
  std::vector<std::unique_ptr<PKDoItemTombowLayerSetting>> items;
  void AddItem(PKDoItemTombowLayerSetting* item) override { items.emplace_back(item); }
};

}  // namespace

TEST(PKTombowLayer, SettingsEditPreviewsLiveAndCommitsOneUndoRecord) {
  PKPageInfo info = A4(600);
  auto layer = MakeLayer(&info);
  layer->BeginSettingsEdit();
  ASSERT_NE(layer->GetPendingSettings(), nullptr);
  EXPECT_EQ(layer->GetPendingSettings()->GetNameId(), 17054u);
  EXPECT_EQ(layer->GetPendingSettings()->GetLayerId(), layer->GetId());

  PKPageInfo edited(info);
  edited.SetBleed(KxLength(3.0, KxLength::kUnitMillimeter));
  EXPECT_EQ(layer->ApplySettings(edited, 0, nullptr), 1);  // live preview
  EXPECT_DOUBLE_EQ(info.GetBleed().GetAs(KxLength::kUnitMillimeter), 3.0);
  ASSERT_NE(layer->GetPendingSettings(), nullptr);
  EXPECT_EQ(layer->ApplySettings(edited, 0, nullptr), 0);  // nothing new

  Receiver window;
  layer->ApplySettings(edited, 1, &window);
  EXPECT_EQ(layer->GetPendingSettings(), nullptr);
  ASSERT_EQ(window.items.size(), 1u);
  EXPECT_DOUBLE_EQ(window.items[0]->GetBefore()->GetBleed().GetAs(KxLength::kUnitMillimeter), 5.0);
  EXPECT_DOUBLE_EQ(window.items[0]->GetAfter()->GetBleed().GetAs(KxLength::kUnitMillimeter), 3.0);
  EXPECT_TRUE(layer->IsModified());
}

TEST(PKTombowLayer, CancelledEditDropsTheRecord) {
  PKPageInfo info = A4(600);
  auto layer = MakeLayer(&info);
  layer->BeginSettingsEdit();
  Receiver window;
  layer->ApplySettings(info, 0, &window);
  EXPECT_EQ(layer->GetPendingSettings(), nullptr);
  EXPECT_TRUE(window.items.empty());
}

TEST(PKTombowLayer, FinishOffStoresThePageSizeAsFinishAndFrame) {
  PKPageInfo info = A4(600);
  auto layer = MakeLayer(&info);
  PKPageInfo edited(info);
  edited.SetFinishDimensions(0);
  edited.SetFrameOffset(KxLength(2.0, KxLength::kUnitMillimeter));
  EXPECT_EQ(layer->ApplySettings(edited, 0, nullptr), 1);
  EXPECT_EQ(info.GetFinishDimensions(), 0);
  EXPECT_DOUBLE_EQ(info.GetFinishWidth().GetAs(KxLength::kUnitMillimeter), 210.0);
  EXPECT_DOUBLE_EQ(info.GetFinishHeight().GetAs(KxLength::kUnitMillimeter), 297.0);
  EXPECT_DOUBLE_EQ(info.GetFrameHeight().GetAs(KxLength::kUnitMillimeter), 297.0);
  EXPECT_DOUBLE_EQ(info.GetBleed().GetAs(KxLength::kUnitMillimeter), 0.0);
  EXPECT_DOUBLE_EQ(info.GetFrameOffset().GetAs(KxLength::kUnitMillimeter), 2.0);
}

// A picture for people to look at: a merged spread's view overlay over white
// paper, written to the build folder.
TEST(PKTombowLayer, WritesAPictureOfASpreadOverlay) {
  PKPageInfo info = A4(kDpmm1 * 2, true);
  info.SetMerge(1, 3.0);
  auto layer = MakeLayer(&info);
  layer->SetMainColor(0x00C08000u);
  const int w = 880, h = 640;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  FakeView view(1, 1, 20);
  view.bitmap.Attach(static_cast<uint8_t*>(bits), w, h, 32);
  view.bitmap.FillRect(KxRect(0, 0, w, h), 0x00FFFFFFu, 0);  // paper with no coverage yet
  layer->DrawOverlayOnView(&view);
  EXPECT_EQ(view.bitmap.GetPixel(19, 100), 0xFF000000u);  // page outline drawn into the DIB
  const std::string path = std::string(PK_BINARY_DIR) + "/cropmarks_spread_view.png";
  EXPECT_TRUE(pkSaveBitmapPng(dib, path.c_str()));
  DeleteObject(dib);
}
