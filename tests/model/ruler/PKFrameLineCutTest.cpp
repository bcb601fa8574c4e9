// Cutting and dividing panel frames: the pieces are measured by an independent
// geometry library (python3-shapely): their areas, how far apart neighbours
// lie, whether they overlap or leave the frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KxAlert.h"
#include "KxLength.h"
#include "PKFrameLineLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKRulerObject.h"
#include "PkImage.h"

using namespace PKTOOL;

namespace {

// A global because the alert sink is a plain function pointer and can't carry the fixture. Reset
// sets it back to 0, so a count covers only what happened since the last Reset.
int g_alerts = 0;
// Takes the place of the alert display while a test runs, so that a refused cut is counted and the
// run goes on without an answer from a user.
int CountAlert(HWND, LPCSTR, LPCSTR, UINT) {
  ++g_alerts;
  return 1;
}

constexpr double kMm = 9600 / 25.4;  // ruler units (pixels of the 9600 dpi page) per millimetre
using Poly = std::vector<KxPointD>;

// Writes the polygon as a Python call such as P([(0.000000,0.000000),]), where P is the name
// MeasurePieces imports shapely's Polygon under. Python accepts the trailing comma, and shapely
// closes the ring itself, so the first corner is not repeated.
std::string Wkt(const Poly& p) {
  std::string s = "P([";
  for (const KxPointD& v : p) s += "(" + std::to_string(v.x) + "," + std::to_string(v.y) + "),";
  return s + "])";
}

// What shapely measures of the pieces of a frame: total area, the area they
// leave outside the frame, the largest overlap of two pieces, and the smallest
// distance between two pieces.
struct Measure {
  // Stays false unless all four numbers were read. Tests check it before the values, because zeros
  // from a failed run would look like a measurement.
  bool ran = false;
  double area = 0, outside = 0, overlap = 0, distance = 0;
};
// Runs one Python command over the frame and its pieces. The areas of the pieces are summed one by
// one, so an overlap counts twice in the total, while the area outside is taken from their union.
// With a single piece there are no pairs, and overlap and distance are both 0.
Measure MeasurePieces(const Poly& frame, const std::vector<Poly>& pieces) {
  std::string list;
  for (const Poly& p : pieces) list += Wkt(p) + ",";
  // The program sits in double quotes on a shell command line, so its text must hold no double
  // quote or dollar sign. The polygons add only digits, signs, brackets and commas.
  const std::string cmd =
      "/usr/bin/python3 -c \"from shapely.geometry import Polygon as P;from shapely.ops import unary_union;import "
      "itertools;f=" + Wkt(frame) + ";ps=[" + list +
      "];pairs=list(itertools.combinations(ps,2));print(sum(p.area for p in ps),unary_union(ps).difference(f).area,"
      "max([a.intersection(b).area for a,b in pairs] or [0]),min([a.distance(b) for a,b in pairs] or [0]))\" "
      "2>/dev/null";
  Measure m;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return m;
  // The order of the targets must match the order of the values in the print call. If Python or
  // shapely is missing, or shapely raises an error, nothing is printed and ran stays false.
  m.ran = std::fscanf(pipe, "%lf %lf %lf %lf", &m.area, &m.outside, &m.overlap, &m.distance) == 4;
  pclose(pipe);
  return m;
}

// Corners run from the top left by way of the top right and bottom right to the bottom left. The
// order counts where a frame is compared corner by corner with a Rect.
Poly Rect(double l, double t, double r, double b) { return {{l, t}, {r, t}, {r, b}, {l, b}}; }

class FrameCutTest : public ::testing::Test {
protected:
  // A B5-sized page at 600 dpi, a manuscript's resolution: each edit draws its
  // frame image (a ruler unit is a 16th of its pixels).
  PKPageInfo page{600, int(182 * kMm / 16), int(257 * kMm / 16)};
  // Keeps a pointer to the page, so it is declared after it: members are destroyed in reverse
  // order, and the layer goes first.
  std::unique_ptr<PKFrameLineLayer> layer;
  KxAlertSink old = nullptr;

  void SetUp() override {
    pktest::EnsurePool();  // the frame image is drawn again after each edit
    Reset();
    // The sink is shared by the whole process, so the previous one is kept and TearDown puts it
    // back.
    old = KxAlert::SetAlertSink(&CountAlert);
  }
  void TearDown() override { KxAlert::SetAlertSink(old); }
  // Gives a test a new, empty layer for each of its cases, so that object and alert counts start
  // from 0 again.
  void Reset() {
    layer.reset(static_cast<PKFrameLineLayer*>(CreateLayer(kLayerFrameLine, -1, &page)));
    layer->Initialize("frames");
    while (layer->GetObjectCount()) layer->RemoveObject(layer->GetObjectAt(0));
    // DivideSelectedRulers takes no gap of its own and works with these. They must agree with
    // kGap, which the tests expect between panels.
    layer->SetCutGaps(5.0, 5.0);
    g_alerts = 0;
  }
  // Frames are selected unless the caller passes 0, since dividing and expanding the selection
  // skip the others.
  PKRulerObject* Add(const Poly& p, int selected = 1) {
    PKRulerObject* o =
        layer->AddRulerFromPoints(p.data(), int(p.size()), 1, KxLength(0.5, KxLength::kUnitMillimeter), 0);
    PKRulerLayer::SetObjectSelected(o, selected);
    return o;
  }
  // Copies the corners out, so the result stays valid when the layer is edited or replaced.
  std::vector<Poly> Frames() const {
    std::vector<Poly> out;
    for (int k = 0; k < layer->GetObjectCount(); ++k) {
      Poly p;
      const PKRulerObject* o = layer->GetObjectAt(k);
      for (int i = 0; i < o->GetVertexCount(); ++i) p.push_back(o->GetVertex(i));
      out.push_back(p);
    }
    return out;
  }
  // Shoelace formula: each edge adds the cross product of its two ends, and half the total is the
  // area. Rect(0, 0, 2, 1) gives 0 + 2 + 2 + 0 = 4, so 2. The absolute value makes the direction
  // of the corners irrelevant, and the modulo joins the last corner to the first.
  static double Area(const Poly& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      const KxPointD& u = p[i];
      const KxPointD& v = p[(i + 1) % p.size()];
      a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) / 2;
  }
};

// 5 / 25.4 * 9600, about 1889.8 ruler units.
const double kGap = KxLength(5.0, KxLength::kUnitMillimeter).GetAsPixel(9600.0);

}  // namespace

TEST_F(FrameCutTest, ADragAcrossAFrameLeavesTwoPanelsTheGapApartCentredOnIt) {
  struct Case {
    const char* name;
    KxPointD start, end;
    int axisGap;  // 1: the gap is measured across x
  } cases[] = {
      {"vertical drag", {60 * kMm, 0}, {60 * kMm, 120 * kMm}, 1},
      {"horizontal drag", {0, 50 * kMm}, {130 * kMm, 50 * kMm}, 0},
      {"45 degrees", {20 * kMm, 0}, {110 * kMm, 90 * kMm}, 1},
  };
  const Poly frame = Rect(10 * kMm, 10 * kMm, 110 * kMm, 90 * kMm);
  for (const Case& c : cases) {
    Reset();
    Add(frame);
    // The two gaps differ so that a mix-up shows: the vertical and the 45 degree drag must leave
    // the first, 5 mm, and the horizontal drag the second, 3 mm.
    ASSERT_EQ(layer->CutRulersByLine(c.start, c.end, KxLength(5.0, KxLength::kUnitMillimeter),
                                     KxLength(3.0, KxLength::kUnitMillimeter)),
              1)
        << c.name;
    const std::vector<Poly> pieces = Frames();
    ASSERT_EQ(pieces.size(), 2u) << c.name;
    EXPECT_EQ(layer->GetHorizontalCutGap(), 5.0) << c.name << ": the layer's own gaps come back";
    const Measure m = MeasurePieces(frame, pieces);
    // GTEST_SKIP returns from the test, so the remaining cases are not run either.
    if (!m.ran) GTEST_SKIP() << "python3-shapely is not available";
    const double gap = c.axisGap ? kGap : KxLength(3.0, KxLength::kUnitMillimeter).GetAsPixel(9600.0);
    // Within one ruler unit, 1/9600 inch. The limits on the areas below are in square units and so
    // leave room for rounding only.
    EXPECT_NEAR(m.distance, gap, 1.0) << c.name;
    EXPECT_LT(m.outside, 1.0) << c.name;
    EXPECT_LT(m.overlap, 1.0) << c.name;
    // Only the vertical drag gets here. It runs at x = 60 mm, the middle of a frame from 10 to 110
    // mm, so each piece is 50 - 2.5 = 47.5 mm wide.
    if (c.axisGap && c.start.x == c.end.x) {
      // Centred on the drag: each piece ends half a gap from the line.
      // Exact to a pixel: within a band one pixel wide over the frame's height.
      EXPECT_NEAR(m.area, Area(frame) - gap * 80 * kMm, 80 * kMm) << c.name;
      EXPECT_NEAR(Area(pieces[0]), Area(pieces[1]), 80 * kMm) << c.name;
    }
  }
}

TEST_F(FrameCutTest, ADragThatDoesNotCrossAFrameLeavesItAndAComplexSectionIsToldOnce) {
  Add(Rect(10 * kMm, 10 * kMm, 60 * kMm, 60 * kMm));
  // Ends inside the frame: one crossing per band edge.
  EXPECT_EQ(layer->CutRulersByLine({30 * kMm, 0}, {30 * kMm, 40 * kMm}, KxLength(5.0, KxLength::kUnitMillimeter),
                                   KxLength(5.0, KxLength::kUnitMillimeter)),
            0);
  EXPECT_EQ(layer->GetObjectCount(), 1);
  // A frame that is merely missed is no reason for an alert.
  EXPECT_EQ(g_alerts, 0);

  // Two U-shaped frames and a rectangle under one horizontal drag.
  Reset();
  // A U upside down, 60 mm wide and high, with its opening from 120 to 160 mm down the page. A
  // drag at 140 mm runs through both legs and so crosses the outline four times instead of twice.
  auto U = [](double l) {
    return Poly{{l, 100 * kMm},      {l + 60 * kMm, 100 * kMm}, {l + 60 * kMm, 160 * kMm}, {l + 40 * kMm, 160 * kMm},
                {l + 40 * kMm, 120 * kMm}, {l + 20 * kMm, 120 * kMm}, {l + 20 * kMm, 160 * kMm}, {l, 160 * kMm}};
  };
  Add(U(0));
  Add(U(70 * kMm));
  Add(Rect(140 * kMm, 100 * kMm, 180 * kMm, 160 * kMm));
  // The result counts the frames that were cut, here the rectangle alone.
  EXPECT_EQ(layer->CutRulersByLine({0, 140 * kMm}, {182 * kMm, 140 * kMm}, KxLength(5.0, KxLength::kUnitMillimeter),
                                   KxLength(5.0, KxLength::kUnitMillimeter)),
            1);
  // Two frames were too complex, yet the alert comes once for the whole drag.
  EXPECT_EQ(g_alerts, 1);
  EXPECT_EQ(layer->GetObjectCount(), 4) << "both U frames whole, the rectangle in two";
}

TEST_F(FrameCutTest, DividingAlongThePageGivesEqualPanelsTheGapApart) {
  struct Case {
    const char* name;
    // With along at 0 the cuts run parallel to the page's sides, with 1 they follow the frame's
    // own edges.
    int columns, rows, along;
    Poly frame;
    size_t panels;
  } cases[] = {
      {"3 columns", 3, 1, 0, Rect(20 * kMm, 20 * kMm, 120 * kMm, 100 * kMm), 3},
      {"2 by 2", 2, 2, 0, Rect(20 * kMm, 20 * kMm, 120 * kMm, 100 * kMm), 4},
      {"2 by 2 along a slanted frame", 2, 2, 1,
       Poly{{20 * kMm, 20 * kMm}, {130 * kMm, 30 * kMm}, {120 * kMm, 110 * kMm}, {15 * kMm, 100 * kMm}}, 4},
      {"triangle along the page", 2, 1, 0, Poly{{20 * kMm, 20 * kMm}, {120 * kMm, 20 * kMm}, {70 * kMm, 100 * kMm}}, 2},
  };
  for (const Case& c : cases) {
    Reset();
    Add(c.frame);
    EXPECT_EQ(layer->DivideSelectedRulers(c.columns, c.rows, c.along), 1) << c.name;
    const std::vector<Poly> pieces = Frames();
    ASSERT_EQ(pieces.size(), c.panels) << c.name;
    const Measure m = MeasurePieces(c.frame, pieces);
    if (!m.ran) GTEST_SKIP() << "python3-shapely is not available";
    // The smallest distance over all pairs. In a 2 by 2 division the diagonal panels lie further
    // apart than the neighbours, so they don't affect it.
    EXPECT_NEAR(m.distance, kGap, 1.0) << c.name;
    EXPECT_LT(m.outside, 1.0) << c.name;
    EXPECT_LT(m.overlap, 1.0) << c.name;
  }
  // The three columns: 30 mm each, the first at the frame's left edge, the last at its right.
  Reset();
  Add(Rect(20 * kMm, 20 * kMm, 120 * kMm, 100 * kMm));
  layer->DivideSelectedRulers(3, 1, 0);
  std::vector<std::pair<double, double>> spans;  // left and right of each panel
  for (const Poly& p : Frames()) {
    double l = p[0].x, r = p[0].x;
    for (const KxPointD& v : p) l = std::min(l, v.x), r = std::max(r, v.x);
    spans.emplace_back(l, r);
  }
  // The layer's object order is not relied on; sorting by left edge makes neighbours in the list
  // neighbours on the page.
  std::sort(spans.begin(), spans.end());
  ASSERT_EQ(spans.size(), 3u);
  // Two gaps of 5 mm leave 90 of the 100 mm, a third of it for each column.
  for (const auto& s : spans) EXPECT_NEAR(s.second - s.first, (100 * kMm - 2 * kGap) / 3, 1.0);
  EXPECT_NEAR(spans.front().first, 20 * kMm, 1e-6);
  EXPECT_NEAR(spans.back().second, 120 * kMm, 1e-6);
  EXPECT_NEAR(spans[1].first - spans[0].second, kGap, 1e-6);
}

TEST_F(FrameCutTest, AFrameThatIsNotAQuadrilateralIsNotDividedAlongItsEdges) {
  const Poly triangle{{20 * kMm, 20 * kMm}, {120 * kMm, 20 * kMm}, {70 * kMm, 100 * kMm}};
  // What the commands count before they act.
  Add(triangle);
  Add(Poly{{20 * kMm, 120 * kMm}, {80 * kMm, 180 * kMm}, {80 * kMm, 120 * kMm}, {20 * kMm, 180 * kMm}});  // crossed
  Add(Rect(150 * kMm, 20 * kMm, 200 * kMm, 60 * kMm));  // beyond the page's right edge
  Add(Rect(20 * kMm, 200 * kMm, 60 * kMm, 240 * kMm), 0);  // a sound frame, unselected
  // The last flag adds the triangle, the one selected frame without four corners, and raises the
  // count from 2 to 3. The crossed frame has four corners, so that flag alone doesn't count it,
  // and the sound frame adds nothing in any of these calls.
  EXPECT_EQ(layer->CountUnsuitableRulers(1, 1, 1, 0), 2);
  EXPECT_EQ(layer->CountUnsuitableRulers(1, 1, 1, 1), 3);
  EXPECT_EQ(layer->CountUnsuitableRulers(1, 0, 0, 1), 1);
  EXPECT_EQ(layer->CountUnsuitableRulers(0, 0, 1, 0), 1);
  EXPECT_EQ(layer->CountUnsuitableRulers(1, 0, 0, 0), 0);
  Reset();
  Add(triangle);
  // The previous test divides the same triangle along the page; along its edges it is refused and
  // must stay whole.
  EXPECT_EQ(layer->DivideSelectedRulers(2, 2, 1), 0);
  EXPECT_EQ(layer->GetObjectCount(), 1);
  // Counts below 2 cut nothing; the page-edge division still answers 1.
  Reset();
  Add(Rect(20 * kMm, 20 * kMm, 120 * kMm, 100 * kMm));
  EXPECT_EQ(layer->DivideSelectedRulers(1, 1, 0), 1);
  EXPECT_EQ(layer->GetObjectCount(), 1);
  // Unselected frames stay whole.
  Reset();
  Add(Rect(20 * kMm, 20 * kMm, 120 * kMm, 100 * kMm), 0);
  EXPECT_EQ(layer->DivideSelectedRulers(2, 2, 0), 0);
  EXPECT_EQ(layer->GetObjectCount(), 1);
}

TEST_F(FrameCutTest, ExpandingToThePageEdgeMovesTheFacingSidesOntoIt) {
  // The page's edges to a ruler unit: a page at 9600 dpi (this edit draws no frame image).
  page = PKPageInfo(9600, int(182 * kMm), int(257 * kMm));
  // Read back from the page, because int() dropped the fraction: 182 mm is about 68787.4 units and
  // the page gets 68787. The expected boxes have to end where the page does.
  const double W = page.GetPageWidth().GetAsPixel(9600.0), H = page.GetPageHeight().GetAsPixel(9600.0);
  struct Case {
    const char* name;
    // On a spread that is not merged, the middle at W * 0.5, about 91 mm, acts as a page edge. A
    // frame from 20 to 80 mm stops there, while one from 60 to 120 mm already crosses it and runs
    // on to W.
    int spread, merged;
    Poly frame;
    int left, up, right, down;
    Poly expected;  // a box: left, top, right, bottom
  } cases[] = {
      {"single page, up", 0, 0, Rect(20 * kMm, 30 * kMm, 80 * kMm, 90 * kMm), 0, 1, 0, 0,
       Rect(20 * kMm, 0, 80 * kMm, 90 * kMm)},
      {"single page, left and right", 0, 0, Rect(20 * kMm, 30 * kMm, 80 * kMm, 90 * kMm), 1, 0, 1, 0,
       Rect(0, 30 * kMm, W, 90 * kMm)},
      {"spread, left page, left and right", 1, 0, Rect(20 * kMm, 30 * kMm, 80 * kMm, 90 * kMm), 1, 0, 1, 0,
       Rect(0, 30 * kMm, W * 0.5, 90 * kMm)},
      {"merged spread, left and right", 1, 1, Rect(20 * kMm, 30 * kMm, 80 * kMm, 90 * kMm), 1, 0, 1, 0,
       Rect(0, 30 * kMm, W, 90 * kMm)},
      {"spread, across the middle, left and right", 1, 0, Rect(60 * kMm, 30 * kMm, 120 * kMm, 90 * kMm), 1, 0, 1, 0,
       Rect(0, 30 * kMm, W, 90 * kMm)},
      {"spread, right page, all four", 1, 0,
       Poly{{100 * kMm, 30 * kMm}, {150 * kMm, 40 * kMm}, {140 * kMm, 90 * kMm}, {110 * kMm, 80 * kMm}}, 1, 1, 1, 1,
       Rect(W * 0.5, 0, W, H)},
      {"single page, down and right, slanted", 0, 0,
       Poly{{20 * kMm, 30 * kMm}, {80 * kMm, 30 * kMm}, {80 * kMm, 90 * kMm}, {20 * kMm, 90 * kMm}}, 0, 0, 1, 1,
       Rect(20 * kMm, 30 * kMm, W, H)},
  };
  for (const Case& c : cases) {
    Reset();
    // SetSpread is given 0 for a spread and 1 for a single page, the reverse of the case's flag.
    // Both settings are made for each case because the page is kept from one to the next.
    page.SetSpread(c.spread ? 0 : 1, 0);
    page.SetMerge(c.merged, 0);
    PKRulerObject* frame = Add(c.frame);
    // Works on the frame it is handed, so the pointer must come from the Add just above; Reset
    // replaces the layer.
    layer->ExpandToPageEdge(frame, c.left, c.up, c.right, c.down);
    ASSERT_EQ(layer->GetObjectCount(), 1) << c.name;
    const Poly got = Frames()[0];
    const Measure m = MeasurePieces(c.expected, {got});
    if (!m.ran) GTEST_SKIP() << "python3-shapely is not available";
    // 2 * (W + H) is the page's outline in units, about the area gained or lost if each side were
    // one unit off. The area outside alone would not notice a frame that fell short of the box, so
    // both are checked.
    EXPECT_NEAR(m.area, Area(c.expected), 2 * (W + H)) << c.name << ": within a pixel of the expected box";
    EXPECT_LT(m.outside, 2 * (W + H)) << c.name;
  }
  page.SetSpread(1, 0);
  page.SetMerge(0, 0);
}

TEST_F(FrameCutTest, ExpandingAlongItsEdgesRunsTheFrameOnToThePageEdges) {
  const double W = page.GetPageWidth().GetAsPixel(9600.0), H = page.GetPageHeight().GetAsPixel(9600.0);
  const Poly frame = Rect(20 * kMm, 30 * kMm, 80 * kMm, 90 * kMm);
  struct Case {
    const char* name;
    int left, up, right, down;
    Poly expected;
  } cases[] = {
      {"left", 1, 0, 0, 0, Rect(0, 30 * kMm, 80 * kMm, 90 * kMm)},
      {"down", 0, 0, 0, 1, Rect(20 * kMm, 30 * kMm, 80 * kMm, H)},
      {"left and up: a page corner joins", 1, 1, 0, 0, Rect(0, 0, 80 * kMm, 90 * kMm)},
      {"right and down", 0, 0, 1, 1, Rect(20 * kMm, 30 * kMm, W, H)},
      {"left, up and right", 1, 1, 1, 0, Rect(0, 0, W, 90 * kMm)},
      {"up, right and down", 0, 1, 1, 1, Rect(20 * kMm, 0, W, H)},
      {"up and down across the page", 0, 1, 0, 1, Rect(20 * kMm, 0, 80 * kMm, H)},
      {"left and right across the page", 1, 0, 1, 0, Rect(0, 30 * kMm, W, 90 * kMm)},
      {"all four", 1, 1, 1, 1, Rect(0, 0, W, H)},
  };
  for (const Case& c : cases) {
    Reset();
    Add(frame);
    // The last argument picks the mode: 1 runs the frame's own sides on to the page edges. The
    // result is the number of frames changed.
    EXPECT_EQ(layer->ExpandSelectedRulers(c.left, c.up, c.right, c.down, 1), 1) << c.name;
    ASSERT_EQ(layer->GetObjectCount(), 1) << c.name;
    const Measure m = MeasurePieces(c.expected, {Frames()[0]});
    if (!m.ran) GTEST_SKIP() << "python3-shapely is not available";
    EXPECT_NEAR(m.area, Area(c.expected), 2 * (W + H)) << c.name << ": within a pixel of the expected box";
    EXPECT_LT(m.outside, 2 * (W + H)) << c.name;
  }
  // A slanted side runs on along its own direction to the page's left edge.
  Reset();
  // The left side climbs from (40, 90) to (20, 30) mm, 20 mm to the left for 60 mm up. The 30 mm
  // left to the top edge take it another 10 mm, so the new corner is at (10, 0).
  Add(Poly{{20 * kMm, 30 * kMm}, {80 * kMm, 30 * kMm}, {80 * kMm, 90 * kMm}, {40 * kMm, 90 * kMm}});
  EXPECT_EQ(layer->ExpandSelectedRulers(0, 1, 0, 0, 1), 1);
  const Poly slanted{{10 * kMm, 0}, {80 * kMm, 0}, {80 * kMm, 90 * kMm}, {40 * kMm, 90 * kMm}};
  const Measure m = MeasurePieces(slanted, {Frames()[0]});
  // No skip here, because the checks that follow need no shapely and must still run.
  if (m.ran) {
    EXPECT_NEAR(m.area, Area(slanted), 2 * (W + H));
    EXPECT_LT(m.outside, 2 * (W + H));
  }
  // A triangle is left; a frame reaching off the page is skipped in either mode.
  Reset();
  Add(Poly{{20 * kMm, 20 * kMm}, {120 * kMm, 20 * kMm}, {70 * kMm, 100 * kMm}});
  EXPECT_EQ(layer->ExpandSelectedRulers(1, 0, 0, 0, 1), 0);
  EXPECT_EQ(Frames()[0].size(), 3u);
  Reset();
  // Reaches to 200 mm on a page 182 mm wide.
  Add(Rect(150 * kMm, 20 * kMm, 200 * kMm, 60 * kMm));
  EXPECT_EQ(layer->ExpandSelectedRulers(1, 1, 0, 0, 0), 0);
  EXPECT_EQ(layer->ExpandSelectedRulers(1, 1, 0, 0, 1), 0);
  // Compared exactly, corner by corner: a skipped frame must not even be rounded to the page's
  // pixels.
  EXPECT_EQ(Frames()[0], Rect(150 * kMm, 20 * kMm, 200 * kMm, 60 * kMm));
}
