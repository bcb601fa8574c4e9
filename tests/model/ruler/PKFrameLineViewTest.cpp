// The frame-line layer on a page view: while its frame image is stale the
// overlay shows the frames drawn straight from the rulers (checked against
// the frame image drawn from the same frames), the page washed white outside
// them and double frames with their band; a current image leaves the overlay
// to the rulers' outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKFrameLineLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKRuler.h"
#include "PKRulerObject.h"
#include "PkFakeLayerRenderer.h"
#include "PkImage.h"
#include "RulerDrawFakes.h"
#include "win32/gdi.h"

using namespace PKTOOL;

namespace {

constexpr double kDpi = 600.0;
KxLength Px(double pixels) { return KxLength(pixels, KxLength::kUnitPixel, kDpi); }

class FramePrefs : public PKAppHost {
public:
  FramePrefs() : m_wiring(pkServicesChanged([this](PKServices& s) { s.app = this; })) {}
  void GetFrameLineSettings(FrameLineSettings& out) const override { out = settings; }
  FrameLineSettings settings;

private:
  PKServicesScope m_wiring;
};

// What a view pixel shows after the preview: a frame line (the line colour is
// blue), a ruler's outline or handle (the rulers are green here), a frame's
// clear interior (next to no coverage), the white wash or band, or nothing.
enum Shown { kNothing, kClear, kLine, kRuler, kWhite };

Shown Classify(uint32_t pixel) {
  const int alpha = pixel >> 24, red = pixel & 0xff, green = (pixel >> 8) & 0xff, blue = (pixel >> 16) & 0xff;
  if (pixel == 0) return kNothing;
  if (alpha < 16) return kClear;
  if (red < 128 && blue >= 128) return kLine;
  if (red < 128) return kRuler;
  (void)green;
  return kWhite;
}

bool Black(KxVOffscreen* image, int x, int y) {
  if (x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight()) return false;
  KxVOffscreenAutoLock lock(image, 0);
  if (!image->GetBlockExist(x, y)) return false;
  image->MoveCursor(x, y);
  return image->Get2BitColor() == KxVOffscreen::cbBlack2Bit;
}

class FrameViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    layer.reset(static_cast<PKFrameLineLayer*>(CreateLayer(kLayerFrameLine, -1, &page)));
    layer->Initialize("frames", 0, 0);
    layer->SetMainColor(0xff00ff00u);
    layer->SetSubColor(0xff00ff00u);
  }

  PKRulerObject* AddFrame(std::vector<KxPointD> pixels, double width, uint32_t kind = kRulerStraight,
                          int closed = 1) {
    for (KxPointD& p : pixels) p = layer->PageToRulerD(p.x, p.y);
    return layer->AddRulerFromPoints(pixels.data(), int(pixels.size()), closed, Px(width), kind);
  }

  // The frame image drawn, then the frames left stale (as an edit leaves them).
  void RebuildThenEdit() {
    ASSERT_EQ(layer->RebuildImage(), 1);
    layer->MoveBy(KxPoint(0, 0));
    ASSERT_EQ(layer->IsImageStale(), 1);
  }

  // Page pixel of a view-bitmap pixel and back.
  KxPointD ToPage(int x, int y) const {
    return KxPointD((x + view.left - view.offset) / view.zoom, (y + view.top - view.offset) / view.zoom);
  }
  KxPoint ToView(double x, double y) const {
    return KxPoint(int(std::floor(x * view.zoom + view.offset - view.left)),
                   int(std::floor(y * view.zoom + view.offset - view.top)));
  }

  // Every line pixel of the view lies on a black pixel of the frame image
  // (within tolerance page pixels), and every black pixel of the image shows
  // a line pixel near its place on the view.
  void ExpectLinesMatchTheImage(double tolerance) {
    KxVOffscreen* image = layer->GetImage();
    ASSERT_NE(image, nullptr);
    int viewLines = 0, imageLines = 0, stray = 0, missing = 0;
    const int t = int(std::ceil(tolerance));
    for (int y = 0; y < view.bitmap.GetHeight(); ++y)
      for (int x = 0; x < view.bitmap.GetWidth(); ++x) {
        if (Classify(view.At(x, y)) != kLine) continue;
        ++viewLines;
        const KxPointD p = ToPage(x, y);
        bool near = false;
        for (int dy = -t; dy <= t && !near; ++dy)
          for (int dx = -t; dx <= t && !near; ++dx)
            near = Black(image, int(std::floor(p.x)) + dx, int(std::floor(p.y)) + dy);
        stray += !near;
      }
    const int r = int(std::ceil(tolerance * view.zoom)) + 1;
    for (int y = 0; y < image->GetHeight(); ++y)
      for (int x = 0; x < image->GetWidth(); ++x) {
        if (!Black(image, x, y)) continue;
        ++imageLines;
        const KxPoint v = ToView(x + 0.5, y + 0.5);
        if (v.x < 0 || v.y < 0 || v.x >= view.bitmap.GetWidth() || v.y >= view.bitmap.GetHeight()) continue;
        bool near = false;
        for (int dy = -r; dy <= r && !near; ++dy)
          for (int dx = -r; dx <= r && !near; ++dx) near = Classify(view.At(v.x + dx, v.y + dy)) == kLine;
        missing += !near;
      }
    EXPECT_GT(viewLines, 0);
    EXPECT_GT(imageLines, 0);
    EXPECT_EQ(stray, 0) << "of " << viewLines << " line pixels on the view";
    EXPECT_EQ(missing, 0) << "of " << imageLines << " black pixels of the frame image";
  }

  Shown ShownAtPage(double x, double y) const {
    const KxPoint v = ToView(x, y);
    EXPECT_TRUE(v.x >= 0 && v.y >= 0 && v.x < view.bitmap.GetWidth() && v.y < view.bitmap.GetHeight());
    return Classify(view.At(v.x, v.y));
  }

  // The overlay over a grey chequered page, composed as the
  // page view composes it, for people to look at.
  void SavePicture(const std::string& name) {
    const int w = view.bitmap.GetWidth(), h = view.bitmap.GetHeight();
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
    auto* out = static_cast<uint8_t*>(bits);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t o = view.At(x, y);
        const int a = o >> 24, page = (x / 16 + y / 16) % 2 ? 170 : 110;
        const int rgb[3] = {int((o >> 16) & 0xff), int((o >> 8) & 0xff), int(o & 0xff)};  // B, G, R
        uint8_t* t = out + (ptrdiff_t(y) * w + x) * 4;
        for (int i = 0; i < 3; ++i) t[i] = uint8_t(a ? (((a + 1) * rgb[i]) >> 8) + ((page * (256 - a)) >> 8) : page);
        t[3] = 255;
      }
    std::string file = name;
    for (char& c : file)
      if (c == ' ') c = '_';
    const std::string path = std::string(PK_BINARY_DIR) + "/frame_view_" + file + ".png";
    EXPECT_TRUE(pkSaveBitmapPng(dib, path.c_str()));
    DeleteObject(dib);
  }

  FramePrefs prefs;
  PKPageInfo page{kDpi, 400, 300};
  std::unique_ptr<PKFrameLineLayer> layer;
  rulertest::DrawView view{400, 300};
};

}  // namespace

TEST_F(FrameViewTest, AStaleLayerPreviewsItsFramesWhereTheFrameImageDrawsThem) {
  struct Case {
    const char* name;
    double zoom, offset;
    int left, top, width, height;
    double tolerance;  // page pixels
  };
  const Case cases[] = {
      {"page size", 1.0, 0, 0, 0, 400, 300, 1.0},
      // The image's curve is sampled in fewer, longer chords than the zoomed view's.
      {"zoomed in and scrolled", 2.0, 10, 40, 30, 780, 590, 1.5},
      {"zoomed out", 0.5, 5, 0, 0, 220, 170, 2.0},
  };
  AddFrame({{20, 20}, {190, 20}, {190, 130}, {20, 130}}, 4);
  AddFrame({{210, 20}, {380, 20}, {380, 280}, {300, 280}, {300, 140}, {210, 140}}, 3);  // an L: concave
  AddFrame({{30, 160}, {150, 150}, {260, 280}, {40, 270}}, 2, kRulerCurve);
  RebuildThenEdit();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.zoom = c.zoom, view.offset = c.offset, view.left = c.left, view.top = c.top;
    // The frames alone (the rulers' outlines drawn over them would hide thin lines).
    view.bitmap.Create(c.width, c.height, 32);
    layer->DrawFramesOnView(&view.bitmap, &view);
    ExpectLinesMatchTheImage(c.tolerance);
    view.bitmap.Create(c.width, c.height, 32);
    layer->DrawOverlayOnView(&view);
    SavePicture(c.name);
    // The page between the frames is washed, the interiors show the page,
    // the concave corner of the L included.
    EXPECT_EQ(ShownAtPage(200, 80), kWhite);
    EXPECT_EQ(ShownAtPage(100, 75), kClear);
    EXPECT_EQ(ShownAtPage(340, 250), kClear);
    EXPECT_EQ(ShownAtPage(250, 220), kWhite);  // inside the L's bounding box, outside the L
    EXPECT_EQ(ShownAtPage(140, 215), kClear);  // inside the curve
  }
}

TEST_F(FrameViewTest, TheWashAndLinesFollowTheRulerTransparencyAndColour) {
  struct Case {
    int transparency, opacity, alpha;
  };
  // 100 % at full opacity draws at 255, not 256; 50 % at 256 at 128.
  const Case cases[] = {{100, 256, 255}, {50, 256, 128}, {80, 128, 102}};
  AddFrame({{40, 40}, {360, 40}, {360, 260}, {40, 260}}, 6);
  RebuildThenEdit();
  prefs.settings.lineColor = 0xff0000ffu;  // red
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transparency);
    prefs.settings.transparency = c.transparency;
    layer->SetOpacity(c.opacity);
    view.bitmap.Create(400, 300, 32);
    layer->DrawOverlayOnView(&view);
    // Over an empty overlay the wash keeps its alpha and white.
    const uint32_t wash = view.At(10, 10);
    EXPECT_NEAR(int(wash >> 24), c.alpha, 1);
    EXPECT_EQ(wash & 0xffffffu, 0xffffffu);
    // The line (red): its other channels whitened by the part left uncovered.
    uint32_t line = 0;
    for (int y = 30; y < 50 && !line; ++y)
      if ((view.At(200, y) & 0xff) == 0xff && ((view.At(200, y) >> 8) & 0xff) < 0xff) line = view.At(200, y);
    EXPECT_NEAR(int(line >> 24), c.alpha, 1);
    EXPECT_EQ(line & 0xff, 0xffu);
    EXPECT_NEAR(int((line >> 8) & 0xff), 255 - (255 * c.alpha >> 8), 2);
    EXPECT_LT(int(view.At(200, 150) >> 24), 3);  // interior
  }
}

TEST_F(FrameViewTest, ADoubleFrameShowsItsBandAtTheLayerOpacityOverTheSingleFrames) {
  AddFrame({{20, 20}, {200, 20}, {200, 150}, {20, 150}}, 8);
  PKRulerObject* twin = AddFrame({{150, 100}, {340, 100}, {340, 260}, {150, 260}}, 2);
  twin->SetWidthMode(1);
  twin->SetSecondWidth(Px(12));
  RebuildThenEdit();
  // The band's width follows the zoom.
  view.zoom = 2.0;
  view.bitmap.Create(800, 600, 32);
  layer->DrawFramesOnView(&view.bitmap, &view);
  ExpectLinesMatchTheImage(1.0);
  view.zoom = 1.0;
  view.bitmap.Create(400, 300, 32);
  layer->DrawOverlayOnView(&view);
  SavePicture("double frame");
  ExpectLinesMatchTheImage(1.0);
  // The band between the outlines is opaque white (opacity 256 gives 255),
  // brighter than the wash, and covers the single frame's corner.
  const uint32_t band = view.At(344, 180);
  EXPECT_EQ(band >> 24, 255u);
  EXPECT_EQ(band & 0xffffffu, 0xffffffu);
  EXPECT_LT(int(view.At(380, 180) >> 24), 255);  // the wash beyond it
  EXPECT_EQ(Classify(view.At(197, 94)), kWhite) << "the single frame's line under the band";
  EXPECT_EQ(Classify(view.At(197, 60)), kLine) << "and beyond it";
  EXPECT_EQ(Classify(view.At(250, 180)), kClear);
}

TEST_F(FrameViewTest, OpenFramesShowOnTheViewButNotInTheImage) {
  AddFrame({{40, 40}, {360, 40}, {360, 260}}, 4, kRulerStraight, 0);
  RebuildThenEdit();
  EXPECT_FALSE(Black(layer->GetImage(), 200, 40));
  layer->DrawOverlayOnView(&view);
  EXPECT_EQ(Classify(view.At(200, 38)), kLine);
  EXPECT_EQ(Classify(view.At(358, 150)), kLine);
}

TEST_F(FrameViewTest, ACurrentImageLeavesTheOverlayToTheRulersAndPreviewsAreNotShownOnOutput) {
  AddFrame({{40, 40}, {360, 40}, {360, 260}, {40, 260}}, 6);
  ASSERT_EQ(layer->RebuildImage(), 1);
  layer->DrawOverlayOnView(&view);
  EXPECT_EQ(view.At(10, 10), 0u) << "no wash over a current image";
  EXPECT_NE(view.At(200, 40), 0u) << "the ruler's outline";
  EXPECT_EQ(view.At(200, 150), 0u);

  layer->MoveBy(KxPoint(0, 0));
  struct Case {
    const char* name;
    int preview, visible;
  };
  for (const Case& c : {Case{"output preview", 1, 1}, Case{"hidden", 0, 0}}) {
    SCOPED_TRACE(c.name);
    view.bitmap.Create(400, 300, 32);
    view.outputPreviewMode = c.preview;
    layer->SetVisible(c.visible);
    layer->DrawOverlayOnView(&view);
    EXPECT_EQ(view.CountDrawn(), 0);
  }
}

TEST_F(FrameViewTest, ThePreviewComposesBehindWhatTheViewAlreadyShows) {
  AddFrame({{40, 40}, {360, 40}, {360, 260}, {40, 260}}, 6);
  RebuildThenEdit();
  // A mark already on the overlay stays on top of the wash and of the line.
  view.bitmap.FillRect(KxRect(0, 0, 400, 300), 0xff00ff00u, 0);  // opaque green
  layer->DrawOverlayOnView(&view);
  EXPECT_EQ(view.At(10, 10), 0xff00ff00u);
  EXPECT_EQ(view.At(200, 40), 0xff00ff00u);
  // 24- and 8-bit bitmaps take the preview as it is.
  for (int depth : {24, 8}) {
    SCOPED_TRACE(depth);
    view.bitmap.Create(400, 300, depth);
    layer->DrawOverlayOnView(&view);
    EXPECT_EQ(view.At(10, 10) & 0xffffffu, 0xffffffu);
    EXPECT_EQ(view.At(200, 150) & 0xffffffu, 0u);
  }
}
