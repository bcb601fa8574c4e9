// Regions, their combinations and clipping.
#include "PkGdiCanvas.h"

namespace {

RECT box(HRGN r) {
  // Zeroed first, so a call that writes nothing yields an empty rectangle.
  RECT b{};
  GetRgnBox(r, &b);
  return b;
}

TEST(GdiRegion, CombinationsOfTwoOverlappingRectangles) {
  // a = [0,10) x [0,10), b = [5,15) x [5,15): overlap 25 pixels.
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), d = CreateRectRgn(0, 0, 0, 0);
  // The point in must belong to the combined region and the point out must not. The result field
  // is the complexity code that CombineRgn returns.
  struct Case {
    int mode, result;
    RECT bounds;
    POINT in, out;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {5, 5}, {4, 4}},
      {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {14, 14}, {14, 0}},
      {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {0, 0}, {7, 7}},
      {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {9, 4}, {9, 9}},
      {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, {9, 9}, {10, 10}},
  };
  for (const Case& c : cases) {
    // Each call replaces whatever d held, so one destination serves all modes. RGN_DIFF is a minus
    // b: (9, 4) stays because b starts at y 5, while (9, 9) lies in both and goes.
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.result) << c.mode;
    RECT r = box(d);
    EXPECT_EQ(r.left, c.bounds.left) << c.mode;
    EXPECT_EQ(r.top, c.bounds.top) << c.mode;
    EXPECT_EQ(r.right, c.bounds.right) << c.mode;
    EXPECT_EQ(r.bottom, c.bounds.bottom) << c.mode;
    EXPECT_TRUE(PtInRegion(d, c.in.x, c.in.y)) << c.mode;
    EXPECT_FALSE(PtInRegion(d, c.out.x, c.out.y)) << c.mode;
  }
  // Disjoint AND gives an empty region; a bad mode is an error and changes nothing.
  HRGN far = CreateRectRgn(50, 50, 60, 60);
  EXPECT_EQ(CombineRgn(d, a, far, RGN_AND), NULLREGION);
  EXPECT_EQ(GetRgnBox(d, nullptr), ERROR);
  // d is made equal to a first, so that the EqualRgn check can show that the failing call left it
  // alone. RGN_COPY reads only the first source, hence the null second one.
  CombineRgn(d, a, nullptr, RGN_COPY);
  EXPECT_EQ(CombineRgn(d, a, b, 9), ERROR);
  EXPECT_TRUE(EqualRgn(d, a));
  for (HRGN r : {a, b, d, far}) DeleteObject(r);
}

TEST(GdiRegion, OffsetEqualAndRectTests) {
  HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 3, 6, 7);
  EXPECT_FALSE(EqualRgn(a, b));
  EXPECT_EQ(OffsetRgn(a, 2, 3), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(a, b));
  // After the move a is [2,6) x [3,7). The first rectangle starts at x 6, the excluded right edge,
  // so it shares nothing; the second shares the single pixel (5, 6).
  RECT touching{6, 3, 8, 5}, overlapping{5, 6, 8, 9};
  EXPECT_FALSE(RectInRegion(a, &touching));
  EXPECT_TRUE(RectInRegion(a, &overlapping));
  // SetRectRgn gives the existing region a new shape under the same handle. Below, touching serves
  // only as a place for the box.
  SetRectRgn(a, 0, 0, 0, 0);
  EXPECT_EQ(GetRgnBox(a, &touching), NULLREGION);
  DeleteObject(a);
  DeleteObject(b);
}

TEST(GdiRegion, EllipticAndPolygonRegionsMatchTheDrawnShapes) {
  GdiCanvas c(20, 20);
  HRGN e = CreateEllipticRgn(2, 3, 17, 15);
  FillRgn(c.dc, e, (HBRUSH)GetStockObject(BLACK_BRUSH));
  RECT b = box(e);
  EXPECT_EQ(b.left, 2);
  EXPECT_EQ(b.top, 3);
  EXPECT_EQ(b.right, 17);
  EXPECT_EQ(b.bottom, 15);
  // Region membership and painted pixels must agree at every point, not just along the bounds.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ(c.at(x, y) == RGB(0, 0, 0), PtInRegion(e, x, y) != 0) << x << "," << y;
  POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
  HRGN p = CreatePolygonRgn(tri, 3, ALTERNATE);
  EXPECT_TRUE(PtInRegion(p, 0, 0));
  // The slanted edge is x + y = 10. (4, 4) adds up to 8 and is inside; (5, 5) lies on the edge
  // itself and is left out.
  EXPECT_TRUE(PtInRegion(p, 4, 4));
  EXPECT_FALSE(PtInRegion(p, 5, 5));
  // One point encloses nothing, so no region is made.
  EXPECT_EQ(CreatePolygonRgn(tri, 1, ALTERNATE), nullptr);
  DeleteObject(e);
  DeleteObject(p);
}

TEST(GdiRegion, RoundRectRegionCutsSymmetricCorners) {
  HRGN r = CreateRoundRectRgn(0, 0, 20, 12, 8, 6);
  EXPECT_FALSE(PtInRegion(r, 0, 0));
  EXPECT_FALSE(PtInRegion(r, 19, 11));
  EXPECT_TRUE(PtInRegion(r, 10, 0));
  EXPECT_TRUE(PtInRegion(r, 0, 6));
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x) {
      // Columns run from 0 to 19 and rows from 0 to 11, so mirrored pairs add up to 19 and 11.
      EXPECT_EQ(PtInRegion(r, x, y), PtInRegion(r, 19 - x, y)) << x << "," << y;
      EXPECT_EQ(PtInRegion(r, x, y), PtInRegion(r, x, 11 - y)) << x << "," << y;
    }
  RECT b;
  GetRgnBox(r, &b);
  EXPECT_EQ(b.right, 20);
  EXPECT_EQ(b.bottom, 12);
  DeleteObject(r);
}

TEST(GdiRegion, FrameRgnAndInvertRgn) {
  GdiCanvas c(10, 10);
  HRGN r = CreateRectRgn(1, 1, 7, 6);
  FrameRgn(c.dc, r, (HBRUSH)GetStockObject(BLACK_BRUSH), 1, 1);
  // A row is 10 characters plus a newline, so 77 characters are the first seven rows.
  EXPECT_EQ(c.picture(RGB(0, 0, 0)).substr(0, 77),
            "..........\n"
            ".######...\n"
            ".#....#...\n"
            ".#....#...\n"
            ".#....#...\n"
            ".######...\n"
            "..........\n");
  c.clear(RGB(255, 255, 255));
  // The two sizes are the width of the vertical sides and the height of the horizontal ones. The
  // left side now takes x 1 and 2, so x 3 is already outside the frame.
  FrameRgn(c.dc, r, (HBRUSH)GetStockObject(BLACK_BRUSH), 2, 1);
  EXPECT_EQ(c.at(2, 3), RGB(0, 0, 0));
  EXPECT_EQ(c.at(3, 3), RGB(255, 255, 255));
  c.clear(RGB(255, 255, 255));
  InvertRgn(c.dc, r);
  // The region is 6 x 5 pixels, and inverting white turns all 30 black.
  EXPECT_EQ(c.count(RGB(0, 0, 0)), 30);
  DeleteObject(r);
}

TEST(GdiClip, ClipOperationsAndClipBox) {
  GdiCanvas c(20, 20);
  RECT b;
  EXPECT_EQ(GetClipBox(c.dc, &b), SIMPLEREGION);
  EXPECT_EQ(b.right, 20);
  EXPECT_EQ(IntersectClipRect(c.dc, 2, 2, 12, 12), SIMPLEREGION);
  EXPECT_EQ(ExcludeClipRect(c.dc, 5, 5, 8, 8), COMPLEXREGION);
  RECT all{0, 0, 20, 20};
  FillRect(c.dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
  // The fill asks for the whole canvas, but only the 10 x 10 clip less its 3 x 3 hole is painted.
  EXPECT_EQ(c.count(RGB(0, 0, 0)), 100 - 9);
  EXPECT_EQ(c.at(6, 6), RGB(255, 255, 255));
  // GetClipRgn fills a region that already exists, so an empty one is made first. It answers 1
  // when a clip region is set and 0 when there is none.
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(c.dc, got), 1);
  EXPECT_FALSE(PtInRegion(got, 6, 6));
  // OR with a further rectangle, then remove clipping altogether.
  HRGN extra = CreateRectRgn(15, 15, 17, 17);
  EXPECT_EQ(ExtSelectClipRgn(c.dc, extra, RGN_OR), COMPLEXREGION);
  EXPECT_TRUE(PtVisible(c.dc, 16, 16));
  // A null region removes the clip, so the whole surface is visible again.
  SelectClipRgn(c.dc, nullptr);
  EXPECT_EQ(GetClipRgn(c.dc, got), 0);
  EXPECT_TRUE(PtVisible(c.dc, 19, 0));
  DeleteObject(got);
  DeleteObject(extra);
}

TEST(GdiClip, SaveAndRestoreBringBackClipAndAttributes) {
  GdiCanvas c(10, 10);
  int level = SaveDC(c.dc);
  EXPECT_EQ(level, 1);
  IntersectClipRect(c.dc, 0, 0, 2, 2);
  SetROP2(c.dc, R2_XORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(c.dc, pen);
  EXPECT_EQ(SaveDC(c.dc), 2);
  // A positive number names a saved level. Going back to level 1 also drops level 2, which is why
  // the next RestoreDC finds nothing.
  EXPECT_TRUE(RestoreDC(c.dc, 1));
  EXPECT_EQ(GetROP2(c.dc), R2_COPYPEN);
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_TRUE(PtVisible(c.dc, 5, 5));
  EXPECT_FALSE(RestoreDC(c.dc, -1));  // nothing left to restore
  // The pen was never deselected by hand; restoring the DC put the black pen back, and only that
  // makes this deletion possible.
  EXPECT_TRUE(DeleteObject(pen));    // no longer selected
}

// Each mode setter answers the old mode and takes only the modes it knows; a
// context that is not one answers 0 and the colours CLR_INVALID.
TEST(GdiClip, ModeSettersTakeOnlyTheirModes) {
  GdiCanvas c(4, 4);
  struct Case {
    const char* name;
    int (*set)(HDC, int);
    int (*get)(HDC);
    // start is the mode of a fresh DC, good is a different mode that is accepted, and bad is one
    // that is refused.
    int start, good, bad;
  } cases[] = {
      {"bk", SetBkMode, GetBkMode, OPAQUE, TRANSPARENT, 3},
      {"rop2", SetROP2, GetROP2, R2_COPYPEN, R2_XORPEN, R2_WHITE + 1},
      {"fill", SetPolyFillMode, GetPolyFillMode, ALTERNATE, WINDING, 0},
      {"stretch", SetStretchBltMode, GetStretchBltMode, BLACKONWHITE, HALFTONE, HALFTONE + 1},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.get(c.dc), k.start) << k.name;
    // The bad mode is tried before the good one: the next setter still answers start, which proves
    // that the refused call changed nothing.
    EXPECT_EQ(k.set(c.dc, k.bad), 0) << k.name;
    EXPECT_EQ(k.set(c.dc, k.good), k.start) << k.name;
    EXPECT_EQ(k.get(c.dc), k.good) << k.name;
    EXPECT_EQ(k.set(nullptr, k.good), 0) << k.name;
    EXPECT_EQ(k.get(nullptr), 0) << k.name;
  }
  EXPECT_EQ(SetTextColor(c.dc, 0xFF123456u), 0u);
  EXPECT_EQ(GetTextColor(c.dc), 0x123456u);  // the top byte is dropped
  EXPECT_EQ(SetBkColor(c.dc, RGB(1, 2, 3)), 0xFFFFFFu);
  EXPECT_EQ(SetDCPenColor(c.dc, RGB(4, 5, 6)), 0u);
  EXPECT_EQ(SetDCBrushColor(c.dc, RGB(7, 8, 9)), 0xFFFFFFu);
  // A setter answers the previous colour, so this second call reads back the one set just above.
  EXPECT_EQ(SetDCBrushColor(c.dc, 0), RGB(7, 8, 9));
  EXPECT_EQ(SetTextColor(nullptr, 0), CLR_INVALID);
  EXPECT_EQ(GetBkColor(nullptr), CLR_INVALID);
}

}  // namespace
