// Blits, raster operations, DIB formats and conversions.
#include <vector>

#include "PkGdiCanvas.h"

namespace {

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);
// A COLORREF keeps red in its low byte, while a 32-bit pixel in memory keeps blue there. Red is
// therefore 0x0000FF here but 0xFF0000 when written straight into a canvas's bits.
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// With pattern 11110000, source 11001100 and destination 10101010 in the blue
// byte, every ternary raster operation writes its own code: the truth table.
TEST(GdiRop3, EveryCodeFollowsItsTruthTable) {
  GdiCanvas src(1, 1), dst(1, 1);
  src.bits[0] = 0xCC;
  HBRUSH pat = CreateSolidBrush(RGB(0, 0, 0xF0));
  HGDIOBJ old = SelectObject(dst.dc, pat);
  for (unsigned code = 0; code < 256; ++code) {
    // Each operation overwrites the destination, so it is set again every round.
    dst.bits[0] = 0xAA;
    // The operation's code sits in bits 16 to 23. The low word is left 0 here, so the code alone
    // has to select the operation.
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, code << 16));
    // Code 0x88, for example, is source AND destination: 0xCC & 0xAA = 0x88.
    EXPECT_EQ(dst.bits[0] & 0xFF, code) << "code " << code;
  }
  // The named codes are the same tables.
  const DWORD named[] = {SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, SRCERASE, NOTSRCCOPY, NOTSRCERASE, MERGECOPY,
                         MERGEPAINT, PATCOPY, PATPAINT, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS};
  for (DWORD rop : named) {
    dst.bits[0] = 0xAA;
    BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, rop);
    EXPECT_EQ(dst.bits[0] & 0xFF, (rop >> 16) & 0xFF) << std::hex << rop;
  }
  SelectObject(dst.dc, old);
  DeleteObject(pat);
}

TEST(GdiBlit, CopyIsClippedToSourceDestinationAndClipRegion) {
  GdiCanvas src(4, 4, kRed), dst(10, 10);
  BitBlt(dst.dc, 8, 8, 4, 4, src.dc, 0, 0, SRCCOPY);
  // Of the 4 x 4 block placed at (8, 8), just columns and rows 8 and 9 lie on the 10 x 10 canvas:
  // 2 x 2 = 4 pixels.
  EXPECT_EQ(dst.count(kRed), 4);
  dst.clear(kWhite);
  BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 2, 2, SRCCOPY);  // only 2 x 2 source pixels exist
  EXPECT_EQ(dst.count(kRed), 4);
  EXPECT_EQ(dst.at(1, 1), kRed);
  // This pixel would come from source (4, 4), which lies outside, so the destination keeps its
  // white.
  EXPECT_EQ(dst.at(2, 2), kWhite);
  dst.clear(kWhite);
  // Right and bottom edges are exclusive: columns 1 and 2 of row 1, hence 2 pixels.
  HRGN clip = CreateRectRgn(1, 1, 3, 2);
  SelectClipRgn(dst.dc, clip);
  DeleteObject(clip);  // the DC keeps its own copy
  BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(dst.count(kRed), 2);
  // A null region lifts the clipping, and all 16 pixels arrive.
  SelectClipRgn(dst.dc, nullptr);
  BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(dst.count(kRed), 16);
}

TEST(GdiBlit, OverlappingMoveWithinOneSurface) {
  GdiCanvas c(8, 1);
  for (int x = 0; x < 8; ++x) c.bits[x] = (uint32_t)x;
  // Source and destination share columns 2 to 4. A plain left-to-right copy would read pixels it
  // had already overwritten and give 0 1 0 1 0 1 0 7.
  BitBlt(c.dc, 2, 0, 5, 1, c.dc, 0, 0, SRCCOPY);
  std::vector<uint32_t> row(c.bits, c.bits + 8);
  EXPECT_EQ(row, (std::vector<uint32_t>{0, 1, 0, 1, 2, 3, 4, 7}));
}

TEST(GdiBlit, StretchMirrorsWithNegativeExtents) {
  GdiCanvas src(3, 1), dst(6, 2);
  src.bits[0] = 1, src.bits[1] = 2, src.bits[2] = 3;
  SetStretchBltMode(dst.dc, COLORONCOLOR);
  StretchBlt(dst.dc, 0, 0, 6, 1, src.dc, 0, 0, 3, 1, SRCCOPY);
  EXPECT_EQ(std::vector<uint32_t>(dst.bits, dst.bits + 6), (std::vector<uint32_t>{1, 1, 2, 2, 3, 3}));
  // A negative width starts at column 5 and runs left through column 0, so the first source pixel
  // lands on the right.
  StretchBlt(dst.dc, 5, 1, -6, 1, src.dc, 0, 0, 3, 1, SRCCOPY);
  EXPECT_EQ(std::vector<uint32_t>(dst.bits + 6, dst.bits + 12), (std::vector<uint32_t>{3, 3, 2, 2, 1, 1}));
}

// The 32-bit fast path (with repeated rows copied) against the general path
// that a 24-bit destination takes, for enlargements, reductions and mirrors.
TEST(GdiBlit, FastStretchMatchesTheGeneralPath) {
  GdiCanvas src(7, 5);
  // The unsigned product wraps and scatters the values, so a sample taken from a wrong neighbour
  // shows up. The mask clears the top byte, which a 24-bit pixel cannot hold.
  for (int i = 0; i < 35; ++i) src.bits[i] = (uint32_t)(i * 2654435761u) & 0xFFFFFF;
  GdiCanvas fast(23, 17);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 23;
  // A negative height makes the rows run from the top down.
  bi.bmiHeader.biHeight = -17;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* p = nullptr;
  HBITMAP bm24 = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
  HDC dc24 = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc24, bm24);
  SetStretchBltMode(fast.dc, COLORONCOLOR);
  SetStretchBltMode(dc24, COLORONCOLOR);
  // The second case starts at the last pixel and covers the canvas backwards; the third reduces;
  // the fourth reaches past all four edges with only part of the source; the last mirrors through
  // negative source extents.
  struct Case {
    int x, y, w, h, sx, sy, sw, sh;
  } cases[] = {{0, 0, 23, 17, 0, 0, 7, 5}, {22, 16, -23, -17, 0, 0, 7, 5}, {1, 2, 5, 3, 0, 0, 7, 5},
               {-3, -2, 30, 20, 1, 1, 5, 3}, {0, 0, 23, 17, 6, 4, -7, -5}};
  for (const Case& c : cases) {
    fast.clear(RGB(9, 9, 9));
    RECT all{0, 0, 23, 17};
    // Both targets start black, so pixels that a case leaves untouched compare equal as well.
    FillRect(dc24, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    FillRect(fast.dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    StretchBlt(fast.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY);
    StretchBlt(dc24, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY);
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 23; ++x) ASSERT_EQ(fast.at(x, y), GetPixel(dc24, x, y)) << x << "," << y << " case " << c.x;
  }
  SelectObject(dc24, old);
  DeleteDC(dc24);
  DeleteObject(bm24);
}

TEST(GdiBlit, HalftoneShrinkAveragesAndColorOnColorPicks) {
  GdiCanvas src(2, 2), dst(1, 1);
  src.bits[0] = 0x000000, src.bits[1] = 0x0000FF, src.bits[2] = 0x0000FF, src.bits[3] = 0x0000FF;
  SetStretchBltMode(dst.dc, HALFTONE);
  StretchBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 2, SRCCOPY);
  // Blue is averaged over four pixels: (0 + 3 * 255) / 4 = 191.25, stored as 191.
  EXPECT_EQ(dst.bits[0] & 0xFF, 191u);
  SetStretchBltMode(dst.dc, COLORONCOLOR);
  StretchBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 2, SRCCOPY);
  // Picking gives one source pixel unmixed, and not the top left one, which is black.
  EXPECT_EQ(dst.bits[0] & 0xFF, 0xFFu);
}

TEST(GdiBlit, MonochromeBitmapsUseTextAndBackgroundColours) {
  // The word is stored low byte first, so 0x40 is the byte that holds the leftmost pixels, with
  // the highest bit at the left.
  WORD rows[1] = {0x0040};  // first byte 0100 0000: pixel 1 set
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, rows);
  HDC mdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mdc, mono);
  GdiCanvas c(4, 1);
  SetTextColor(c.dc, kRed);
  SetBkColor(c.dc, kBlue);
  // A 0 bit takes the destination DC's text colour and a 1 bit its background colour, so pixel 0
  // turns red and pixel 1 blue.
  BitBlt(c.dc, 0, 0, 4, 1, mdc, 0, 0, SRCCOPY);
  EXPECT_EQ(c.at(0, 0), kRed);
  EXPECT_EQ(c.at(1, 0), kBlue);
  // Colour into monochrome: the source's background colour gives 1, all else 0.
  c.bits[2] = 0x00FF00;
  // This canvas is now the source, so it is its background colour that decides. Pixel 2 is green
  // and becomes 1; pixel 0 is still red from the first copy and becomes 0.
  SetBkColor(c.dc, RGB(0, 255, 0));
  BitBlt(mdc, 0, 0, 4, 1, c.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mdc, 2, 0), kWhite);
  EXPECT_EQ(GetPixel(mdc, 0, 0), kBlack);
  SelectObject(mdc, old);
  DeleteDC(mdc);
  DeleteObject(mono);
}

TEST(GdiBlit, TransparentBltLeavesOutTheKeyColour) {
  GdiCanvas src(2, 2, RGB(255, 0, 255)), dst(4, 4, kBlue);
  // Index 3 is pixel (1, 1). Doubled in size it fills (2, 2) to (3, 3), 4 red pixels, and the
  // other 12 keep the blue.
  src.bits[3] = 0xFF0000;
  TransparentBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, RGB(255, 0, 255));
  EXPECT_EQ(dst.count(kRed), 4);
  EXPECT_EQ(dst.at(3, 3), kRed);
  EXPECT_EQ(dst.count(kBlue), 12);
  // A negative extent, which StretchBlt takes as mirroring, is refused here.
  EXPECT_FALSE(TransparentBlt(dst.dc, 0, 0, -1, 4, src.dc, 0, 0, 2, 2, 0));
}

struct DibCase {
  int bpp;
  bool bottomUp;
};

class GdiDibSections : public testing::TestWithParam<DibCase> {};

// Draws through a DC into a DIB section of each depth and checks the memory
// layout: row order, pixel packing and the colour table's nearest entries.
TEST_P(GdiDibSections, DrawingLandsInTheDocumentedLayout) {
  // dc is the test parameter; the device context in this test is mem.
  DibCase dc = GetParam();
  // BITMAPINFO has room for one colour only, so the header is followed here by a full table of 256
  // and the whole is cast to it.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD pal[256];
  } bi{};
  bi.h.biSize = sizeof(BITMAPINFOHEADER);
  bi.h.biWidth = 9;
  bi.h.biHeight = dc.bottomUp ? 3 : -3;
  bi.h.biPlanes = 1;
  bi.h.biBitCount = (WORD)dc.bpp;
  int colours = dc.bpp <= 8 ? 1 << dc.bpp : 0;
  for (int i = 0; i < colours; ++i) bi.pal[i] = RGBQUAD{0, 0, 0, 0};
  if (colours) {
    bi.pal[colours - 1] = RGBQUAD{255, 255, 255, 0};  // white last
    bi.pal[1 % colours] = RGBQUAD{0, 0, 255, 0};       // red (blue, green, red order)
    // With two colours, 1 % 2 and colours - 1 are both entry 1, so red has just replaced white.
    // White goes back in, which is why the ink for this depth is white.
    if (dc.bpp == 1) bi.pal[1] = RGBQUAD{255, 255, 255, 0};
  }
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bm, nullptr);
  DIBSECTION ds;
  ASSERT_EQ(GetObjectA(bm, sizeof ds, &ds), (int)sizeof ds);
  // Rows are padded to whole 32-bit units. Nine 1-bit pixels take (9 + 31) / 32 = 1 unit, 4 bytes;
  // nine 24-bit ones take 247 / 32 = 7 units, 28 bytes.
  int stride = ((9 * dc.bpp + 31) / 32) * 4;
  EXPECT_EQ(ds.dsBm.bmWidthBytes, stride);
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bm);
  RECT all{0, 0, 9, 3};
  FillRect(mem, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
  COLORREF ink = dc.bpp == 1 ? kWhite : kRed;
  SetPixel(mem, 8, 0, ink);  // last pixel of the top row
  EXPECT_EQ(GetPixel(mem, 8, 0), ink);
  EXPECT_EQ(GetPixel(mem, 7, 0), kBlack);
  // Bottom-up memory begins with the lowest row, so the top one of the three is 2 strides in.
  const uint8_t* top = static_cast<uint8_t*>(bits) + (dc.bottomUp ? 2 * stride : 0);
  const uint8_t* other = static_cast<uint8_t*>(bits) + (dc.bottomUp ? 0 : 2 * stride);
  switch (dc.bpp) {
    // Pixel 8 is the first in byte 1, and the first pixel is the highest bit.
    case 1: EXPECT_EQ(top[1], 0x80); break;
    // Two pixels share a byte, the left one in the high half: pixel 8 is in byte 4, and entry 1
    // reads 0x10.
    case 4: EXPECT_EQ(top[4], 0x10); break;
    case 8: EXPECT_EQ(top[8], 1); break;
    // Pixel 8 starts at byte 8 * 3 = 24, in the order blue, green, red.
    case 24: EXPECT_EQ(top[24 + 2], 255); EXPECT_EQ(top[24], 0); break;
    case 32: EXPECT_EQ(top[32 + 2], 255); break;
  }
  // Black is entry 0 or all zero bytes at each depth, so the opposite row, padding included, must
  // be zero.
  for (int i = 0; i < stride; ++i) EXPECT_EQ(other[i], 0) << i;
  // GetDIBits reads the same pixel back as 24-bit bottom-up.
  BITMAPINFO out{};
  out.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  out.bmiHeader.biWidth = 9;
  out.bmiHeader.biHeight = 3;
  out.bmiHeader.biPlanes = 1;
  out.bmiHeader.biBitCount = 24;
  std::vector<uint8_t> rgb(28 * 3);
  // GetDIBits requires that the bitmap is not selected into a DC.
  SelectObject(mem, old);
  EXPECT_EQ(GetDIBits(mem, bm, 0, 3, rgb.data(), &out, DIB_RGB_COLORS), 3);
  const uint8_t* px = &rgb[2 * 28 + 8 * 3];  // top row is the last scan line
  EXPECT_EQ(RGB(px[2], px[1], px[0]), ink);
  DeleteDC(mem);
  DeleteObject(bm);
}

INSTANTIATE_TEST_SUITE_P(AllDepths, GdiDibSections,
                         testing::Values(DibCase{1, true}, DibCase{1, false}, DibCase{4, true}, DibCase{8, true},
                                         DibCase{8, false}, DibCase{24, true}, DibCase{24, false},
                                         DibCase{32, true}),
                         [](const testing::TestParamInfo<DibCase>& i) {
                           // Names within a suite must be unique, and some depths occur twice, so
                           // the row order is part of the name.
                           return std::to_string(i.param.bpp) + (i.param.bottomUp ? "BottomUp" : "TopDown");
                         });

TEST(GdiDib, StretchDIBitsCountsSourceRowsFromTheBottom) {
  // A 2 x 4 bottom-up 32-bit DIB whose scan lines are 1, 2, 3, 4 from the bottom.
  uint32_t px[8] = {1, 1, 2, 2, 3, 3, 4, 4};
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 2;
  bi.bmiHeader.biHeight = 4;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  GdiCanvas c(2, 2);
  // Source rows 1..2 from the bottom: scan lines 2 and 3, drawn top first.
  EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 2, 2, 0, 1, 2, 2, px, &bi, DIB_RGB_COLORS, SRCCOPY), 2);
  // The canvas is 2 pixels wide, so index 0 begins the top row and index 2 the row below.
  EXPECT_EQ(c.bits[0], 3u);
  EXPECT_EQ(c.bits[2], 2u);
  // SetDIBitsToDevice with only scan lines 2..3 handed in.
  c.clear(kWhite);
  EXPECT_EQ(SetDIBitsToDevice(c.dc, 0, 0, 2, 2, 0, 1, 1, 2, px + 2, &bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(c.bits[0], 3u);
  EXPECT_EQ(c.bits[2], 2u);
}

TEST(GdiDib, BadHeadersAreRefused) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 4;
  bi.bmiHeader.biHeight = 4;
  bi.bmiHeader.biPlanes = 1;
  uint32_t px[16] = {};
  GdiCanvas c(4, 4);
  // Tries one header both ways, as a new section and as a source for drawing, and expects the same
  // verdict. bi is captured by reference, so sizes changed between calls take effect. px holds
  // exactly the 4 x 4 pixels at 32 bits that the accepted header describes.
  auto tryBits = [&](WORD bpp, DWORD compression, DWORD used) {
    bi.bmiHeader.biBitCount = bpp;
    bi.bmiHeader.biCompression = compression;
    bi.bmiHeader.biClrUsed = used;
    void* bits = nullptr;
    HBITMAP h = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = h != nullptr;
    DeleteObject(h);
    EXPECT_EQ(ok, StretchDIBits(c.dc, 0, 0, 4, 4, 0, 0, 4, 4, px, &bi, DIB_RGB_COLORS, SRCCOPY) != 0);
    return ok;
  };
  EXPECT_TRUE(tryBits(32, BI_RGB, 0));
  EXPECT_FALSE(tryBits(7, BI_RGB, 0));
  EXPECT_FALSE(tryBits(8, BI_RLE8, 0));
  EXPECT_FALSE(tryBits(8, BI_RGB, 300));  // more colours than the depth holds
  bi.bmiHeader.biWidth = 0;
  EXPECT_FALSE(tryBits(32, BI_RGB, 0));
  // In 32-bit arithmetic, width * height * 4 wraps round to 4 for these values, so a size worked
  // out that way would look tiny.
  bi.bmiHeader.biWidth = 0x7FFFFFFF;
  bi.bmiHeader.biHeight = 0x7FFFFFFF;
  EXPECT_FALSE(tryBits(32, BI_RGB, 0));  // far too large
}

TEST(GdiDib, SetDIBitsAndCreateDIBitmapRoundTrip) {
  uint8_t rgb[2 * 4] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0};  // one 24-bit row: 2 pixels + padding
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 2;
  bi.bmiHeader.biHeight = 1;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  HDC screen = pkCreateScreenDC();
  HBITMAP bm = CreateDIBitmap(screen, &bi.bmiHeader, CBM_INIT, rgb, &bi, DIB_RGB_COLORS);
  ASSERT_NE(bm, nullptr);
  BITMAP info;
  GetObjectA(bm, sizeof info, &info);
  // The source had 24 bits per pixel; the bitmap takes the screen DC's depth instead.
  EXPECT_EQ(info.bmBitsPixel, 32);
  // Such a bitmap does not expose its memory, so the pixels are read back through a DC.
  EXPECT_EQ(info.bmBits, nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(mem, bm);
  // The file order is blue, green, red: bytes 0x10, 0x20, 0x30 come back with 0x30 as red.
  EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0x30, 0x20, 0x10));
  EXPECT_EQ(GetPixel(mem, 1, 0), RGB(0x60, 0x50, 0x40));
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bm);
  DeleteDC(screen);
}

}  // namespace
