// The display bitmap: creation and its checks, stretching with size checks, mask gathering,
// the drawing primitives and output of tiled images.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "KxGdi.h"
#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "LayerTestSupport.h"
#include "PKBitmap.h"
#include "PkGdiCanvas.h"
#include "PkImage.h"
#include "PkThrownCode.h"
#include "kxErrorCodes.h"
#include "qzw/qzMemory.h"

using PKTOOL::PKBitmap;

TEST(PKBitmap, CoverageBlendFillsOnlyTheRoomLeft) {
  PKBitmap b;
  b.Create(4, 1, 32);
  b.DrawLine(0, 0, 0, 0, 1, 0x80FF0000u, 1);  // empty pixel: takes the colour as it is
  EXPECT_EQ(b.GetPixel(0, 0), 0x80FF0000u);
  b.FillRect(KxRect(1, 0, 2, 1), 0xFF123456u, 0);
  b.DrawLine(1, 0, 1, 0, 1, 0xFF0000FFu, 1);  // fully covered: unchanged
  EXPECT_EQ(b.GetPixel(1, 0), 0xFF123456u);
  b.FillRect(KxRect(2, 0, 3, 1), 0x80FFFFFFu, 0);
  b.DrawLine(2, 0, 2, 0, 1, 0xFF000000u, 1);  // half covered white under opaque black
  // w = (127 x 256) >> 8 = 127; 255 - (255 x 127 >> 8) = 129; alpha 255.
  EXPECT_EQ(b.GetPixel(2, 0), 0xFF818181u);
  b.DrawLine(2, 0, 2, 0, 1, 0x11223344u, 0);  // plain mode overwrites
  EXPECT_EQ(b.GetPixel(2, 0), 0x11223344u);
}

TEST(PKBitmap, LinesStepAlongTheMajorAxisAndClip) {
  PKBitmap b;
  b.Create(8, 8, 24);
  b.DrawLine(-2, 1, 9, 4, 1, 0xFFFFFFFFu, 1);
  int lit = 0;
  for (int x = 0; x < 8; ++x) {
    int inColumn = 0;
    for (int y = 0; y < 8; ++y) inColumn += b.GetPixel(x, y) == 0xFFFFFFFFu;
    EXPECT_EQ(inColumn, 1) << x;  // one pixel per column of an x-major line
    lit += inColumn;
  }
  EXPECT_EQ(lit, 8);
  EXPECT_EQ(b.GetPixel(0, 1) | b.GetPixel(0, 2), 0xFFFFFFFFu);  // starts near row 1
  PKBitmap wide;
  wide.Create(6, 6, 8);
  wide.DrawLine(1, 1, 1, 3, 2, 0xFFFFFFFFu, 0);  // 2 x 2 stamps
  EXPECT_EQ(wide.GetPixel(2, 4), 0xFFFFFFFFu);
  EXPECT_EQ(wide.GetPixel(3, 1), 0xFF000000u);
}

namespace {

// The pixels a walk of every step of a line stamps (square stamps of pen
// pixels from each step's position), kept to the bitmap: what a line must
// draw however it skips the steps that fall outside.
std::vector<bool> EveryStepStamps(int width, int height, int x0, int y0, int x1, int y1, int pen) {
  std::vector<bool> hit(size_t(width) * height);
  const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t major = xMajor ? std::llabs(dx) : std::llabs(dy), minor = xMajor ? std::llabs(dy) : std::llabs(dx);
  int64_t d = 2 * minor - major, x = x0, y = y0;
  for (int64_t i = 0; i <= (major == 0 ? 1 : major); ++i) {
    for (int py = 0; py < pen; ++py)
      for (int px = 0; px < pen; ++px)
        if (x + px >= 0 && x + px < width && y + py >= 0 && y + py < height) hit[size_t(y + py) * width + x + px] = true;
    if (d < 0) {
      d += 2 * minor;
    } else {
      d += 2 * (minor - major);
      (xMajor ? y : x) += xMajor ? sy : sx;
    }
    (xMajor ? x : y) += xMajor ? sx : sy;
  }
  return hit;
}

std::vector<bool> Lit(const PKBitmap& b) {
  std::vector<bool> lit;
  for (int y = 0; y < b.GetHeight(); ++y)
    for (int x = 0; x < b.GetWidth(); ++x) lit.push_back(b.GetPixel(x, y) == 0xFFFFFFFFu);
  return lit;
}

}  // namespace

// Lines starting, ending or running wholly outside the bitmap draw the very
// pixels a walk of every step would: random lines of every direction and pen.
// A line far longer than the bitmap walks only the steps over it: one of four
// billion steps draws at once, and the same pixels as a short line of its
// slope; lines that miss the bitmap draw nothing.
TEST(PKBitmap, LinesWalkOnlyTheStepsOverTheBitmap) {
  const int w = 40, h = 30;
  uint32_t seed = 12345;
  auto next = [&](int lo, int hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + int((seed >> 8) % uint32_t(hi - lo + 1));
  };
  for (int n = 0; n < 3000; ++n) {
    const int x0 = next(-60, 100), y0 = next(-60, 100), pen = next(1, 4);
    // Every tenth line is a point (which steps once diagonally).
    const int x1 = n % 10 == 0 ? x0 : next(-60, 100), y1 = n % 10 == 0 ? y0 : next(-60, 100);
    PKBitmap b;
    b.Create(w, h, 32);
    b.DrawLine(x0, y0, x1, y1, pen, 0xFFFFFFFFu, 0);
    ASSERT_EQ(Lit(b), EveryStepStamps(w, h, x0, y0, x1, y1, pen))
        << "(" << x0 << ", " << y0 << ") - (" << x1 << ", " << y1 << ") pen " << pen;
  }

  const int m = 100000000;
  struct Long {
    int x0, y0, x1, y1;  // the long line
    int sx0, sy0, sx1, sy1;  // a short line of the same steps over the bitmap
  } lines[] = {
      {-3 * m, -m, 3 * m, m, -30, -10, 90, 30},
      {3 * m, m, -3 * m, -m, 90, 30, -90, -30},
      {-m, -3 * m, m, 3 * m, -10, -30, 30, 90},
      {-2000000000, 5, 2000000000, 5, -10, 5, 50, 5},
      {7, 2000000000, 7, -2000000000, 7, 40, 7, -10},
  };
  for (const Long& l : lines) {
    PKBitmap far, near;
    far.Create(w, h, 32);
    near.Create(w, h, 32);
    const auto start = std::chrono::steady_clock::now();
    far.DrawLine(l.x0, l.y0, l.x1, l.y1, 2, 0xFFFFFFFFu, 0);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(ms, 200.0) << l.x0 << ", " << l.y0;
    near.DrawLine(l.sx0, l.sy0, l.sx1, l.sy1, 2, 0xFFFFFFFFu, 0);
    const std::vector<bool> lit = Lit(far);
    EXPECT_EQ(lit, Lit(near)) << l.x0 << ", " << l.y0;
    EXPECT_NE(std::count(lit.begin(), lit.end(), true), 0);
  }
  // Off the bitmap whole: above it, beside it, and passing its top-left and
  // bottom-left corners.
  const std::array<int, 4> misses[] = {{-2000000000, -5, 2000000000, -5},
                                       {2000000000, -2000000000, 2000000000, 2000000000},
                                       {-2000000000, 1999999900, 1999999900, -2000000000},
                                       {-1000000000, -999999950, 1000000000, 1000000050}};
  for (const auto& l : misses) {
    PKBitmap b;
    b.Create(w, h, 32);
    const auto start = std::chrono::steady_clock::now();
    b.DrawLine(l[0], l[1], l[2], l[3], 3, 0xFFFFFFFFu, 0);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(ms, 200.0) << l[0] << ", " << l[1];
    const std::vector<bool> lit = Lit(b);
    EXPECT_EQ(std::count(lit.begin(), lit.end(), true), 0) << l[0] << ", " << l[1];
  }
}

TEST(PKBitmap, CreateDescribesATopDownDibAndRefusesBadSizes) {
  PKBitmap b;
  EXPECT_EQ(b.GetHeader().biSize, 40u);
  EXPECT_EQ(b.GetHeader().biPlanes, 1);
  EXPECT_EQ(b.GetRop(), uint32_t(SRCCOPY));
  b.Create(13, 5, 1);
  EXPECT_EQ(b.GetRowBytes(), 4);
  EXPECT_EQ(b.GetHeader().biHeight, -5);
  EXPECT_EQ(b.GetHeader().biClrUsed, 2u);
  b.Create(13, 5, 24);
  EXPECT_EQ(b.GetRowBytes(), 40);
  EXPECT_EQ(b.GetHeader().biBitCount, 24);
  EXPECT_EQ(b.GetHeader().biClrUsed, 0u);
  EXPECT_EQ(b.GetHeader().biCompression, uint32_t(BI_RGB));
  // Negative sizes, sizes whose block overflows 32 bits and unknown depths are refused and
  // leave the bitmap empty.
  for (const auto& c : std::vector<std::array<int, 3>>{
           {-1, 5, 8}, {5, -1, 8}, {65536, 65536, 32}, {0x7FFFFFFF, 1, 32}, {10, 10, 7}}) {
    b.Create(4, 4, 8);
    EXPECT_EQ(pktest::CodeOf([&] { b.Create(c[0], c[1], c[2]); }), KXERR_INVALID_PARAMETER) << c[0] << "x" << c[1];
    EXPECT_EQ(b.GetPixels(), nullptr);
    EXPECT_EQ(b.GetWidth(), 0);
  }
  b.Create(0, 3, 8);  // nothing to hold
  EXPECT_EQ(b.GetPixels(), nullptr);
  // Running out of memory is passed on and leaves no pixels.
  qzFailAllocationAfter(0);
  EXPECT_EQ(pktest::CodeOf([&] { b.Create(8, 8, 32); }), KXERR_OUT_OF_MEMORY);
  qzFailAllocationAfter(-1);
  EXPECT_EQ(b.GetPixels(), nullptr);
}

TEST(PKBitmap, AttachedBuffersStayTheCallers) {
  std::vector<uint8_t> buffer(8 * 4, 7);
  {
    PKBitmap b;
    b.Attach(buffer.data(), 8, 4, 8);
    EXPECT_EQ(b.GetPixels(), buffer.data());
    b.FillRect(KxRect(0, 0, 1, 1), 0xFFFFFFFFu, 0);
  }
  EXPECT_EQ(buffer[0], 255);  // still readable after the bitmap went
  EXPECT_EQ(buffer[1], 7);
}

// Requests that could read or write outside a bitmap answer 0 before touching a pixel.
TEST(PKBitmap, StretchChecksSizesFirst) {
  PKBitmap src, dst;
  src.Create(8, 8, 32);
  dst.Create(8, 8, 32);
  std::memset(dst.GetPixels(), 0x33, size_t(dst.GetRowBytes()) * 8);
  const struct {
    int dx, dy, dw, dh, sx, sy, sw, sh;
  } cases[] = {
      {0, 0, 0, 4, 0, 0, 4, 4},    {0, 0, 4, -4, 0, 0, 4, 4},   {0, 0, 4, 4, 0, 0, 0, 4},
      {0, 0, 4, 4, -1, 0, 4, 4},   {0, 0, 4, 4, 5, 0, 4, 4},    {0, 0, 4, 4, 0, 6, 4, 4},
      {-9, 0, 4, 4, 0, 0, 4, 4},   {0, 8, 4, 4, 0, 0, 4, 4},    {0, 0, 4, 4, 0x7FFFFFF0, 0, 0x7FFFFFF0, 4},
      {-0x7FFFFFFF, 0, 0x7FFFFFFF, 4, 0, 0, 8, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(src.StretchTo(&dst, c.dx, c.dy, c.dw, c.dh, c.sx, c.sy, c.sw, c.sh), 0) << c.dx << " " << c.sx;
    EXPECT_EQ(src.StretchMaskTo(&dst, c.dx, c.dy, c.dw, c.dh, c.sx, c.sy, c.sw, c.sh), 0);
  }
  for (int i = 0; i < dst.GetRowBytes() * 8; ++i) ASSERT_EQ(dst.GetPixels()[i], 0x33);
  PKBitmap empty;
  EXPECT_EQ(empty.StretchTo(&dst, 0, 0, 4, 4, 0, 0, 4, 4), 0);
}

// Masks gather: scaling sets destination bits and never clears one.
TEST(PKBitmap, MaskStretchOnlySetsBits) {
  PKBitmap a, dst;
  a.Create(2, 2, 1);
  a.GetPixels()[0] = 0x80;  // (0, 0)
  dst.Create(8, 8, 1);
  std::memset(dst.GetPixels(), 0, size_t(dst.GetRowBytes()) * 8);
  dst.GetPixels()[7 * dst.GetRowBytes()] = 0x01;  // (7, 7) set beforehand
  EXPECT_EQ(a.StretchMaskTo(&dst, 0, 0, 4, 4, 0, 0, 2, 2), 1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool want = (x < 2 && y < 2) || (x == 7 && y == 7);
      EXPECT_EQ(dst.GetPixel(x, y) == 0xFFFFFFFFu, want) << x << "," << y;
    }
  // Clipped on the left and top: the source start moves back by the clipped part.
  PKBitmap b;
  b.Create(2, 2, 1);
  b.GetPixels()[b.GetRowBytes()] = 0x40;  // (1, 1)
  EXPECT_EQ(b.StretchMaskTo(&dst, -2, -2, 8, 8, 0, 0, 2, 2), 1);
  EXPECT_EQ(dst.GetPixel(2, 2), 0xFFFFFFFFu);
  EXPECT_EQ(dst.GetPixel(5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(dst.GetPixel(6, 6), 0xFF000000u);  // (1, 1) covers 2..5 only
  EXPECT_EQ(dst.GetPixel(0, 0), 0xFFFFFFFFu);  // earlier bits stay
  EXPECT_EQ(dst.GetPixel(7, 7), 0xFFFFFFFFu);
}

TEST(PKBitmap, FramesSpansAndRectangles) {
  PKBitmap b;
  b.Create(10, 8, 8);
  b.FillRect(KxRect(-5, -5, 50, 50), 0, 0);
  b.DrawFrame(1, 1, 6, 4, 1, 0xFFFFFFFFu, 0);
  int lit = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool edge = (x >= 1 && x <= 6 && (y == 1 || y == 4)) || (y >= 1 && y <= 4 && (x == 1 || x == 6));
      EXPECT_EQ(b.GetPixel(x, y) == 0xFFFFFFFFu, edge) << x << "," << y;
      lit += edge;
    }
  EXPECT_EQ(lit, 16);
  b.FillRect(KxRect(0, 0, 10, 8), 0, 0);
  b.DrawSpan(1, 3, 2, 4, 0xFFFFFFFFu, 0);   // column 3, rows 2..5
  b.DrawSpan(0, 7, 8, 5, 0xFFFFFFFFu, 0);   // row 7 from 8: runs past the edge, stops there
  b.DrawSpan(0, 0, 0, 0, 0xFFFFFFFFu, 0);   // nothing
  EXPECT_EQ(b.GetPixel(3, 1), 0xFF000000u);
  EXPECT_EQ(b.GetPixel(3, 2), 0xFFFFFFFFu);
  EXPECT_EQ(b.GetPixel(3, 5), 0xFFFFFFFFu);
  EXPECT_EQ(b.GetPixel(3, 6), 0xFF000000u);
  EXPECT_EQ(b.GetPixel(9, 7), 0xFFFFFFFFu);
  EXPECT_EQ(b.GetPixel(0, 0), 0xFF000000u);
  // 8-bit pixels take the grey level (R + 4G + 2B) / 7.
  b.FillRect(KxRect(0, 0, 1, 1), 0x000000FFu, 0);
  EXPECT_EQ(b.GetPixels()[0], 255 / 7);
}

namespace {
int Lit(const PKBitmap& b, int y) {
  int n = 0;
  for (int x = 0; x < b.GetWidth(); ++x) n += b.GetPixel(x, y) == 0xFFFFFFFFu;
  return n;
}
}  // namespace

TEST(PKBitmap, PolygonFills) {
  PKBitmap b;
  b.Create(20, 20, 24);
  // A convex diamond: each row filled between its edges, last pixel excluded.
  const POINT diamond[] = {{10, 2}, {16, 8}, {10, 14}, {4, 8}};
  b.FillRect(KxRect(0, 0, 20, 20), 0, 0);
  b.FillPolygon(diamond, 4, 0xFFFFFFFFu, 0);
  EXPECT_EQ(Lit(b, 8), 12);
  EXPECT_EQ(Lit(b, 5), 6);
  EXPECT_EQ(Lit(b, 1), 0);
  EXPECT_EQ(Lit(b, 15), 0);
  EXPECT_EQ(b.GetPixel(4, 8), 0xFFFFFFFFu);
  EXPECT_EQ(b.GetPixel(16, 8), 0xFF000000u);
  // The even-odd rule leaves the inner square of two nested squares empty.
  const POINT nested[] = {{2, 2}, {18, 2}, {18, 18}, {2, 18}, {2, 2}, {6, 6}, {14, 6}, {14, 14}, {6, 14}, {6, 6}};
  b.FillRect(KxRect(0, 0, 20, 20), 0, 0);
  b.FillPolygonEvenOdd(nested, 10, 0xFFFFFFFFu, 0);
  EXPECT_EQ(Lit(b, 10), 8);   // 2..5 and 14..17
  EXPECT_EQ(Lit(b, 4), 16);   // 2..17
  EXPECT_EQ(b.GetPixel(10, 10), 0xFF000000u);
  // The convex fill spans from the leftmost to the rightmost crossing, across the hole.
  b.FillRect(KxRect(0, 0, 20, 20), 0, 0);
  b.FillPolygon(nested, 10, 0xFFFFFFFFu, 0);
  EXPECT_EQ(b.GetPixel(10, 10), 0xFFFFFFFFu);
  // Far outside coordinates and more than 64 points are handled without walking every row.
  std::vector<POINT> many;
  for (int i = 0; i < 100; ++i) many.push_back(POINT{i % 2 ? -2000000000 : 2000000000, int(int64_t(i) * 39000000 - 1950000000)});
  b.FillPolygon(many.data(), int(many.size()), 0xFFFFFFFFu, 0);
  b.FillPolygonEvenOdd(many.data(), int(many.size()), 0xFFFFFFFFu, 0);
  PKBitmap mask;
  mask.Create(8, 8, 1);
  std::memset(mask.GetPixels(), 0, size_t(mask.GetRowBytes()) * 8);
  mask.FillPolygon(diamond, 4, 0xFFFFFFFFu, 0);  // not for 1-bit bitmaps
  for (int y = 0; y < 8; ++y) EXPECT_EQ(mask.GetPixels()[y * mask.GetRowBytes()], 0);
}

TEST(PKBitmap, HollowingAndOutlineDashes) {
  // A 4 x 4 filled square inside a mask with a one-pixel margin.
  PKBitmap mask;
  mask.Create(8, 8, 1);
  std::memset(mask.GetPixels(), 0, size_t(mask.GetRowBytes()) * 8);
  for (int y = 1; y <= 4; ++y) mask.GetPixels()[y * mask.GetRowBytes()] = 0x78;  // x 1..4
  mask.HollowOut(0, 0, 6, 6);
  int set = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) set += mask.GetPixel(x, y) == 0xFFFFFFFFu;
  EXPECT_EQ(set, 12);
  EXPECT_EQ(mask.GetPixel(2, 2), 0xFF000000u);
  EXPECT_EQ(mask.GetPixel(1, 2), 0xFFFFFFFFu);
  PKBitmap view;
  view.Create(8, 8, 32);
  std::memset(view.GetPixels(), 0, size_t(view.GetRowBytes()) * 8);
  mask.DrawOutlineDashes(&view, 0, 0, 6, 6, 0);
  // Mask (1, 1) -> view (0, 0): bit 2 of 1 + 1 is clear, black; mask (4, 1) -> view (3, 0): white.
  EXPECT_EQ(view.GetPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(view.GetPixel(3, 0), 0xFFFFFFFFu);
  EXPECT_EQ(view.GetPixel(1, 1), 0u);  // inside the hollowed square: untouched
  mask.DrawOutlineDashes(&view, 0, 0, 6, 6, 2);  // the phase moves the dashes
  EXPECT_EQ(view.GetPixel(0, 0), 0xFFFFFFFFu);
}

// The rendered text lands inside its own extent only, in the colour given.
TEST(PKBitmap, TextStampsItsPixelsOnly) {
  PKBitmap b;
  b.Create(120, 40, 32);
  std::memset(b.GetPixels(), 0, size_t(b.GetRowBytes()) * 40);
  b.DrawText("Ab", 60, 20, 0xFF0000FFu, 1, 0, 0);
  int ink = 0, minX = 999, maxX = -1, minY = 999, maxY = -1;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      const uint32_t p = b.GetPixel(x, y);
      if (!p) continue;
      EXPECT_EQ(p, 0xFF0000FFu);
      ++ink;
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  EXPECT_GT(ink, 10);
  // Centred on (60, 20).
  EXPECT_LT(std::abs((minX + maxX) / 2 - 60), 6);
  EXPECT_LT(std::abs((minY + maxY) / 2 - 20), 8);
  // Half outside the bitmap: clipped, nothing written past the edges (ASan watches the block).
  b.DrawText("Ab", -3, 35, 0xFFFFFFFFu, 0, 0, 0);
  PKBitmap mask;
  mask.Create(16, 16, 1);
  std::memset(mask.GetPixels(), 0, size_t(mask.GetRowBytes()) * 16);
  mask.DrawText("A", 0, 0, 0xFFFFFFFFu, 0, 0, 0);  // not for 1-bit bitmaps
  for (int y = 0; y < 16; ++y) EXPECT_EQ(mask.GetPixels()[y * mask.GetRowBytes()], 0);
}

TEST(PKBitmap, TiledImageToADeviceContext) {
  layertest::EnsurePool();
  PkImagePtr image(KxVOffscreen::CreateOffscreen(8));
  image->Create(kxGetVirtualMemory(), 512, 256, 600);
  {
    KxVOffscreenAutoLock lock(image.get(), 1);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) *PkPixelAddress(image.get(), x, y) = uint8_t(x < 128 ? 0 : 200);
  }
  GdiCanvas canvas(64, 32, RGB(1, 2, 3));
  KxGdi gdi(canvas.dc);
  // 512 x 256 source to 64 x 32: the left block shows its pixels, the right has none: white.
  PKBitmap::DrawOffscreen(gdi, 0, 0, 64, 32, image.get(), 0, 0, 512, 256);
  EXPECT_EQ(canvas.at(3, 5), RGB(0, 0, 0));
  EXPECT_EQ(canvas.at(20, 5), RGB(200, 200, 200));
  EXPECT_EQ(canvas.at(40, 5), RGB(255, 255, 255));
  EXPECT_EQ(canvas.at(63, 31), RGB(255, 255, 255));
  gdi.Detach();
}
