// The tool base's segment drawing through the vector line engine, snapping
// to the page's guide lines, the brush following the page's guides, and the
// navigator's read-outs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "KxLength.h"
#include "PKBrushParam.h"
#include "PKGuideLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPenTool.h"
#include "PKServices.h"
#include "PKVectorTypes.h"
#include "PKViewHost.h"
#include "ToolTestSupport.h"

namespace tooltest {
namespace {

// A drawing tool that only offers the base's operations.
struct SegmentTool : PKDrawTool {
  SegmentTool() : PKDrawTool(0) {}
};

// A round pen of `pixels` width at 600 dpi, in vector units.
_VPEN RoundPen(double pixels) {
  _VPEN pen{};
  pen.tipRatio = 1;
  pen.tipSize = static_cast<float>(pixels * kVectorUnitsPerInch / 600.0);
  return pen;
}

_VSTROKE Sample(int pageX, int pageY) {
  _VSTROKE s{};
  s.x = pageX * kVectorUnitsPerInch / 600;
  s.y = pageY * kVectorUnitsPerInch / 600;
  s.pressure = 1;
  s.ratio = 1;
  return s;
}

// Records what the tools tell the navigator palette.
struct NavigatorHost : PKViewHost {
  PKServicesScope wiring{pkServicesChanged([this](PKServices& s) { s.viewHost = this; })};
  int showing = 0;
  std::vector<std::pair<bool, KxRect>> drags;  // (has points, start..end)
  std::vector<KxRect> redrawn;
  void ShowNavigatorDrag(const KxPoint* start, const KxPoint* end) override {
    drags.push_back({start && end, start && end ? KxRect(start->x, start->y, end->x, end->y) : KxRect()});
  }
  int IsNavigatorShowingPage() const override { return showing; }
  void RedrawNavigatorPageRect(const KxRect& r) override { redrawn.push_back(r); }
};

class ToolSegmentsTest : public ToolViewTest {
protected:
  int Ink(KxVOffscreen* image, const KxRect& r) {
    const std::vector<uint32_t> px = ReadPixels(image, r);
    return static_cast<int>(std::count_if(px.begin(), px.end(), [](uint32_t v) { return v != 0; }));
  }
  // Guides of the page at page pixels (vertical ones fix x), shown, with the
  // view's snap switches for guides on.
  void AddGuides(pwtest::TestPageWindow& w, std::vector<int> xs, std::vector<int> ys) {
    PKPageDocument* doc = w.view.GetDocument();
    auto* guides = static_cast<PKGuideLayer*>(CreateLayer(kLayerGuide, -1, doc->GetPageInfo()));
    for (int x : xs) guides->AddGuide(PKGuide{KxLength(x, KxLength::kUnitPixel, 600.0), 1, 0});
    for (int y : ys) guides->AddGuide(PKGuide{KxLength(y, KxLength::kUnitPixel, 600.0), 0, 0});
    doc->GetLayers().InsertLayer(guides, 1, -1);
    w.view.snap = 1;
    w.view.snapToGuides = 1;
  }
};

// Straight pieces go into the layer through the drawing tool's drawer; the
// changed area comes back in page pixels grown by 8 and cut to the page, and
// a tool without a drawer draws nothing.
TEST_F(ToolSegmentsTest, SegmentsDrawThroughTheToolsDrawer) {
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  SegmentTool tool;
  tool.view = &w.view;
  PKLayer* layer = w.view.GetCurrentLayer();
  const KxRect all(0, 0, 1200, 1600);
  const _VSTROKE samples[3] = {Sample(100, 100), Sample(300, 100), Sample(300, 200)};
  KxRect out;
  ASSERT_EQ(tool.DrawSegments(layer, nullptr, samples, 3, RoundPen(10), 0xFF000000u, 0, out, nullptr, all), 1);
  EXPECT_GT(Ink(layer->GetImage(), KxRect(150, 95, 250, 106)), 500);
  EXPECT_GT(Ink(layer->GetImage(), KxRect(295, 130, 306, 170)), 200);
  EXPECT_EQ(Ink(layer->GetImage(), KxRect(150, 150, 250, 250)), 0);
  EXPECT_LE(out.left, 100 - 5 - 8 + 1);
  EXPECT_GE(out.right, 300 + 5 + 8 - 1);
  EXPECT_LE(out.top, 100 - 5 - 8 + 1);
  EXPECT_GE(out.bottom, 200 + 5 + 8 - 1);

  // At the page's corner the grown area stops at the canvas.
  const _VSTROKE corner[2] = {Sample(0, 0), Sample(20, 0)};
  ASSERT_EQ(tool.DrawSegments(layer, nullptr, corner, 2, RoundPen(4), 0xFF000000u, 0, out, nullptr, all), 1);
  EXPECT_EQ(out.left, 0);
  EXPECT_EQ(out.top, 0);

  // The clip rectangle bounds the drawing.
  const std::vector<uint32_t> before = ReadPixels(layer->GetImage(), all);
  const _VSTROKE outside[2] = {Sample(600, 600), Sample(700, 600)};
  EXPECT_EQ(tool.DrawSegments(layer, nullptr, outside, 2, RoundPen(10), 0xFF000000u, 0, out, nullptr,
                              KxRect(0, 0, 500, 500)),
            0);
  EXPECT_EQ(ReadPixels(layer->GetImage(), all), before);

  PKTool plain(0);
  plain.view = &w.view;
  EXPECT_EQ(plain.DrawSegments(layer, nullptr, outside, 2, RoundPen(10), 0xFF000000u, 0, out, nullptr, all), 0);
  EXPECT_EQ(ReadPixels(layer->GetImage(), all), before);
  windows.clear();
}

// A curve piece with its pressure entries: the pen narrows where the
// pressure falls, and the collected centres land in the drawing tool's point
// list in layer pixels.
TEST_F(ToolSegmentsTest, PressurePiecesFollowTheirEntriesAndCollectPoints) {
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  SegmentTool tool;
  tool.view = &w.view;
  PKLayer* layer = w.view.GetCurrentLayer();
  const _VSTROKE a = Sample(100, 400), c = Sample(300, 400), e = Sample(500, 400);
  const float length = static_cast<float>(e.x - a.x);
  const _VCURVE piece{a.x, a.y, c.x, c.y, e.x, e.y, length, 0, 2, 0};
  const _VVPRESSURE entries[2] = {{1.0f, 1.0f, 0.0f, 0.0f}, {0.2f, 1.0f, 0.0f, length}};
  KxRect out;
  ASSERT_EQ(tool.DrawSegmentsPressure(layer, nullptr, &piece, 1, entries, RoundPen(30), 0xFF000000u,
                                      kVDrawWidthPressure, out, nullptr, KxRect(0, 0, 1200, 1600), 1),
            1);
  auto column = [&](int x) { return Ink(layer->GetImage(), KxRect(x, 350, x + 1, 450)); };
  EXPECT_GT(column(130), column(470) + 10);
  KxTArray<POINT>& points = tool.GetPointList();
  ASSERT_GE(points.GetCount(), 2);
  EXPECT_NEAR(points[0].x, 100, 2);
  EXPECT_NEAR(points[points.GetCount() - 1].x, 500, 2);
  for (int i = 0; i < points.GetCount(); ++i) EXPECT_NEAR(points[i].y, 400, 1) << i;
  windows.clear();
}

// A point moves onto the nearest guide within 16 view pixels, each axis on
// its own; a guide exactly that far still pulls, and of two at equal
// distance the first is kept. View points come back as view points.
TEST_F(ToolSegmentsTest, SnapPointTakesTheNearestGuidePerAxis) {
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  PKTool tool(0);
  tool.view = &w.view;
  const int d = std::max(1, w.view.WindowToPageLength(16));
  ASSERT_GT(d, 2);
  AddGuides(w, {400 - d, 400 + d, 400 + 5 * d}, {300 + d / 2, 300 + d / 2 + 1});
  struct Case {
    KxPoint in, out;
    int snapped;
  } cases[] = {
      {{400, 300}, {400 - d, 300 + d / 2}, 1},  // x: the first of two at d; y: the nearer one
      {{400 + 5 * d - 2, 1000}, {400 + 5 * d, 1000}, 1},  // only x
      {{400 + 3 * d, 1000}, {400 + 3 * d, 1000}, 0},      // nothing near
  };
  for (const Case& c : cases) {
    KxPoint p = c.in;
    EXPECT_EQ(tool.SnapPoint(p, 0), c.snapped) << c.in.x << "," << c.in.y;
    EXPECT_EQ(p, c.out) << c.in.x << "," << c.in.y;
  }
  KxPoint v = w.view.PageToWindowPoint(400 + 5 * d - 2, 1000);
  ASSERT_EQ(tool.SnapPoint(v, 1), 1);
  EXPECT_EQ(v, w.view.PageToWindowPoint(400 + 5 * d, 1000));

  w.view.snap = 0;
  KxPoint p(400, 300);
  EXPECT_EQ(tool.SnapPoint(p, 0), 0);
  EXPECT_EQ(p, KxPoint(400, 300));
  windows.clear();
}

// With the view's snap switch on, a pen stroke drawn a few pixels beside a
// guide runs along the guide of the page.
TEST_F(ToolSegmentsTest, PenStrokeFollowsThePagesGuide) {
  PKPenTool pen;
  auto param = std::make_unique<PKBrushParam>(15);
  param->general.brushSize = KxLength(0.5, KxLength::kUnitMillimeter);
  pen.kind = 15;
  pen.SetParam(param.get());
  host.tool = &pen;
  toolHost.selected = &pen;
  toolHost.undoTime = 0;
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  AddGuides(w, {}, {500});
  Stroke(w, {POINT{200, 504}, POINT{300, 505}, POINT{400, 504}, POINT{500, 505}});
  KxVOffscreen* image = w.view.GetCurrentLayer()->GetImage();
  // The 12-pixel line is centred on row 500, not on 504.
  const std::vector<uint32_t> column = ReadPixels(image, KxRect(350, 480, 351, 520));
  int first = -1, last = -1;
  for (int i = 0; i < static_cast<int>(column.size()); ++i)
    if (column[size_t(i)]) {
      if (first < 0) first = i;
      last = i;
    }
  ASSERT_GE(first, 0);
  EXPECT_NEAR(480 + (first + last) / 2.0, 500, 1.0);
  windows.clear();
}

// The navigator hears of hovers (no drag), of area drags (start and pointer)
// and, while it shows its page, of every changed page rectangle.
TEST_F(ToolSegmentsTest, NavigatorReadOuts) {
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  NavigatorHost navigator;
  PKTool tool(0);
  tool.view = &w.view;
  tool.kind = 4;
  PKToolHoverEvent hover{10, 20, 0, 0, 0, 0};
  tool.OnMove(&hover);
  ASSERT_EQ(navigator.drags.size(), 1u);
  EXPECT_FALSE(navigator.drags[0].first);
  PKToolEvent down{}, drag{};
  down.windowX = 50, down.windowY = 60;
  drag.windowX = 80, drag.windowY = 90;
  tool.OnButtonDown(&down);
  tool.OnDrag(&drag);
  ASSERT_EQ(navigator.drags.size(), 2u);
  EXPECT_TRUE(navigator.drags[1].first);
  EXPECT_EQ(navigator.drags[1].second, KxRect(50, 60, 80, 90));
  tool.kind = 15;  // brushes give no drag read-out
  tool.OnDrag(&drag);
  EXPECT_EQ(navigator.drags.size(), 2u);

  tool.RedrawRect(KxRect(10, 10, 40, 40));
  EXPECT_TRUE(navigator.redrawn.empty());
  navigator.showing = 1;
  tool.RedrawRect(KxRect(10, 10, 40, 40));
  ASSERT_EQ(navigator.redrawn.size(), 1u);
  EXPECT_EQ(navigator.redrawn[0], KxRect(10, 10, 40, 40));
  windows.clear();
}

}  // namespace
}  // namespace tooltest
