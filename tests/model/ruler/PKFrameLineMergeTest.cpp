// Joining two panel frames: the merged frame is checked against the convex hull
// of both panels as an independent geometry library (python3-shapely) computes
// it, and the refusals against the alert each one shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "KxLength.h"
#include "PKFrameLineLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKRulerObject.h"
#include "PkImage.h"
#include "kxwWindowState.h"
#include "win32/codepage.h"
#include "win32/resources.h"

// The program's resources, carried by this test program.
extern "C" const PkResourceModule* pk_resources_pkApp();

using namespace PKTOOL;

namespace {

// Holds UTF-8 text in the order shown; Reset empties it, so each case sees its own alerts alone.
std::vector<std::string> g_alerts;
// Alert text arrives in the ANSI code page and is converted so that it compares equal to the UTF-8
// literals below. A null text is recorded as an empty string, so the alert still counts.
int RecordAlert(HWND, LPCSTR text, LPCSTR, UINT) {
  g_alerts.push_back(pkAnsiToUtf8(text ? text : ""));
  return 1;
}

constexpr double kMm = 9600 / 25.4;  // ruler units (= pixels of the 9600 dpi page) per millimetre

using Poly = std::vector<KxPointD>;

// Builds a Python constructor expression to paste into the command line; Python accepts the
// trailing comma.
std::string Wkt(const Poly& p) {
  std::string s = "Polygon([";
  for (const KxPointD& v : p) s += "(" + std::to_string(v.x) + "," + std::to_string(v.y) + "),";
  return s + "])";
}

// Area of the merged frame and of its symmetric difference with the hull of
// the two panels; ran is false when shapely is missing.
struct HullCheck {
  bool ran = false;
  double area = 0, difference = 0;
};
// The shell gets the whole script inside double quotes, which works because the polygons
// contribute just digits, signs, commas and brackets. Python's errors are discarded, so a failed
// import shows up as missing output.
HullCheck CheckAgainstHull(const Poly& a, const Poly& b, const Poly& merged) {
  const std::string cmd = "/usr/bin/python3 -c \"from shapely.geometry import Polygon;a=" + Wkt(a) + ";b=" + Wkt(b) +
                          ";m=" + Wkt(merged) + ";h=a.union(b).convex_hull;print(m.area, m.symmetric_difference(h).area)\" 2>/dev/null";
  HullCheck out;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return out;
  // Both numbers must parse; end of file or a partial line leaves ran false.
  out.ran = std::fscanf(pipe, "%lf %lf", &out.area, &out.difference) == 2;
  pclose(pipe);
  return out;
}

Poly Rect(double l, double t, double r, double b) { return {{l, t}, {r, t}, {r, b}, {l, b}}; }

// The divisor is 180/pi, turning degrees into radians. With y pointing down, a positive angle
// turns clockwise on screen. Vertex 0 is the pivot, so the loop starts at 1.
Poly Turned(Poly p, double degrees) {  // about the first vertex
  const double c = std::cos(degrees / 57.29577951308232), s = std::sin(degrees / 57.29577951308232);
  for (size_t i = 1; i < p.size(); ++i) {
    const double dx = p[i].x - p[0].x, dy = p[i].y - p[0].y;
    p[i] = KxPointD(p[0].x + dx * c - dy * s, p[0].y + dx * s + dy * c);
  }
  return p;
}

class FrameMergeTest : public ::testing::Test {
protected:
  // Declared before the layer, which is given its address, so that it is destroyed after it.
  PKPageInfo page{600, 6250, 8750};  // 100000 x 140000 ruler units; each edit draws the frame image at 600 dpi
  std::unique_ptr<PKFrameLineLayer> layer;
  KxAlertSink old = nullptr;
  HMODULE oldTexts = nullptr;

  void SetUp() override {
    pktest::EnsurePool();  // the frame image is drawn again after each edit
    Reset();
    old = KxAlert::SetAlertSink(&RecordAlert);
    // The alerts' texts come from the program's resources.
    oldTexts = kxwSetInstanceHandle(pkResourceModule(pk_resources_pkApp()));
  }
  // The sink and the resource handle are process-wide, so the previous ones go back even when an
  // assertion ended the test early.
  void TearDown() override {
    kxwSetInstanceHandle(oldTexts);
    KxAlert::SetAlertSink(old);
  }
  void Reset() {
    layer.reset(static_cast<PKFrameLineLayer*>(CreateLayer(kLayerFrameLine, -1, &page)));
    // Frames that Initialize may leave are then removed from the front, so object counts cover
    // just what a test adds.
    layer->Initialize("frames");
    while (layer->GetObjectCount()) layer->RemoveObject(layer->GetObjectAt(0));
    g_alerts.clear();
  }

  PKRulerObject* Add(const Poly& p, int selected = 1, int closed = 1, int doubleFrame = 0) {
    PKRulerObject* o =
        layer->AddRulerFromPoints(p.data(), int(p.size()), closed, KxLength(0.5, KxLength::kUnitMillimeter), 0);
    o->SetWidthMode(doubleFrame);
    PKRulerLayer::SetObjectSelected(o, selected);
    return o;
  }
  // Returns copies, which stay valid for comparison after a merge has changed the layer's objects.
  Poly Vertices(int index) const {
    Poly out;
    const PKRulerObject* o = layer->GetObjectAt(index);
    for (int i = 0; i < o->GetVertexCount(); ++i) out.push_back(o->GetVertex(i));
    return out;
  }
};

}  // namespace

TEST_F(FrameMergeTest, PanelsWithinTheLimitBecomeTheHullOfBoth) {
  struct Case {
    const char* name;
    Poly a, b;
  } cases[] = {
      {"side by side, 5 mm gap", Rect(10 * kMm, 10 * kMm, 60 * kMm, 80 * kMm), Rect(65 * kMm, 10 * kMm, 120 * kMm, 80 * kMm)},
      {"one above the other, 5 mm gap", Rect(10 * kMm, 10 * kMm, 60 * kMm, 40 * kMm),
       Rect(10 * kMm, 45 * kMm, 60 * kMm, 90 * kMm)},
      {"second selected first in order", Rect(65 * kMm, 10 * kMm, 120 * kMm, 80 * kMm),
       Rect(10 * kMm, 10 * kMm, 60 * kMm, 80 * kMm)},
  };
  for (const Case& c : cases) {
    Reset();
    // Only the first frame is double, so the merged frame's width mode reveals which of the two it
    // came from.
    Add(c.a, 1, 1, 1);
    Add(c.b);
    ASSERT_EQ(layer->MergeSelectedRulers(), 1) << c.name;
    EXPECT_TRUE(g_alerts.empty()) << c.name;
    ASSERT_EQ(layer->GetObjectCount(), 1) << c.name;
    const PKRulerObject* merged = layer->GetObjectAt(0);
    EXPECT_EQ(merged->IsClosed(), 1) << c.name;
    EXPECT_EQ(merged->GetWidthMode(), 1) << c.name << ": the first frame's double-frame setting";
    const Poly m = Vertices(0);
    // Checked separately because an extra vertex on a straight edge would leave the area
    // unchanged.
    EXPECT_EQ(m.size(), 4u) << c.name;
    const HullCheck check = CheckAgainstHull(c.a, c.b, m);
    // Skipping returns from the test, so the remaining cases are not run either.
    if (!check.ran) GTEST_SKIP() << "python3-shapely is not available";
    EXPECT_GT(check.area, 0) << c.name;
    // Square ruler units: an unfilled 5 x 70 mm gap would be about 50 million, so the limit leaves
    // room for rounding only.
    EXPECT_LT(check.difference, 1.0) << c.name << ": pixels between the merged frame and the hull";
  }
}

TEST_F(FrameMergeTest, PanelsOfDifferentHeightsJoinTheOuterCornersOfBoth) {
  Add(Rect(10 * kMm, 10 * kMm, 60 * kMm, 80 * kMm));
  Add(Rect(65 * kMm, 20 * kMm, 120 * kMm, 70 * kMm));
  ASSERT_EQ(layer->MergeSelectedRulers(), 1);
  ASSERT_EQ(layer->GetObjectCount(), 1);
  // Not the convex hull: the new top edge is at y = 14.5 mm where x = 60 mm, so the first panel's
  // corner at (60, 10) falls outside it. The comparison also fixes the starting vertex and the
  // order.
  const Poly expected = {{10 * kMm, 10 * kMm}, {120 * kMm, 20 * kMm}, {120 * kMm, 70 * kMm}, {10 * kMm, 80 * kMm}};
  EXPECT_EQ(Vertices(0), expected);
}

TEST_F(FrameMergeTest, RefusalsChangeNothingAndSayWhy) {
  const std::string noPair = "没有发现平行合并的2线段。这个框线尺不能合并。";
  const std::string notTwo = "因为没选择2个框线尺，所以不能处理。";
  // Each case breaks one condition. Turning by 4 degrees moves the lower left corner 4.9 mm
  // towards the first panel, so a gap remains and the angle alone refuses. The slanted top drops
  // 9.7 mm over 55 mm while the facing edges stay parallel.
  struct Case {
    const char* name;
    Poly a, b;
    int selectedB, closedB;
    std::string alert;  // empty: none
  } cases[] = {
      {"25 mm gap", Rect(10 * kMm, 10 * kMm, 60 * kMm, 80 * kMm), Rect(85 * kMm, 10 * kMm, 130 * kMm, 80 * kMm), 1, 1, noPair},
      {"facing edges 4 degrees apart", Rect(10 * kMm, 10 * kMm, 60 * kMm, 80 * kMm),
       Turned(Rect(65 * kMm, 10 * kMm, 120 * kMm, 80 * kMm), 4), 1, 1, noPair},
      {"slanted top edge", Rect(10 * kMm, 10 * kMm, 60 * kMm, 80 * kMm),
       Poly{{65 * kMm, 10 * kMm}, {120 * kMm, 10 * kMm + 55 * kMm * std::tan(10 / 57.29577951308232)},
            {120 * kMm, 80 * kMm}, {65 * kMm, 80 * kMm}},
       1, 1, noPair},
      {"one frame selected", Rect(10 * kMm, 10 * kMm, 60 * kMm, 80 * kMm), Rect(65 * kMm, 10 * kMm, 120 * kMm, 80 * kMm),
       0, 1, notTwo},
      {"open frame", Rect(10 * kMm, 10 * kMm, 60 * kMm, 80 * kMm), Rect(65 * kMm, 10 * kMm, 120 * kMm, 80 * kMm), 1, 0, ""},
  };
  for (const Case& c : cases) {
    Reset();
    Add(c.a);
    Add(c.b, c.selectedB, c.closedB);
    const Poly before = Vertices(0);
    EXPECT_EQ(layer->MergeSelectedRulers(), 0) << c.name;
    EXPECT_EQ(layer->GetObjectCount(), 2) << c.name;
    EXPECT_EQ(Vertices(0), before) << c.name;
    // Compares the whole list, so a repeated alert fails too; the open frame must be refused
    // silently.
    EXPECT_EQ(g_alerts, c.alert.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.alert}) << c.name;
  }
  // Three selected frames.
  Reset();
  // Spans 10-55, 60-105 and 110-155 mm: the 5 mm gaps would allow a merge, leaving the number of
  // frames as the reason.
  for (int k = 0; k < 3; ++k) Add(Rect((10 + 50 * k) * kMm, 10 * kMm, (55 + 50 * k) * kMm, 80 * kMm));
  EXPECT_EQ(layer->MergeSelectedRulers(), 0);
  EXPECT_EQ(layer->GetObjectCount(), 3);
  EXPECT_EQ(g_alerts, std::vector<std::string>{"因为选择了3个以上框线尺，所以不能处理。"});
  // Two degrees off parallel still merge.
  Reset();
  Add(Rect(10 * kMm, 10 * kMm, 60 * kMm, 80 * kMm));
  // The gap narrows from 5 mm at the top to about 2.6 mm at the bottom. With the 4 degree refusal
  // above, this brackets the angle limit.
  Add(Turned(Rect(65 * kMm, 10 * kMm, 120 * kMm, 80 * kMm), 2));
  EXPECT_EQ(layer->MergeSelectedRulers(), 1);
  EXPECT_EQ(layer->GetObjectCount(), 1);
}
