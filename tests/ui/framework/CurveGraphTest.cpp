#include <gtest/gtest.h>

#include <vector>

#include "PKWCurveGraph.h"
#include "PkColourControlHost.h"
#include "ResampleCurve.h"

namespace {

std::vector<int> Resample(std::vector<tagPOINT> points, unsigned size, int fill = -999) {
  std::vector<int> table(size, fill);
  EXPECT_EQ(ResampleCurve(points.data(), unsigned(points.size()), table.data(), size), 1);
  return table;
}

TEST(ResampleCurve, SampledValuesAtChosenEntries) {
  struct Case {
    const char* what;
    std::vector<tagPOINT> points;
    unsigned size;
    unsigned index;
    int expected;
  };
  const Case cases[] = {
      {"line start", {{0, 0}, {255, 255}}, 256, 0, 0},
      {"line, rounded up", {{0, 0}, {255, 255}}, 256, 1, 1},
      {"line middle", {{0, 0}, {255, 255}}, 256, 100, 100},
      {"line ends a step before the last point", {{0, 0}, {255, 255}}, 256, 255, 254},
      {"falling line", {{0, 255}, {255, 0}}, 256, 255, 1},
      {"equal x gives the first y", {{0, 40}, {0, 90}}, 8, 5, 40},
      {"values are not clamped", {{0, 0}, {100, 1000}}, 100, 99, 990},
      {"spline through three points", {{0, 0}, {127, 127}, {254, 254}}, 255, 127, 126},
      {"spline ends a step before the last point", {{0, 0}, {127, 127}, {254, 254}}, 255, 254, 253},
      {"spline starts at the first point", {{0, 30}, {100, 200}, {200, 60}, {255, 255}}, 256, 0, 30},
  };
  for (const auto& c : cases) EXPECT_EQ(Resample(c.points, c.size)[c.index], c.expected) << c.what;
}

TEST(ResampleCurve, SplineFillsEveryEntryAndRisesWithRisingPoints) {
  const std::vector<tagPOINT> rising = {{0, 0}, {60, 20}, {128, 128}, {200, 230}, {255, 255}};
  for (unsigned size : {255u, 256u, 64u, 1000u}) {
    std::vector<int> t = Resample(rising, size);
    for (unsigned i = 0; i < size; ++i) {
      ASSERT_NE(t[i], -999) << "entry " << i << " of " << size << " left unwritten";
      if (i > 0) {
        ASSERT_GE(t[i], t[i - 1]) << "entry " << i << " of " << size;
      }
    }
  }
  // The curve bends toward its inner points without passing through them.
  std::vector<int> t = Resample({{0, 0}, {128, 255}, {255, 0}}, 256);
  EXPECT_GT(t[128], 100);
  EXPECT_LT(t[128], 255);
}

TEST(ResampleCurve, TooFewPointsOrNoEntriesOrNoStep) {
  int table[4] = {7, 7, 7, 7};
  tagPOINT one{5, 5};
  EXPECT_EQ(ResampleCurve(&one, 1, table, 4), 0);
  EXPECT_EQ(ResampleCurve(nullptr, 0, table, 4), 0);
  const tagPOINT two[] = {{0, 0}, {255, 255}};
  EXPECT_EQ(ResampleCurve(two, 2, table, 0), 1);
  // Three points over no width have no step to sample by: answered at once.
  const tagPOINT upright[] = {{10, 0}, {10, 5}, {10, 9}};
  EXPECT_EQ(ResampleCurve(upright, 3, table, 4), 1);
  for (int v : table) EXPECT_EQ(v, 7);
}

TEST(CurveGraph, ComputeTablePinsEndEntriesOnlyAtTheLimits) {
  PKWCurveGraph g;
  int table[256];
  g.SetPoints(nullptr, 0);
  ASSERT_EQ(g.ComputeTable(table, 256), 1);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[254], 253);
  EXPECT_EQ(table[255], 255);  // the last point lies on yMax

  const tagPOINT inside[] = {{0, 10}, {255, 200}};
  g.SetPoints(inside, 2);
  ASSERT_EQ(g.ComputeTable(table, 256), 1);
  EXPECT_EQ(table[0], 10);
  EXPECT_LT(table[255], 200);

  const tagPOINT beyond[] = {{0, -20}, {255, 300}};
  g.SetPoints(beyond, 2);
  ASSERT_EQ(g.ComputeTable(table, 256), 1);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[255], 255);
  EXPECT_EQ(g.ComputeTable(table, 0), 0);
}

TEST(CurveGraph, SetAndGetPoints) {
  PKWCurveGraph g;
  g.xMax = 254;
  g.yMax = 254;
  const tagPOINT unsorted[] = {{0, 0}, {200, 50}, {100, 300}, {254, 254}};
  g.SetPoints(unsorted, 4);
  tagPOINT out[8] = {};
  ASSERT_EQ(g.GetPoints(out, 8), 4);
  EXPECT_EQ(out[1].x, 200);  // neither sorted
  EXPECT_EQ(out[2].y, 300);  // nor clamped
  EXPECT_EQ(g.GetPoints(out, 2), 2);
  g.SetPoints(unsorted, -3);
  EXPECT_EQ(g.GetPoints(out, 8), 0);
  g.SetPoints(nullptr, 4);
  ASSERT_EQ(g.GetPoints(out, 8), 2);
  EXPECT_EQ(out[0].x, 0);
  EXPECT_EQ(out[1].x, 254);
  EXPECT_EQ(out[1].y, 254);
}

TEST(CurveGraph, SortPutsEqualXLastFirst) {
  KxTArray<tagPOINT> a;
  for (tagPOINT p : {tagPOINT{50, 1}, tagPOINT{10, 2}, tagPOINT{50, 3}, tagPOINT{0, 4}, tagPOINT{50, 5}}) a.Add(p);
  PKWCurveGraph::SortPoints(a);
  const int ys[] = {4, 2, 5, 3, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i].y, ys[i]) << i;
}

// A graph whose logical units map one to one onto window pixels: client 258 x 258,
// plot rectangle (1, 1, 257, 257), range 0 .. 256; logical (x, y) is at (1 + x, 257 - y).
struct CurveGraphFixture : ::testing::Test {
  PKWCurveGraph graph;
  // Declared last so that its window, and the controls' windows with it, go before the controls.
  PkColourControlHost host{400, 400};
  HWND h = nullptr;
  void SetUp() override {
    graph.xMax = graph.yMax = 256;
    graph.maxPoints = 8;
    ASSERT_EQ(graph.Create(host.hwnd, 100, 20, 20, 260, 260), 1);
    h = graph.GetHandle();
    RECT c;
    GetClientRect(h, &c);
    ASSERT_EQ(c.right, 258);
  }
  void Send(UINT m, int x, int y) { SendMessageA(h, m, 0, PkColourControlHost::At(x, y)); }
  std::vector<tagPOINT> Points() {
    std::vector<tagPOINT> p(16);
    p.resize(graph.GetPoints(p.data(), 16));
    return p;
  }
};

TEST_F(CurveGraphFixture, CreateAddsTheEndPointsAndMapsBothWays) {
  auto p = Points();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[1].x, 256);
  POINT w = graph.LogicalToWindow(tagPOINT{100, 40});
  EXPECT_EQ(w.x, 101);
  EXPECT_EQ(w.y, 217);
  tagPOINT l = graph.WindowToLogical(101, 217);
  EXPECT_EQ(l.x, 100);
  EXPECT_EQ(l.y, 40);
}

TEST_F(CurveGraphFixture, HitTestPrefersPointsNearerInBothAxes) {
  // Window positions: point 1 at (101, 157), point 2 at (105, 150).
  const tagPOINT pts[] = {{0, 0}, {100, 100}, {104, 107}, {256, 256}};
  graph.SetPoints(pts, 4);
  EXPECT_EQ(graph.HitTest(106, 159), 2);  // point 2 at (1, 9), point 1 at (5, 2): the higher index stays
  EXPECT_EQ(graph.HitTest(101, 156), 1);  // point 1 nearer in both axes
  const tagPOINT twins[] = {{0, 0}, {100, 100}, {102, 100}, {256, 256}};
  graph.SetPoints(twins, 4);
  EXPECT_EQ(graph.HitTest(102, 157), 1);  // a full tie goes to the lower index
  EXPECT_EQ(graph.HitTest(112, 157), 2);  // only point 2 within 10 pixels
  EXPECT_EQ(graph.HitTest(120, 157), -1);
}

TEST_F(CurveGraphFixture, ClickAddsAPointOnlyBelowMaxPoints) {
  graph.maxPoints = 2;
  Send(WM_LBUTTONDOWN, 129, 129);
  Send(WM_LBUTTONUP, 129, 129);
  EXPECT_EQ(Points().size(), 2u);
  EXPECT_TRUE(host.events.empty());
  EXPECT_NE(GetCapture(), h);

  graph.maxPoints = 3;
  Send(WM_LBUTTONDOWN, 129, 181);  // logical (128, 76)
  EXPECT_EQ(GetCapture(), h);
  EXPECT_EQ(graph.dragIndex, 1);
  auto p = Points();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[1].x, 128);
  EXPECT_EQ(p[1].y, 76);
  Send(WM_LBUTTONUP, 129, 181);
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{3, 2}));
  EXPECT_EQ(host.events[0].id, 100u);
  EXPECT_EQ((HWND)host.events[0].lParam, h);
  EXPECT_NE(GetCapture(), h);
  Send(WM_LBUTTONDOWN, 60, 60);  // full now
  EXPECT_EQ(Points().size(), 3u);
}

TEST_F(CurveGraphFixture, DraggingKeepsEndPointsInPlaceAndInnerPointsBetweenNeighbours) {
  const tagPOINT pts[] = {{0, 0}, {100, 100}, {150, 150}, {256, 256}};
  graph.SetPoints(pts, 4);
  // The first point moves only in y, and stops at the limits.
  Send(WM_LBUTTONDOWN, 1, 257);
  Send(WM_MOUSEMOVE, 60, 200);
  EXPECT_EQ(Points()[0].x, 0);
  EXPECT_EQ(Points()[0].y, 57);
  Send(WM_MOUSEMOVE, 90, -40);
  EXPECT_EQ(Points()[0].y, 256);
  Send(WM_MOUSEMOVE, 90, 400);
  EXPECT_EQ(Points()[0].y, 0);
  Send(WM_LBUTTONUP, 90, 400);
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{3, 3, 3, 2}));

  // An inner point dragged past its right neighbour stops one unit left of it.
  host.events.clear();
  Send(WM_LBUTTONDOWN, 101, 157);
  Send(WM_MOUSEMOVE, 201, 157);
  EXPECT_EQ(Points()[1].x, 149);
  Send(WM_MOUSEMOVE, -10, 157);
  EXPECT_EQ(Points()[1].x, 1);
  Send(WM_MOUSEMOVE, 51, 157);  // equal to nothing: moves freely
  EXPECT_EQ(Points()[1].x, 50);
  Send(WM_LBUTTONUP, 51, 157);
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{3, 3, 3, 2}));
  EXPECT_EQ(graph.dragIndex, -1);
}

TEST_F(CurveGraphFixture, ReleasingAnInnerPointFarOutsideRemovesIt) {
  const tagPOINT pts[] = {{0, 0}, {100, 100}, {256, 256}};
  struct Case {
    int x, y;
    size_t left;
  };
  // The keep area is the client rectangle (0, 0, 258, 258) grown by 20.
  const Case cases[] = {{-20, 157, 3}, {-21, 157, 2}, {101, 277, 3}, {101, 278, 2}, {277, 157, 3}, {278, 157, 2}};
  for (const auto& c : cases) {
    graph.SetPoints(pts, 3);
    host.events.clear();
    Send(WM_LBUTTONDOWN, 101, 157);
    Send(WM_MOUSEMOVE, c.x, c.y);
    Send(WM_LBUTTONUP, c.x, c.y);
    EXPECT_EQ(Points().size(), c.left) << c.x << "," << c.y;
    EXPECT_EQ(host.Codes().back(), 2u);
  }
  // End points are never removed.
  graph.SetPoints(pts, 3);
  Send(WM_LBUTTONDOWN, 257, 1);
  Send(WM_LBUTTONUP, 500, -300);
  EXPECT_EQ(Points().size(), 3u);
  // A release with no point held sends nothing.
  host.events.clear();
  Send(WM_LBUTTONUP, 10, 10);
  EXPECT_TRUE(host.events.empty());
}

TEST_F(CurveGraphFixture, PaintsGridMarkersAndCurve) {
  const tagPOINT pts[] = {{0, 0}, {128, 128}, {256, 256}};
  graph.SetPoints(pts, 3);
  PkColourControlHost::Paint(h);
  auto px = [&](int x, int y) { return PkColourControlHost::Pixel(h, x, y); };
  EXPECT_EQ(px(40, 60), RGB(255, 255, 255));
  EXPECT_EQ(px(129, 20), RGB(200, 200, 200));   // the vertical grid line at w / 2
  EXPECT_EQ(px(20, 129), RGB(200, 200, 200));   // the horizontal one
  int curveAt = -1;  // the curve follows the diagonal y = 258 - x
  for (int y = 0; y < 258; ++y)
    if (px(60, y) == RGB(100, 100, 100)) curveAt = y;
  EXPECT_NEAR(curveAt, 198, 2);
  EXPECT_EQ(px(131, 131), RGB(150, 150, 255));  // the inner marker, half side 3, over the grid
  EXPECT_EQ(px(127, 127), RGB(150, 150, 255));
  // Hovering a point paints its marker in the hot colour straight on the window.
  SendMessageA(h, WM_MOUSEMOVE, 0, PkColourControlHost::At(131, 127));
  EXPECT_EQ(graph.hotIndex, 1);
  EXPECT_EQ(px(131, 131), RGB(255, 150, 150));
  SendMessageA(h, WM_MOUSEMOVE, 0, PkColourControlHost::At(60, 40));
  EXPECT_EQ(graph.hotIndex, -1);
  EXPECT_EQ(px(131, 131), RGB(150, 150, 255));
}

}  // namespace
