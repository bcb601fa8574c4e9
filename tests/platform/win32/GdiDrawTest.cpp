// Lines, shapes, pen mixes and brushes on a 32-bit memory surface, pixel-exact.
#include "PkGdiCanvas.h"

namespace {

// A COLORREF keeps red in its low byte, while the words in c.bits keep blue there: kRed is
// 0x0000FF as a COLORREF but 0xFF0000 in the surface. Values from at() are compared with these
// constants, and raw bits are not.
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);

TEST(GdiLines, LineLeavesOutItsLastPoint) {
  GdiCanvas c(16, 4);
  MoveToEx(c.dc, 0, 1, nullptr);
  // The line sets x 0 to 9 at y 1. Pixel 10 is left for whatever is drawn next, so joined lines
  // don't touch a shared point twice.
  LineTo(c.dc, 10, 1);
  EXPECT_EQ(c.count(kBlack), 10);
  EXPECT_EQ(c.at(9, 1), kBlack);
  EXPECT_EQ(c.at(10, 1), kWhite);
  POINT p;
  GetCurrentPositionEx(c.dc, &p);
  // The current position moves to the end point even though that pixel was not drawn, which is
  // what lets one LineTo continue from another.
  EXPECT_EQ(p.x, 10);
  // A zero-length line draws nothing.
  c.clear(kWhite);
  MoveToEx(c.dc, 5, 2, nullptr);
  LineTo(c.dc, 5, 2);
  EXPECT_EQ(c.count(kBlack), 0);
}

TEST(GdiLines, DiagonalAndReverseLinesCoverTheSamePixelsExceptTheirEnds) {
  GdiCanvas a(12, 12), b(12, 12);
  MoveToEx(a.dc, 1, 1, nullptr);
  LineTo(a.dc, 9, 5);
  MoveToEx(b.dc, 9, 5, nullptr);
  LineTo(b.dc, 1, 1);
  // The longer axis sets the pixel count: dx is 8 and dy is 4, so there is one pixel per x step.
  // The forward line covers x 1 to 8 and the reverse one x 9 to 2, each leaving out its own end.
  EXPECT_EQ(a.count(kBlack), 8);
  EXPECT_EQ(b.count(kBlack), 8);
  EXPECT_EQ(a.at(1, 1), kBlack);
  EXPECT_EQ(a.at(9, 5), kWhite);
  EXPECT_EQ(b.at(9, 5), kBlack);
  EXPECT_EQ(b.at(1, 1), kWhite);
}

TEST(GdiLines, PolylineJoinsSegmentsWithoutDoublingVertices) {
  GdiCanvas c(12, 12);
  // R2_NOT inverts the destination and ignores the pen colour, so every extra hit on a pixel
  // shows.
  SetROP2(c.dc, R2_NOT);
  POINT pts[] = {{1, 1}, {8, 1}, {8, 8}};
  Polyline(c.dc, pts, 3);
  // Under R2_NOT a pixel drawn twice would turn back to white.
  EXPECT_EQ(c.at(8, 1), kBlack);
  // Seven pixels come from the top segment (x 1 to 7) and seven from the right one (y 1 to 7). The
  // shared vertex (8, 1) belongs to the second segment alone.
  EXPECT_EQ(c.count(kBlack), 14);
  EXPECT_EQ(c.at(8, 8), kWhite);
}

TEST(GdiLines, DashedPenLeavesGapsThatOpaqueModeFills) {
  GdiCanvas c(40, 3);
  HPEN pen = CreatePen(PS_DOT, 1, kBlack);
  HGDIOBJ old = SelectObject(c.dc, pen);
  SetBkMode(c.dc, TRANSPARENT);
  MoveToEx(c.dc, 0, 1, nullptr);
  LineTo(c.dc, 12, 1);
  // Each row of picture() is 40 characters plus a newline, so offset 41 is the start of row 1. The
  // dot pattern there is three pixels on and three off.
  EXPECT_EQ(c.picture(kBlack).substr(41, 12), "###...###...");
  SetBkMode(c.dc, OPAQUE);
  // In OPAQUE mode the gaps take the background colour: x 0 to 2 are pen and x 3 to 5 are red.
  SetBkColor(c.dc, kRed);
  MoveToEx(c.dc, 0, 2, nullptr);
  LineTo(c.dc, 6, 2);
  EXPECT_EQ(c.at(3, 2), kRed);
  EXPECT_EQ(c.at(2, 2), kBlack);
  // The old pen goes back first because DeleteObject refuses an object that is still selected into
  // a DC.
  SelectObject(c.dc, old);
  DeleteObject(pen);
}

TEST(GdiLines, WidePenIsCentredOnTheLine) {
  GdiCanvas c(20, 9);
  HPEN pen = CreatePen(PS_SOLID, 3, kBlack);
  HGDIOBJ old = SelectObject(c.dc, pen);
  MoveToEx(c.dc, 5, 4, nullptr);
  LineTo(c.dc, 14, 4);
  // A width of 3 gives the line's own row and one on each side, y 3 to 5. Column 9 lies well away
  // from both ends, so the shape of the caps does not affect the result.
  for (int y = 3; y <= 5; ++y) EXPECT_EQ(c.at(9, y), kBlack) << y;
  EXPECT_EQ(c.at(9, 2), kWhite);
  EXPECT_EQ(c.at(9, 6), kWhite);
  SelectObject(c.dc, old);
  DeleteObject(pen);
}

// Pen mixes: with pen bits 1100 and destination bits 1010 in the blue byte the
// result's low nibble spells the mode's truth table, i.e. mode - 1.
TEST(GdiRop2, EveryModeFollowsItsTruthTable) {
  // Two pixels are enough: a line from x 0 to x 1 draws pixel 0 only.
  GdiCanvas c(2, 1);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0x0C));
  HGDIOBJ old = SelectObject(c.dc, pen);
  for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
    // The destination is reset on each turn, since the previous mode has overwritten it.
    c.bits[0] = 0x0A;
    SetROP2(c.dc, mode);
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 1, 0);
    unsigned t = (unsigned)(mode - 1);
    // Bits 4 to 7 are 0 in both pen and destination, the same case as bit 0, so they repeat bit 0
    // of the result. R2_XORPEN is 7: t is 6, and 0x0C ^ 0x0A is 0x06. R2_NOT is 6: t is 5, and the
    // inverse of 0x0A is 0xF5.
    unsigned expect = t | ((t & 1) ? 0xF0 : 0);
    EXPECT_EQ(c.bits[0] & 0xFF, expect) << "mode " << mode;
  }
  SelectObject(c.dc, old);
  DeleteObject(pen);
}

TEST(GdiRop2, XorRubberBandDrawnTwiceLeavesNoTrace) {
  GdiCanvas c(30, 30, RGB(10, 200, 30));
  // This pixel lies on the top edge of the rectangle drawn below, so the outline also has to
  // restore a spot that differs from the plain background.
  SetPixel(c.dc, 12, 5, kRed);
  std::vector<uint32_t> before(c.bits, c.bits + 900);
  // XOR undoes itself. With a white pen (10, 200, 30) becomes (245, 55, 225) and the next hit
  // turns it back. A pixel where two outlines cross is hit an even number of times within one
  // pass, which cancels as well.
  SetROP2(c.dc, R2_XORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, kWhite);
  HGDIOBJ old = SelectObject(c.dc, pen);
  // Without a brush the shapes are outlines only, as a rubber band is.
  SelectObject(c.dc, GetStockObject(NULL_BRUSH));
  for (int pass = 0; pass < 2; ++pass) {
    Rectangle(c.dc, 3, 5, 25, 20);
    Ellipse(c.dc, 2, 2, 28, 28);
    POINT tri[] = {{1, 1}, {28, 4}, {14, 27}};
    Polygon(c.dc, tri, 3);
    if (pass == 0) {
      // The first pass must change something; otherwise the final comparison would also succeed if
      // nothing had been drawn.
      EXPECT_NE(std::vector<uint32_t>(c.bits, c.bits + 900), before);
    }
  }
  EXPECT_EQ(std::vector<uint32_t>(c.bits, c.bits + 900), before);
  SelectObject(c.dc, old);
  DeleteObject(pen);
}

TEST(GdiShapes, RectangleEdgesAreRightBottomExclusive) {
  GdiCanvas c(8, 6);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ old = SelectObject(c.dc, red);
  // The box covers x 1 to 5 and y 1 to 4, 20 pixels in all. The outline takes 14 and leaves a 3 x
  // 2 interior, hence the 6 red pixels counted below.
  Rectangle(c.dc, 1, 1, 6, 5);
  EXPECT_EQ(c.picture(kBlack),
            "........\n"
            ".#####..\n"
            ".#...#..\n"
            ".#...#..\n"
            ".#####..\n"
            "........\n");
  EXPECT_EQ(c.count(kRed), 6);
  // With the null pen the interior alone is filled, one pixel smaller right and bottom.
  c.clear(kWhite);
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  Rectangle(c.dc, 1, 1, 6, 5);
  EXPECT_EQ(c.picture(kRed),
            "........\n"
            ".####...\n"
            ".####...\n"
            ".####...\n"
            "........\n"
            "........\n");
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  SelectObject(c.dc, old);
  DeleteObject(red);
}

TEST(GdiShapes, InsideFramePenStaysInTheBox) {
  GdiCanvas c(12, 12);
  // A PS_SOLID pen of this width would be centred on the edge and spill outside the box.
  // PS_INSIDEFRAME moves the whole width inwards.
  HPEN pen = CreatePen(PS_INSIDEFRAME, 3, kBlack);
  HGDIOBJ old = SelectObject(c.dc, pen);
  SelectObject(c.dc, GetStockObject(NULL_BRUSH));
  Rectangle(c.dc, 2, 2, 10, 10);
  EXPECT_EQ(c.at(2, 2), kBlack);
  EXPECT_EQ(c.at(4, 4), kBlack);
  EXPECT_EQ(c.at(5, 5), kWhite);
  EXPECT_EQ(c.at(9, 9), kBlack);
  EXPECT_EQ(c.at(10, 9), kWhite);
  EXPECT_EQ(c.at(1, 2), kWhite);
  // The box is 8 x 8, x and y 2 to 9. Three pixels of frame on each side leave a 2 x 2 hole at 5
  // to 6.
  EXPECT_EQ(c.count(kBlack), 64 - 4);
  SelectObject(c.dc, old);
  DeleteObject(pen);
}

TEST(GdiShapes, EllipseIsSymmetricInsideItsBoxAndClosed) {
  GdiCanvas c(24, 16);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ old = SelectObject(c.dc, red);
  Ellipse(c.dc, 2, 1, 21, 14);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) {
      COLORREF p = c.at(x, y);
      bool inBox = x >= 2 && x < 21 && y >= 1 && y < 14;
      if (!inBox) {
        EXPECT_EQ(p, kWhite) << x << "," << y;
      }
      // The box spans x 2 to 20, so mirrored columns add up to 22, and y 1 to 13, so mirrored rows
      // add up to 14. Column 23 and row 15 have no partner on the canvas and are compared with
      // themselves.
      EXPECT_EQ(p, c.at(22 - x >= 0 && 22 - x < 24 ? 22 - x : x, y)) << "mirror x " << x << "," << y;
      EXPECT_EQ(p, c.at(x, 14 - y >= 0 && 14 - y < 16 ? 14 - y : y)) << "mirror y " << x << "," << y;
    }
  // The extremes of each axis are on the outline.
  EXPECT_EQ(c.at(2, 7), kBlack);
  EXPECT_EQ(c.at(20, 7), kBlack);
  EXPECT_EQ(c.at(11, 1), kBlack);
  EXPECT_EQ(c.at(11, 13), kBlack);
  EXPECT_EQ(c.at(11, 7), kRed);
  // The red interior does not leak through the outline: a flood from the
  // outside never reaches red, i.e. every red pixel's 4-neighbours are red or black.
  for (int y = 1; y < 15; ++y)
    for (int x = 1; x < 23; ++x)
      if (c.at(x, y) == kRed) {
        // The loop limits stop one pixel short of the canvas edge, so all four neighbours exist.
        EXPECT_NE(c.at(x + 1, y), kWhite);
        EXPECT_NE(c.at(x - 1, y), kWhite);
        EXPECT_NE(c.at(x, y + 1), kWhite);
        EXPECT_NE(c.at(x, y - 1), kWhite);
      }
  SelectObject(c.dc, old);
  DeleteObject(red);
}

TEST(GdiShapes, PolygonFillModes) {
  // A pentagram: the centre is enclosed twice, so ALTERNATE leaves it empty.
  POINT star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
  GdiCanvas c(40, 40);
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  SetPolyFillMode(c.dc, ALTERNATE);
  Polygon(c.dc, star, 5);
  // A ray to the right from (20, 20) crosses two edges, near x 26 and x 30, both running downward.
  // Two crossings are even, so ALTERNATE leaves the point out; the winding number is 2, so WINDING
  // fills it.
  EXPECT_EQ(c.at(20, 20), kWhite);
  // The top tip is enclosed once, so it is filled under ALTERNATE.
  EXPECT_EQ(c.at(20, 8), kBlack);
  c.clear(kWhite);
  SetPolyFillMode(c.dc, WINDING);
  Polygon(c.dc, star, 5);
  EXPECT_EQ(c.at(20, 20), kBlack);
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
}

TEST(GdiShapes, PolygonFillCoversHalfOpenInterior) {
  GdiCanvas c(12, 12);
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  POINT sq[] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}};
  Polygon(c.dc, sq, 4);
  // The fill takes x and y 1 to 8, which is 64 pixels. Unlike Rectangle with the null pen, Polygon
  // does not lose a further row and column.
  EXPECT_EQ(c.count(kBlack), 64);
  EXPECT_EQ(c.at(1, 1), kBlack);
  EXPECT_EQ(c.at(8, 8), kBlack);
  EXPECT_EQ(c.at(9, 8), kWhite);
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
}

TEST(GdiShapes, RoundRectAndPieStayInTheirBoxes) {
  GdiCanvas c(30, 30);
  // The corner ellipse is 10 x 8, so each corner is rounded over 5 columns and 4 rows. The
  // straight edges sampled below lie beyond that.
  RoundRect(c.dc, 2, 2, 28, 20, 10, 8);
  EXPECT_EQ(c.at(2, 2), kWhite);  // the corner is cut
  EXPECT_EQ(c.at(15, 2), kBlack);
  EXPECT_EQ(c.at(2, 11), kBlack);
  EXPECT_EQ(c.at(27, 11), kBlack);
  EXPECT_EQ(c.at(28, 11), kWhite);
  c.clear(kWhite);
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  // Quarter from 3 o'clock counter-clockwise to 12 o'clock: the upper right.
  Pie(c.dc, 0, 0, 30, 30, 30, 15, 15, 0);
  // The three samples lie 7 pixels from the centre on each axis, about 10 along the diagonal and
  // so well within the radius of 15. Only the angle decides whether they are filled.
  EXPECT_EQ(c.at(22, 8), kBlack);
  EXPECT_EQ(c.at(8, 8), kWhite);
  EXPECT_EQ(c.at(22, 22), kWhite);
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
}

TEST(GdiShapes, PolyPolygonHolesAndArcsStayOnTheirSide) {
  GdiCanvas c(20, 20);
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  POINT pts[] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}, {4, 4}, {12, 4}, {12, 12}, {4, 12}};
  INT counts[] = {4, 4};
  // Both squares run in the same direction, so WINDING would count the inner one twice and fill
  // it. ALTERNATE makes it a hole whatever the direction.
  SetPolyFillMode(c.dc, ALTERNATE);
  PolyPolygon(c.dc, pts, counts, 2);
  EXPECT_EQ(c.at(2, 2), kBlack);
  EXPECT_EQ(c.at(8, 8), kWhite);  // the inner square is a hole
  EXPECT_EQ(c.count(kBlack), 256 - 64);
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  // An arc from 12 o'clock counter-clockwise to 9 o'clock: the upper-left quarter only.
  c.clear(kWhite);
  Arc(c.dc, 0, 0, 20, 20, 10, 0, 0, 10);
  // Black pixels are sorted by quadrant. The arc's exact length is left open, but not a single
  // pixel may fall outside the upper left.
  int upperLeft = 0, elsewhere = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if (c.at(x, y) == kBlack) (x < 10 && y < 10 ? upperLeft : elsewhere)++;
  EXPECT_GT(upperLeft, 10);
  EXPECT_EQ(elsewhere, 0);
  EXPECT_EQ(c.at(10, 10), kWhite);  // an arc has no fill
}

TEST(GdiBrushes, PatBltMixesTheBrushWithTheDestination) {
  GdiCanvas c(4, 1);
  c.bits[0] = 0x000000;
  c.bits[1] = 0xFFFFFF;
  HBRUSH br = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(c.dc, br);
  // PATINVERT is brush XOR destination: red over black gives red, and red over white gives cyan.
  EXPECT_TRUE(PatBlt(c.dc, 0, 0, 2, 1, PATINVERT));
  EXPECT_EQ(c.at(0, 0), kRed);
  EXPECT_EQ(c.at(1, 0), RGB(0, 255, 255));
  EXPECT_TRUE(PatBlt(c.dc, 3, 1, -2, -1, PATCOPY));  // negative extents cover x 1..2
  EXPECT_EQ(c.at(1, 0), kRed);
  EXPECT_EQ(c.at(2, 0), kRed);
  EXPECT_EQ(c.at(3, 0), kWhite);
  SelectObject(c.dc, old);
  DeleteObject(br);
}

TEST(GdiBrushes, PatternBrushFollowsTheBrushOrigin) {
  // 8 x 8 monochrome pattern with one set bit (white) at (0, 0): 0 bits take the
  // text colour, 1 bits the background colour.
  WORD rows[8] = {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // Each WORD supplies one row, with the eight pixels in its low byte and the leftmost in the high
  // bit. 0x7F therefore clears only the pixel at (0, 0), which is painted in the text colour.
  HBITMAP pat = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH br = CreatePatternBrush(pat);
  GdiCanvas c(16, 16);
  // The brush holds no colours of its own: these are set after it was created and still decide how
  // the pattern is painted.
  SetTextColor(c.dc, kRed);
  SetBkColor(c.dc, kBlack);
  RECT r{0, 0, 16, 16};
  FillRect(c.dc, &r, br);
  EXPECT_EQ(c.at(0, 0), kRed);
  EXPECT_EQ(c.at(8, 8), kRed);
  EXPECT_EQ(c.at(1, 0), kBlack);
  // The 16 x 16 surface holds four whole tiles with one red pixel each.
  EXPECT_EQ(c.count(kRed), 4);
  // The pattern now starts at (3, 2), so the red pixels move to x 3 and 11, y 2 and 10. Canvas (0,
  // 0) falls on pattern cell (5, 6), which is background.
  SetBrushOrgEx(c.dc, 3, 2, nullptr);
  FillRect(c.dc, &r, br);
  EXPECT_EQ(c.at(3, 2), kRed);
  EXPECT_EQ(c.at(11, 10), kRed);
  EXPECT_EQ(c.at(0, 0), kBlack);
  DeleteObject(br);
  DeleteObject(pat);
}

TEST(GdiBrushes, HatchBrushShowsBackgroundOnlyWhenOpaque) {
  GdiCanvas c(8, 8, kRed);
  HBRUSH h = CreateHatchBrush(HS_HORIZONTAL, kBlack);
  HGDIOBJ old = SelectObject(c.dc, h);
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  SetBkMode(c.dc, TRANSPARENT);
  // With the null pen the fill is one pixel smaller right and bottom, so a box of 9 covers exactly
  // the 8 x 8 canvas.
  Rectangle(c.dc, 0, 0, 9, 9);
  // A horizontal hatch has one line in every 8 rows: 8 black pixels, and 56 that keep the red
  // underneath.
  EXPECT_EQ(c.count(kBlack), 8);
  EXPECT_EQ(c.count(kRed), 56);
  SetBkMode(c.dc, OPAQUE);
  Rectangle(c.dc, 0, 0, 9, 9);
  // The gaps are now painted in the DC's background colour, which is white by default.
  EXPECT_EQ(c.count(kWhite), 56);
  SelectObject(c.dc, old);
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(h);
}

TEST(GdiBrushes, FillFrameAndInvertRectEdges) {
  GdiCanvas c(8, 8);
  RECT r{1, 1, 5, 4};
  FillRect(c.dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
  // The rectangle covers x 1 to 4 and y 1 to 3, 12 pixels. A one-pixel frame later leaves out (2,
  // 2) and (3, 2), giving 10.
  EXPECT_EQ(c.count(kBlack), 12);
  EXPECT_EQ(c.at(4, 3), kBlack);
  EXPECT_EQ(c.at(5, 3), kWhite);
  InvertRect(c.dc, &r);
  EXPECT_EQ(c.count(kBlack), 0);
  FrameRect(c.dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(c.count(kBlack), 10);
  EXPECT_EQ(c.at(2, 2), kWhite);
  // System colour brushes by index + 1.
  FillRect(c.dc, &r, (HBRUSH)(COLOR_BTNFACE + 1));
  EXPECT_EQ(c.at(2, 2), GetSysColor(COLOR_BTNFACE));
}

TEST(GdiPixels, SetAndGetPixelHonourClipAndBounds) {
  GdiCanvas c(4, 4);
  EXPECT_EQ(SetPixel(c.dc, 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(c.dc, 1, 1), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(c.dc, 4, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(c.dc, -1, 0, kRed), CLR_INVALID);
  IntersectClipRect(c.dc, 2, 2, 4, 4);
  EXPECT_EQ(SetPixel(c.dc, 1, 1, kRed), CLR_INVALID);
  // at() still reads the pixel outside the clip, while GetPixel refuses it below.
  EXPECT_EQ(c.at(1, 1), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(c.dc, 1, 1), CLR_INVALID);
}

TEST(GdiCoordinates, ViewportAndWindowOriginsMoveDrawing) {
  GdiCanvas c(10, 10);
  SetViewportOrgEx(c.dc, 3, 2, nullptr);
  SetPixel(c.dc, 0, 0, kRed);
  EXPECT_EQ(c.at(3, 2), kRed);
  SetWindowOrgEx(c.dc, 1, 1, nullptr);
  // Device = logical - window origin + viewport origin, so (1, 1) gives 1 - 1 + 3 = 3 and 1 - 1 +
  // 2 = 2, the pixel painted red before.
  SetPixel(c.dc, 1, 1, kBlack);
  EXPECT_EQ(c.at(3, 2), kBlack);
  RECT box;
  GetClipBox(c.dc, &box);
  // The clip box comes back in logical units: device 0 is 0 - 3 + 1 = -2 across and 0 - 2 + 1 = -1
  // down, and device 10 is 8 across.
  EXPECT_EQ(box.left, -2);
  EXPECT_EQ(box.top, -1);
  EXPECT_EQ(box.right, 8);
}

TEST(GdiPaths, StrokeAndFillPathAndPathToRegion) {
  GdiCanvas c(20, 20);
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  BeginPath(c.dc);
  POINT sq[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
  // Between BeginPath and EndPath the polygon is recorded and not drawn.
  Polygon(c.dc, sq, 4);
  EndPath(c.dc);
  EXPECT_TRUE(StrokeAndFillPath(c.dc));
  EXPECT_EQ(c.at(7, 7), kBlack);
  EXPECT_EQ(c.at(12, 12), kBlack);  // the stroke covers the closing vertex
  EXPECT_FALSE(StrokeAndFillPath(c.dc));  // the path is used up
  BeginPath(c.dc);
  Polygon(c.dc, sq, 4);
  EndPath(c.dc);
  HRGN rgn = PathToRegion(c.dc);
  ASSERT_NE(rgn, nullptr);
  RECT box;
  EXPECT_EQ(GetRgnBox(rgn, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.right, 12);
  // The region made from the path belongs to the caller.
  DeleteObject(rgn);
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
}

}  // namespace
