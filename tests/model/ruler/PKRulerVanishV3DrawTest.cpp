// The vanishing-point ruler over a page view: the guide lines it keeps, the
// horizon and perpendicular, colours at half strength, handles at a fixed
// screen distance at every zoom, degree lines towards the canvas, rays cut to
// the view, the page preview and the layout for a view.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKPageInfo.h"
#include "PKRuler.h"
#include "PKRulerLayer.h"
#include "PKRulerVanishV3.h"
#include "PkImage.h"
#include "RulerDrawFakes.h"

using namespace PKTOOL;
using namespace rulertest;
using Info = PKRulerVanishV3::_VANISHPOINTINFO2;
using Line = PKRulerSpecialObject::_THROUGHPOINTINFO2;

namespace {

constexpr uint32_t kNormal = 0x0000FF, kSelected = 0x00FF00, kSegment = 0x00FFFF;

// The preferences and the tool the drawing asks the application for.
class ToolPrefs : public RulerPrefs {
public:
  int GetActiveToolKind() const override { return tool; }
  int tool = 0;
};

// A ruler set at 9600 dpi (a ruler unit is a page pixel) with one vanishing-point ruler.
struct Vanish {
  Vanish() {
    ruler.SetResolution(9600.0);
    ruler.SetColors(kNormal, kSelected, 0x111111, kSegment);
    object = new PKRulerVanishV3;
    ruler.GetDataBase()->AddObject(object);
  }
  void Point(int i, KxPointD at, std::vector<KxPointD> throughs, int infinite = 0) {
    Info p;
    p.position = at;
    p.infinite = infinite;
    for (const KxPointD& t : throughs) {
      Line l;
      l.through = t;
      p.lines.Add(l);
    }
    object->SetVanishPoint(p, i);
  }
  void Draw(DrawView& view, int alpha = 255) { ruler.DrawObject(&view, &view.bitmap, object, alpha, 0); }
  // Whether a line of kind 1 or 2 was kept.
  int HasKind(int kind) const {
    KxPointD p, q;
    return kind == 1 ? object->FindDrawLineOfKind1(p, q) : object->FindDrawLineOfKind2(p, q);
  }
  PKRuler ruler;
  PKRulerVanishV3* object = nullptr;
};

// The colour a line of that colour word leaves on an empty bitmap.
uint32_t Painted(uint32_t word) {
  PKBitmap b;
  b.Create(4, 4, 32);
  b.DrawLine(0, 1, 3, 1, 1, word, 1);
  return b.GetPixel(1, 1);
}

// The directions (whole degrees) in which lines of the colour leave the point,
// read on a circle of that radius.
std::set<int> RayDirections(const DrawView& view, KxPointD centre, double radius, uint32_t color) {
  std::set<int> out;
  bool inRun = false;
  double runStart = 0;
  for (double a = 0; a <= 360.5; a += 0.25) {
    const int x = int(std::lround(centre.x + radius * std::cos(a * 3.141592653589793 / 180)));
    const int y = int(std::lround(centre.y + radius * std::sin(a * 3.141592653589793 / 180)));
    const bool hit = x >= 0 && y >= 0 && x < view.bitmap.GetWidth() && y < view.bitmap.GetHeight() &&
                     view.At(x, y) == color;
    if (hit && !inRun) runStart = a;
    if (!hit && inRun) out.insert(int(std::lround((runStart + a - 0.25) / 2)) % 360);
    inRun = hit;
  }
  return out;
}

}  // namespace

TEST(PKRulerVanishV3Draw, KeepsOneLinePerGuideRayAndTheHorizonWithItsPerpendicular) {
  ToolPrefs prefs;
  struct Case {
    const char* what;
    KxPointD p1, p2;
    int horizon;
    int horizonLines;
  } cases[] = {
      {"points 1 and 2 apart", {190, 150}, {10, 150}, 1, 1},
      {"points 1 and 2 at one place", {60, 150}, {60, 150}, 1, 0},
      {"horizon switched off", {190, 150}, {10, 150}, 0, 0},
  };
  for (const Case& c : cases) {
    Vanish v;
    v.Point(0, {100, 20}, {{80, 100}, {120, 100}});
    v.Point(1, c.p1, {});
    v.Point(2, c.p2, {});
    v.object->SetHorizonShown(c.horizon);
    DrawView view(200, 200);
    v.Draw(view);
    EXPECT_EQ(v.object->GetDrawLineCount(), 2 + 2 * c.horizonLines) << c.what;
    EXPECT_EQ(v.HasKind(2), c.horizonLines) << c.what;
    EXPECT_EQ(v.HasKind(1), c.horizonLines) << c.what;
    // A guide ray starts at its point and runs on through its through point.
    KxPointD a, b;
    ASSERT_EQ(v.object->FindDrawLine(0, 1, a, b), 1) << c.what;
    EXPECT_NEAR(a.x, 100, 1e-6);
    EXPECT_NEAR(a.y, 20, 1e-6);
    const double cross = (b.x - a.x) * (100 - 20) - (b.y - a.y) * (120 - 100);
    EXPECT_NEAR(cross / std::hypot(b.x - a.x, b.y - a.y), 0, 1e-6) << c.what;
    EXPECT_GT(b.y, 200) << c.what;  // beyond the view
    if (!c.horizonLines) continue;
    // Blue horizon across the view, green perpendicular down to it.
    EXPECT_EQ(view.At(40, 150), 0xFFFF0000u);
    EXPECT_EQ(view.At(100, 100), 0xFF00FF00u);
    ASSERT_EQ(v.object->FindDrawLineOfKind1(a, b), 1);
    EXPECT_NEAR(b.x, 100, 1e-6);
    EXPECT_NEAR(b.y, 150, 1e-6);
    // Recorded from point 2's side towards point 1's (left to right here).
    ASSERT_EQ(v.object->FindDrawLineOfKind2(a, b), 1);
    EXPECT_LT(a.x, b.x);
  }
}

TEST(PKRulerVanishV3Draw, WithoutSnappingItIsDrawnDisabledAndAtHalfStrengthWhenTheViewSnapsToIt) {
  ToolPrefs prefs;
  struct Case {
    int snap, chosen, active;
    uint32_t ray;
  } cases[] = {
      {1, 0, 0, 0xFF000000u | kNormal},
      {1, 1, 0, (127u << 24) | kNormal},  // the view snaps to another ruler
      {1, 1, 1, 0xFF000000u | kNormal},
      {0, 0, 1, (127u << 24) | 0xC00000u},
      {0, 1, 1, (63u << 24) | 0xC00000u},
  };
  for (const Case& c : cases) {
    Vanish v;
    for (int i = 0; i < 3; ++i) {
      v.Point(i, {50.0 + 50 * i, 20}, {{50.0 + 50 * i, 60}});
      Info p = v.object->GetEntry(i);
      p.snap = c.snap;
      v.object->SetVanishPoint(p, i);
    }
    v.object->SetHorizonShown(0);
    v.object->SetActive(c.active);
    DrawView view(200, 100);
    view.chosenKind = c.chosen ? int(kRulerVanishV3) : -1;
    v.Draw(view);
    // Point 0's guide ray, well below its marker.
    EXPECT_EQ(view.At(50, 80), Painted(c.ray)) << c.snap << c.chosen << c.active;
  }
}

TEST(PKRulerVanishV3Draw, HandlesShowWithTheSelectionToolAndStaySeventyFivePixelsOutAtEveryZoom) {
  ToolPrefs prefs;
  for (int tool : {0, 15, 31}) {
    Vanish v;
    v.Point(0, {20, 20}, {{60, 20}, {20, 60}});
    v.object->SetHorizonShown(0);
    DrawView view(200, 200);
    prefs.tool = tool;
    v.Draw(view);
    // Handle B's (or A's) circle lies off the guide ray, 3 pixels above it.
    const Line& l = v.object->GetEntry(0).lines[0];
    const KxPointD far = l.handleA.x > l.handleB.x ? l.handleA : l.handleB;
    EXPECT_EQ(view.At(int(far.x), int(far.y) - 3) != 0, tool == 31) << tool;
  }
  prefs.tool = 31;
  for (double zoom : {0.25, 0.5, 1.0, 2.0, 8.0}) {
    for (double resolution : {600.0, 9600.0}) {
      Vanish v;
      v.ruler.SetResolution(resolution);
      v.Point(0, {0, 0}, {{4800, 3600}});
      DrawView view(100, 100);
      view.zoom = zoom;
      v.Draw(view);
      const Line& l = v.object->GetEntry(0).lines[0];
      // Ruler units to screen pixels: resolution / 9600 x zoom.
      const double screen = std::hypot(l.handleA.x - l.through.x, l.handleA.y - l.through.y) * resolution / 9600 * zoom;
      EXPECT_NEAR(screen, 75, 1e-6) << zoom << " " << resolution;
      EXPECT_NEAR(v.object->GetScreenScale(), zoom * resolution / 600, 1e-12);
    }
  }
}

TEST(PKRulerVanishV3Draw, ParallelsOfAPointAtInfinityAreShiftedByTheirThroughPoints) {
  ToolPrefs prefs;
  Vanish v;
  // Line 0 runs straight down; line 1's through point lies 40 to its right,
  // line 2's on line 0 itself (no line of its own).
  v.Point(0, {100, 20}, {{100, 100}, {140, 60}, {100, 150}}, 1);
  v.object->SetHorizonShown(0);
  DrawView view(200, 200);
  v.Draw(view);
  KxPointD a, b;
  ASSERT_EQ(v.object->FindDrawLine(0, 1, a, b), 1);
  EXPECT_NEAR(a.x, 140, 1e-6);
  EXPECT_NEAR(b.x, 140, 1e-6);
  EXPECT_NEAR(a.y, 20, 1e-6);
  EXPECT_EQ(v.object->FindDrawLine(0, 2, a, b), 0);
  EXPECT_EQ(view.At(140, 120), 0xFF000000u | kNormal);
}

TEST(PKRulerVanishV3Draw, DegreeLinesCircleAPointOnTheCanvasAndFanTowardsItFromOutside) {
  ToolPrefs prefs;
  const uint32_t colour = 0xFF123456u;
  struct Case {
    const char* what;
    KxPointD point;  // page pixels; the canvas spans 0 to 200, shown at 100 to 300
    double interval;
    std::set<int> rays;
  } cases[] = {
      {"on the canvas", {100, 100}, 45, {0, 45, 90, 135, 180, 225, 270, 315}},
      // Corners seen at 26.6 to 153.4 degrees; one more line past the end.
      {"above the canvas", {100, -50}, 45, {27, 72, 117, 162}},
  };
  for (const Case& c : cases) {
    Vanish v;
    v.Point(0, c.point, {});
    Info p = v.object->GetEntry(0);
    p.showAssist = 1;
    p.assistInterval = c.interval;
    p.assistColor = colour;
    v.object->SetVanishPoint(p, 0);
    v.object->SetHorizonShown(0);
    DrawView view(400, 400);
    view.offset = 100;
    view.canvas = KxSize(200, 200);
    v.Draw(view);
    const KxPointD centre(c.point.x + 100, c.point.y + 100);
    const std::set<int> found = RayDirections(view, centre, 40, colour);
    ASSERT_EQ(found.size(), c.rays.size()) << c.what;
    auto want = c.rays.begin();
    for (int got : found) EXPECT_NEAR(got, *want++, 1) << c.what;
    EXPECT_EQ(v.object->GetDrawLineCount(), 0) << c.what;  // not recorded
  }
}

TEST(PKRulerVanishV3Draw, GuideRaysAreCutWhereTheyEnterTheView) {
  struct Case {
    const char* what;
    KxPointD a, b;
    bool drawn;
    KxPointD from;
  } cases[] = {
      {"from inside", {10, 10}, {20, 10}, true, {10, 10}},
      {"from the left", {-50, 10}, {0, 10}, true, {0, 10}},
      {"from above and left", {-100, -50}, {0, 0}, true, {0, 0}},
      {"along outside", {-10, 10}, {-10, 20}, false, {}},
      {"no direction", {5, 5}, {5, 5}, false, {}},
  };
  for (const Case& c : cases) {
    KxPointD from, to;
    ASSERT_EQ(PKRulerVanishV3::ClipGuideRay(c.a, c.b, 100, 50, from, to), c.drawn) << c.what;
    if (!c.drawn) continue;
    EXPECT_NEAR(from.x, c.from.x, 1e-9) << c.what;
    EXPECT_NEAR(from.y, c.from.y, 1e-9) << c.what;
    EXPECT_NEAR(std::hypot(to.x - from.x, to.y - from.y), 200, 1e-9) << c.what;
  }
}

TEST(PKRulerVanishV3Draw, ThePreviewShrinksThePageToShowPointsOffIt) {
  pktest::EnsurePool();
  PKPageInfo info(25.4);  // A4: 210 x 297 page pixels
  const uint32_t k = 0xFFFF0000u;
  auto at = [](KxVOffscreen* image, int x, int y) {
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->Get32BitColor();
  };
  auto pageWidth = [&](KxVOffscreen* image) {
    int n = 0;
    for (int x = 0; x < 200; ++x) n += at(image, x, 100) == 0xFFFFFFFFu;
    return n;
  };
  const double unit = 9600 / 25.4;  // ruler units per page pixel
  PKRulerVanishV3 on;
  for (int i = 0; i < 3; ++i) on.SetVanishPoint(Info{{(50.0 + 50 * i) * unit, 100 * unit}}, i);
  PkImagePtr image = PkNewImage(32, 200, 200);
  on.DrawPreview(image.get(), &info, k);
  EXPECT_EQ(at(image.get(), 2, 2), 0xFFC0C0C0u);
  EXPECT_GT(pageWidth(image.get()), 130);
  // Point 0's cross: the page is 141 wide at (29, 0), scale 200 / 297.
  EXPECT_EQ(at(image.get(), 29 + int(50 * 200.0 / 297) + 5, int(100 * 200.0 / 297)), k);

  PKRulerVanishV3 off;
  for (int i = 0; i < 3; ++i) off.SetVanishPoint(Info{{(50.0 + 50 * i) * unit, 100 * unit}}, i);
  off.SetVanishPoint(Info{{105 * unit, -2000 * unit}}, 0);
  PkImagePtr small = PkNewImage(32, 200, 200);
  off.DrawPreview(small.get(), &info, k);
  EXPECT_LT(pageWidth(small.get()), 20);
  // Point 0's cross at the top edge, above the shrunk page.
  int markAbove = 0;
  for (int y = 0; y < 15; ++y)
    for (int x = 90; x < 110; ++x) markAbove += at(small.get(), x, y) == k;
  EXPECT_GT(markAbove, 5);
}

TEST(PKRulerVanishV3Draw, PlacedAnewForAViewItLaysOutAroundItsPageOrOpenedFrame) {
  Vanish v;
  DrawView none(10, 10);
  v.object->ResetPlacement(&none);  // a view without a page: nothing
  EXPECT_EQ(v.object->GetEntry(0).position, KxPointD(0, 0));
  v.object->ResetPlacement(nullptr);
  EXPECT_EQ(v.object->GetEntry(0).position, KxPointD(0, 0));

  DrawView page(10, 10);
  page.canvas = KxSize(9600, 4800);
  v.object->ResetPlacement(&page);
  EXPECT_NEAR(v.object->GetEntry(0).position.x, 4800, 1e-6);
  EXPECT_NEAR(v.object->GetEntry(0).position.y, 2400 - 9600, 1e-6);

  DrawView frame(10, 10);
  PKRulerLayer opened;
  frame.openedFrame = &opened;
  frame.frameOrigin = KxPointD(1000, 2000);
  frame.canvas = KxSize(3000, 1000);
  v.object->ResetPlacement(&frame);
  EXPECT_NEAR(v.object->GetEntry(0).position.x, 2500, 1e-6);
  EXPECT_NEAR(v.object->GetEntry(0).position.y, 2500 - 1500, 1e-6);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(v.object->GetEntry(i).infinite, 0u) << i;
}
