// The gradation tool: a line drag lays a new gradation tone layer from the
// drag's start along its direction; a circle frame lays a radial one, kept
// inside the ellipse on request; with "draw on the selected layer" the
// gradation's densities go into an 8-bit current layer instead.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "PKDoItem.h"
#include "PKGradationParam.h"
#include "PKGradationTool.h"
#include "PKLayerArray.h"
#include "PKSelectArea.h"
#include "PKTone.h"
#include "PKToneEngine.h"
#include "PKToneLayer.h"
#include "PKToolFactory.h"
#include "PKUndoManager.h"
#include "ToolTestSupport.h"
#include "win32/codepage.h"
#include "win32/user.h"

namespace tooltest {
namespace {

using PKTOOL::PKGradationTool;

TEST(GradationGeometry, ALineRunsFromItsStartAlongTheDrag) {
  struct Case {
    KxPoint s, e;
    double length, angle;
  } cases[] = {
      {KxPoint(100, 100), KxPoint(400, 100), 300, 0},   // left to right
      {KxPoint(100, 100), KxPoint(100, 250), 150, 90},  // top to bottom (y down)
      {KxPoint(400, 100), KxPoint(100, 100), 300, 180},
      {KxPoint(100, 400), KxPoint(400, 100), 300 * std::sqrt(2.0), 315},  // up and right
  };
  for (const Case& c : cases) {
    const PKGradationTool::Geometry g = PKGradationTool::LineGeometry(c.s, c.e);
    EXPECT_NEAR(g.lengthPixels, c.length, 1e-9) << c.e.x << "," << c.e.y;
    EXPECT_NEAR(g.angle, c.angle, 1e-9) << c.e.x << "," << c.e.y;
    EXPECT_EQ(g.aspect, 100);
    EXPECT_EQ(g.origin, c.s);
  }
}

TEST(GradationGeometry, ACircleFrameGivesHalfItsLongerSideAndItsAspect) {
  struct Case {
    KxRect frame;
    double turn, zoom;
    int viewDegrees;
    bool oneFlip;
    double length, aspect, angle;
  } cases[] = {
      // 300 x 100 at 100 %: 150 page pixels, 300 %, 90 degrees added for a wide frame.
      {KxRect(0, 0, 300, 100), 0, 1.0, 0, false, 150, 300, 90},
      {KxRect(0, 0, 100, 300), 0, 1.0, 0, false, 150, 300, 0},
      {KxRect(0, 0, 300, 100), 0, 0.5, 0, false, 300, 300, 90},               // zoomed out: longer on the page
      {KxRect(0, 0, 100, 100), 0.5235987755982988, 1.0, 0, false, 50, 100, 330},  // turned 30 degrees
      {KxRect(0, 0, 100, 200), 0, 1.0, 90, false, 100, 200, 270},             // the view turned 90
      {KxRect(0, 0, 300, 100), 0, 1.0, 30, true, 150, 300, 300},              // flipped once: 360 - 60
  };
  for (const Case& c : cases) {
    const PKGradationTool::Geometry g =
        PKGradationTool::CircleGeometry(c.frame, c.turn, c.zoom, c.viewDegrees, c.oneFlip);
    EXPECT_NEAR(g.lengthPixels, c.length, 1e-9);
    EXPECT_NEAR(g.aspect, c.aspect, 1e-9);
    EXPECT_NEAR(g.angle, c.angle, 1e-9) << c.turn << " " << c.viewDegrees;
  }
}

TEST(GradationGeometry, LengthsNamesRepeatsAndColours) {
  // 600 dpi: 236.22 pixels a centimetre.
  EXPECT_EQ(PKGradationTool::LengthInCm(23.0, 600), 0) << "under 0.1 cm nothing is made";
  EXPECT_NEAR(PKGradationTool::LengthInCm(600, 600), 2.54, 1e-9);
  EXPECT_EQ(PKGradationTool::LengthInCm(600 * 30, 600), 50) << "over 50 cm is limited";
  char name[64];
  PKGradationTool::LayerName(name, sizeof name, 60.9, 12.34);
  EXPECT_STREQ(name, "60L 12.34cm");
  PKGradationTool::LayerName(name, sizeof name, 85, 50);
  EXPECT_STREQ(name, "85L 50.00cm");

  struct Repeat {
    int type, circle, inside, mode;
  } repeats[] = {{0, 0, 0, 1}, {1, 0, 0, 2}, {2, 0, 0, 3}, {7, 0, 0, 3}, {0, 1, 0, 1}, {1, 1, 1, 3}, {0, 0, 1, 1}};
  for (const Repeat& r : repeats)
    EXPECT_EQ(PKGradationTool::RepeatMode(r.type, r.circle, r.inside), r.mode) << r.type << r.circle << r.inside;

  struct Colour {
    int index;
    uint32_t newLayer, intoLayer;
  } colours[] = {{0, 0, 0}, {1, 0xFFFFFF, 0xFFFFFF}, {2, 0xFFFFFF, 0xFF00FF}, {3, 0, 0}};
  for (const Colour& c : colours) {
    EXPECT_EQ(PKGradationTool::ColorWord(c.index, 0), c.newLayer) << c.index;
    EXPECT_EQ(PKGradationTool::ColorWord(c.index, 1), c.intoLayer) << c.index;
  }
}

class GradationToolTest : public ToolViewTest {
protected:
  void SetUp() override {
    ToolViewTest::SetUp();
    toneWiring = std::make_unique<PKServicesScope>(pkServicesChanged([](PKServices& s) { pkWireToneEngine(s); }));
  }
  void TearDown() override {
    host.keysDown[VK_SHIFT] = host.keysDown[VK_CONTROL] = 0;
    // The scopes end in the reverse order of their start.
    toneWiring.reset();
    ToolViewTest::TearDown();
  }
  // An 8-bit raster page (1200 x 1600 at 600 dpi) with the tool picked.
  pwtest::TestPageWindow& OpenPage() {
    pwtest::TestPageWindow& w = OpenWithDepth(8);
    param.Reset();  // the curve from (0, 0) to (255, 255)
    tool.view = &w.view;
    tool.kind = 26;
    tool.SetParam(&param);
    host.tool = &tool;
    toolHost.selected = &tool;
    return w;
  }
  void Drag(pwtest::TestPageWindow& w, const std::vector<POINT>& pagePoints) {
    std::vector<KxPoint> points;
    for (const POINT& p : pagePoints) points.push_back(w.view.PageToWindowPoint(p.x, p.y));
    host.cursor = POINT{points[0].x, points[0].y};
    w.view.OnLButtonDown(points[0].x, points[0].y, 0);
    for (size_t i = 1; i < points.size(); ++i) {
      host.cursor = POINT{points[i].x, points[i].y};
      PKPenPacket packet{};
      packet.x = points[i].x;
      packet.y = points[i].y;
      packet.pressure = 1.0;
      packet.device = 2;
      w.view.OnPenPackets(&packet, 1);
    }
    w.view.OnLButtonUp(points.back().x, points.back().y);
  }
  static PKToneLayer* Made(pwtest::TestPageWindow& w) {
    return dynamic_cast<PKToneLayer*>(w.view.GetDocument()->GetLayers().GetCurrentLayer());
  }
  static const PKTone* ToneOf(PKToneLayer* layer) {
    return static_cast<const PKTone*>(layer->GetLayerTone().GetToneObject());
  }
  static uint8_t Density(PKLayer* layer, int x, int y) {
    return static_cast<uint8_t>(ReadPixels(layer->GetImage(), KxRect(x, y, x + 1, y + 1))[0]);
  }

  PKGradationTool tool;
  PKGradationParam param;
  std::unique_ptr<PKServicesScope> toneWiring;
};

TEST_F(GradationToolTest, ALineDragLaysANewGradationToneLayerAsOneUndoStep) {
  pwtest::TestPageWindow& w = OpenPage();
  param.createTone = 0;  // always a new tone layer
  PKLayer* ink = w.view.GetCurrentLayer();
  PKLayerArray& layers = w.view.GetDocument()->GetLayers();
  const int count = layers.GetCount();
  Drag(w, {POINT{200, 300}, POINT{500, 300}, POINT{800, 300}});
  PKToneLayer* made = Made(w);
  ASSERT_NE(made, nullptr) << "no tone layer";
  ASSERT_NE(static_cast<PKLayer*>(made), ink);
  EXPECT_EQ(layers.GetCount(), count + 1);
  const PKTone* tone = ToneOf(made);
  ASSERT_NE(tone, nullptr);
  EXPECT_EQ(tone->kind, PKTone::kGradation);
  EXPECT_EQ(tone->gradationShape, PKTone::kGradationLinear);
  EXPECT_EQ(tone->rotation, 0);
  EXPECT_EQ(tone->linesPerInch, 60.0);
  EXPECT_EQ(tone->gradationRepeat, PKTone::kRepeat);
  const KxPoint s = w.view.WindowToPagePoint(w.view.PageToWindowPoint(200, 300).x, w.view.PageToWindowPoint(200, 300).y);
  const KxPoint e = w.view.WindowToPagePoint(w.view.PageToWindowPoint(800, 300).x, w.view.PageToWindowPoint(800, 300).y);
  const double cm = (e.x - s.x) / 600.0 * 2.54;
  EXPECT_NEAR(tone->gradationLength, cm, 1e-9);
  char name[64];
  std::snprintf(name, sizeof name, "60L %02.2fcm", cm);
  EXPECT_STREQ(made->GetName(), name);
  EXPECT_EQ(made->GetToneOrigin(), s) << "the gradation starts where the drag did";
  // The default curve runs from full ink at the start (value 0) to none at the end (255).
  ASSERT_TRUE(made->BeginGradation());
  const int first = made->GetGradationValue(s.x + 2, 300), last = made->GetGradationValue(e.x - 2, 300);
  made->EndGradation();
  EXPECT_GT(first, 4000);
  EXPECT_LT(last, 100);

  // The step is named, as the history shows it.
  PKUndoManager* undo = w.view.GetDocument()->GetUndoManager();
  ASSERT_NE(undo, nullptr);
  ASSERT_NE(undo->GetUndoItem(0), nullptr);
  EXPECT_EQ(pkAnsiToUtf8(undo->GetUndoItem(0)->GetName().GetStr()), "新建网纸");
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  EXPECT_EQ(layers.GetCount(), count) << "undo takes the layer away";
  ASSERT_EQ(w.view.GetDocument()->Redo(), 1);
  EXPECT_EQ(layers.GetCount(), count + 1);
}

TEST_F(GradationToolTest, ADragShorterThanATenthOfACentimetreMakesNothing) {
  pwtest::TestPageWindow& w = OpenPage();
  param.createTone = 0;
  const int count = w.view.GetDocument()->GetLayers().GetCount();
  Drag(w, {POINT{200, 300}, POINT{210, 300}, POINT{215, 300}});
  EXPECT_EQ(w.view.GetDocument()->GetLayers().GetCount(), count);
  EXPECT_EQ(w.view.GetDocument()->GetUndoManager()->GetUndoCount(), 0);
}

TEST_F(GradationToolTest, ACircleInsideOnlyKeepsTheToneInTheEllipse) {
  pwtest::TestPageWindow& w = OpenPage();
  param.createTone = 0;
  param.createMode = 1;
  param.enableRotate = 0;  // committed at release
  param.inCircleOnly = 1;
  Drag(w, {POINT{200, 400}, POINT{500, 600}, POINT{800, 800}});
  PKToneLayer* made = Made(w);
  ASSERT_NE(made, nullptr);
  const PKTone* tone = ToneOf(made);
  EXPECT_EQ(tone->gradationShape, PKTone::kGradationCircular);
  EXPECT_EQ(tone->gradationRepeat, PKTone::kNoRepeat);
  EXPECT_NEAR(tone->gradationAspect, 150.0, 1.0);  // 600 x 400
  EXPECT_EQ(tone->rotation, 90) << "a wide frame";
  auto area = [&](int x, int y) {
    const KxPoint p = w.view.PageToLayerPoint(x, y, made);
    return ReadPixels(made->GetImage(), KxRect(p.x, p.y, p.x + 1, p.y + 1))[0] != 0;
  };
  EXPECT_TRUE(area(500, 600)) << "the centre";
  EXPECT_TRUE(area(220, 600)) << "inside near the left end";
  EXPECT_FALSE(area(210, 410)) << "the frame's corner";
  EXPECT_FALSE(area(100, 100)) << "far outside";
  EXPECT_FALSE(area(500, 390)) << "above the frame";
  EXPECT_EQ(made->GetRotationCentre(), w.view.WindowToPagePoint(w.view.PageToWindowPoint(500, 600).x,
                                                               w.view.PageToWindowPoint(500, 600).y));
}

// With "draw on the selected layer" the densities go into the 8-bit layer:
// the drawing colour adds them, white takes them away; one undo step.
TEST_F(GradationToolTest, IntoAnEightBitLayerTheDrawingColourAddsDensity) {
  pwtest::TestPageWindow& w = OpenPage();
  param.createTone = 1;
  PKLayer* ink = w.view.GetCurrentLayer();
  const int count = w.view.GetDocument()->GetLayers().GetCount();
  Drag(w, {POINT{100, 300}, POINT{600, 300}, POINT{1100, 300}});
  EXPECT_EQ(w.view.GetDocument()->GetLayers().GetCount(), count) << "no new layer";
  EXPECT_EQ(w.view.GetCurrentLayer(), ink);
  const int dark = Density(ink, 150, 800), middle = Density(ink, 600, 800), light = Density(ink, 1050, 800);
  EXPECT_GT(dark, middle);
  EXPECT_GT(middle, light);
  EXPECT_GT(dark, 230);
  EXPECT_LT(light, 25);
  EXPECT_NEAR(middle, 128, 20);
  EXPECT_EQ(Density(ink, 600, 100), middle) << "a line gradation is the same across its direction";
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  EXPECT_EQ(Density(ink, 150, 800), 0);
  EXPECT_EQ(Density(ink, 600, 800), 0);
}

// With a selection only the selected pixels of the layer change.
TEST_F(GradationToolTest, IntoTheLayerOnlyTheSelectionChanges) {
  pwtest::TestPageWindow& w = OpenPage();
  PKLayer* ink = w.view.GetCurrentLayer();
  PKSelectArea* selection = w.view.GetDocument()->GetSelectArea();
  ASSERT_NE(selection, nullptr);
  selection->CreateLayers(nullptr, w.view.GetDocument(), 1200, 1600, 600.0);
  selection->GetLayer()->GetImage()->RectFill(KxRect(0, 0, 400, 1600), 0, 0xFF000000u);
  selection->UpdateBounds(KxRect(0, 0, 400, 1600));
  ASSERT_FALSE(selection->IsEmpty());
  ASSERT_TRUE(w.view.HasSelection());
  Drag(w, {POINT{100, 300}, POINT{600, 300}, POINT{1100, 300}});
  EXPECT_GT(Density(ink, 150, 800), 200) << "selected, near the start";
  EXPECT_GT(Density(ink, 390, 800), 0) << "selected";
  EXPECT_EQ(Density(ink, 410, 800), 0) << "outside the selection";
  EXPECT_EQ(Density(ink, 150 + 600, 800), 0);
}

// The tool starts on a raster layer, or anywhere when it always makes a new
// tone layer, but never in quick-mask mode; its short name is the ruling.
TEST_F(GradationToolTest, StartsOnRasterLayersOutsideQuickMaskAndIsNamedByItsRuling) {
  pwtest::TestPageWindow& w = OpenPage();
  param.createTone = 1;
  EXPECT_EQ(tool.CanStart(), 1);
  w.view.GetCurrentLayer()->SetTypeCode(kLayerVector);
  EXPECT_EQ(tool.CanStart(), 1) << "a vector layer takes a new tone layer";
  w.view.GetCurrentLayer()->SetTypeCode(kLayerText);
  EXPECT_EQ(tool.CanStart(), 0) << "a text layer";
  param.createTone = 0;
  EXPECT_EQ(tool.CanStart(), 1);
  w.view.GetCurrentLayer()->SetTypeCode(kLayerRaster);
  w.view.GetDocument()->SetQuickMaskState(1);
  EXPECT_EQ(tool.CanStart(), 0);
  w.view.GetDocument()->SetQuickMaskState(0);
  param.tone.screenRuling = 85.7;
  KxString name;
  ASSERT_EQ(tool.GetDisplayName(name, 2), 1);
  EXPECT_STREQ(name.GetStr(), "85L");
}

// A gradation value v (0..4096) adds v / 16 to an 8-bit density with the
// drawing colour and takes it away with any other, clipped to 0..255; 1-bit
// and 2-bit pixels follow their dither: full ink sets them.
TEST_F(GradationToolTest, AGradationPixelAddsOrTakesAwayDensity) {
  pwtest::TestPageWindow& w = OpenPage();
  KxVOffscreen* image = w.view.GetCurrentLayer()->GetImage();
  struct Case {
    int before, value;
    uint32_t color;
    int after;
  } cases[] = {
      {0, 1600, 0, 100},          {200, 1600, 0, 255},        {100, 4096, 0, 255},
      {200, 1600, 0xFFFFFF, 100}, {50, 1600, 0xFFFFFF, 0},    {200, 1600, 0xFF00FF, 100},
      {77, 0, 0, 77},
  };
  for (const Case& c : cases) {
    KxVOffscreenAutoLock lock(image, 1);
    image->MoveCursor(10, 10);
    image->Set8BitColor(static_cast<uint8_t>(c.before));
    PKGradationTool::AddGradationPixel(image, c.value, c.color);
    EXPECT_EQ(image->Get8BitColor(), c.after) << c.before << " " << c.value << " " << c.color;
  }
}

// On 1-bit and 2-bit layers full ink sets the pixel as the colour says and
// no ink leaves it.
TEST_F(GradationToolTest, OnTwoToneLayersTheDitherSetsThePixel) {
  struct Case {
    int depth, before, value;
    uint32_t color;
    int after;
  } cases[] = {
      {1, 0, 4096, 0, 1},        {1, 1, 4096, 0xFFFFFF, 0}, {1, 1, 0, 0xFFFFFF, 1},
      {2, 0, 4096, 0, 3},        {2, 3, 4096, 0xFFFFFF, 2}, {2, 3, 4096, 0xFF00FF, 0},
      {2, 2, 0, 0, 2},
  };
  for (const Case& c : cases) {
    pwtest::TestPageWindow& w = OpenWithDepth(c.depth);
    KxVOffscreen* image = w.view.GetCurrentLayer()->GetImage();
    ASSERT_EQ(image->GetBitCount(), c.depth);
    KxVOffscreenAutoLock lock(image, 1);
    image->MoveCursor(20, 20);
    if (c.depth == 1) image->Set1BitColor(static_cast<uint8_t>(c.before));
    else image->Set2BitColor(static_cast<uint8_t>(c.before));
    PKGradationTool::AddGradationPixel(image, c.value, c.color);
    EXPECT_EQ(c.depth == 1 ? image->Get1BitColor() : image->Get2BitColor(), c.after)
        << c.depth << "-bit " << c.before << " " << c.value << " " << c.color;
  }
}

}  // namespace
}  // namespace tooltest
