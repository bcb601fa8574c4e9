// The drawing surface, regions, fonts and pictures of the common library.
#include <gtest/gtest.h>

#include <cstring>

#include "PkGdiCanvas.h"
#include "KxException.h"
#include "KxFont.h"
#include "KxGdi.h"
#include "KxPict.h"
#include "KxRgn.h"
#include "win32/font.h"
#include "win32/kernel.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// A white 32-bit top-down surface with a KxGdi over its memory DC.
struct Surface : GdiCanvas {
  // Another name for the pixels of the base, which is constructed before this member.
  uint32_t* px = bits;
  KxGdi gdi;
  // The surface draws through the canvas's own context, so pixels can be checked directly after
  // each call.
  Surface(int width, int height) : GdiCanvas(width, height) { gdi.Attach(dc); }
  void clear() { GdiCanvas::clear(kWhite); }
};

TEST(KxGdi, LinesIncludeOrLeaveOutTheirEndPoint) {
  Surface s(16, 4);
  s.gdi.DrawLine(0, 1, 10, 1, 1, 0);
  // Both ends count: x from 0 to 10 makes 11 pixels, while DrawLine2 below stops at 9.
  EXPECT_EQ(s.count(kBlack), 11);
  EXPECT_EQ(s.at(10, 1), kBlack);
  s.clear();
  s.gdi.DrawLine2(0, 1, 10, 1, 1, 0);
  EXPECT_EQ(s.count(kBlack), 10);
  s.clear();
  // A line without length draws nothing, although DrawLine otherwise includes its end point.
  s.gdi.DrawLine(5, 2, 5, 2, 1, 0);
  EXPECT_EQ(s.count(kBlack), 0);
  // A polyline extends every vertex after the first, and each segment starts
  // at the previous extended end: (1,0)-(5,0), then (5,0)-(3,4).
  POINT pts[] = {{1, 0}, {4, 0}, {4, 3}};
  s.gdi.DrawLine(pts, 3, 1, 0);
  // Each segment leaves out its own end: x = 1 to 4 gives four pixels, and y = 0 to 3 gives four
  // more.
  EXPECT_EQ(s.count(kBlack), 8);
  EXPECT_EQ(s.at(5, 0), kBlack);
}

TEST(KxGdi, RectFillCoversTheFarEdgesAndFrameRectDoesNot) {
  Surface s(14, 14);
  s.gdi.RectFill(RECT{0, 0, 10, 10}, 0);
  // The far edges are filled too, so the area is 11 * 11 = 121 pixels.
  EXPECT_EQ(s.count(kBlack), 121);
  s.clear();
  s.gdi.FrameRect(0, 0, 10, 10, 1, 0);
  // The frame lies within 10 x 10 pixels, and its outline is 4 * 9 = 36.
  EXPECT_EQ(s.count(kBlack), 36);
  EXPECT_EQ(s.at(9, 9), kBlack);
  EXPECT_EQ(s.at(10, 10), kWhite);
  // An invalid surface draws nothing and does not fail.
  KxGdi none;
  EXPECT_FALSE(none.IsValid());
  none.RectFill(RECT{0, 0, 5, 5}, 0);
  none.DrawLine(0, 0, 5, 5, 1, 0);
}

TEST(KxGdi, ClipStackRestoresTheRegionBelow) {
  Surface s(20, 20);
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 8, 8);
  s.gdi.PushRgn(a);
  s.gdi.PushRgn(b);
  RECT box;
  GetClipBox(s.dc, &box);
  EXPECT_EQ(box.right, 8);
  s.gdi.PopRgn();
  GetClipBox(s.dc, &box);
  EXPECT_EQ(box.right, 10);
  s.gdi.PopRgn();
  HRGN probe = CreateRectRgn(0, 0, 0, 0);
  // 0 means that the context has no clip region at all, which differs from an empty one that would
  // hide everything. The probe has to exist before the call.
  EXPECT_EQ(GetClipRgn(s.dc, probe), 0);
  s.gdi.PopRgn();  // empty stack: nothing
  // Popping never deletes the pushed regions.
  EXPECT_EQ(GetObjectType(a), (DWORD)OBJ_REGION);
  for (HRGN r : {a, b, probe}) DeleteObject(r);
}

TEST(KxGdi, RopStackSetsPenModes) {
  Surface s(4, 4);
  s.gdi.PushROP(6);
  EXPECT_EQ(GetROP2(s.dc), R2_XORPEN);
  // 11 lies past the eight modes of the table below and selects the operation that leaves the
  // pixels as they are.
  s.gdi.PushROP(11);
  EXPECT_EQ(GetROP2(s.dc), R2_NOP);
  s.gdi.PopROP();
  s.gdi.PopROP();
  EXPECT_EQ(GetROP2(s.dc), R2_COPYPEN);
  const int expect[8] = {R2_COPYPEN, R2_NOTCOPYPEN, R2_MERGEPEN, R2_MERGENOTPEN,
                         R2_MASKPEN, R2_MASKNOTPEN, R2_XORPEN,  R2_NOTXORPEN};
  for (int m = 0; m < 8; ++m) {
    s.gdi.PushROP(m);
    EXPECT_EQ(GetROP2(s.dc), expect[m]) << m;
    s.gdi.PopROP();
  }
}

TEST(KxGdi, InvertedShapesDrawnTwiceLeaveNoTrace) {
  Surface s(30, 30);
  // A coloured area under the shapes makes the inversion work on more than plain white.
  s.gdi.RectFill(RECT{3, 3, 20, 12}, RGB(10, 100, 200));
  std::vector<uint32_t> before(s.px, s.px + 900);
  HRGN rgn = CreateEllipticRgn(2, 2, 25, 20);
  // Inverting a pixel twice gives back its value, so two equal passes cancel out even where the
  // shapes overlap.
  for (int pass = 0; pass < 2; ++pass) {
    s.gdi.InvertLine(1, 1, 25, 17, 1);
    s.gdi.InvertFrameRect(RECT{2, 2, 28, 28}, 2);
    s.gdi.InvertFrameCircle(RECT{4, 4, 26, 24}, 1);
    s.gdi.InvertFrameRound(RECT{1, 5, 29, 25}, 8, 8, 3);
    s.gdi.InvertFrameRgn(rgn, 1);
    s.gdi.InvertRect(RECT{10, 10, 15, 15});
    s.gdi.InvertCircle(RECT{0, 0, 12, 12});
    s.gdi.InvertRgn(rgn);
    // Without this check the test would also pass if the calls drew nothing.
    if (pass == 0) {
      EXPECT_NE(std::vector<uint32_t>(s.px, s.px + 900), before);
    }
  }
  EXPECT_EQ(std::vector<uint32_t>(s.px, s.px + 900), before);
  // The helpers must also put the pen mode back to its default.
  EXPECT_EQ(GetROP2(s.dc), R2_COPYPEN);
  DeleteObject(rgn);
}

TEST(KxGdi, FilledShapesAndPolygons) {
  Surface s(30, 30);
  s.gdi.CircleFill(RECT{0, 0, 10, 10}, RGB(255, 0, 0));
  EXPECT_EQ(s.at(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(s.at(5, 0), RGB(255, 0, 0));  // the outline is the same colour
  EXPECT_EQ(s.at(0, 0), kWhite);
  s.clear();
  POINT tri[] = {{2, 2}, {20, 2}, {2, 20}};
  // The last argument decides about the inside: 1 fills it, 0 draws the outline alone.
  s.gdi.PolygonFill(tri, 3, 1, 0, RGB(0, 255, 0), 1);
  EXPECT_EQ(s.at(2, 2), kBlack);
  EXPECT_EQ(s.at(6, 6), RGB(0, 255, 0));
  s.clear();
  s.gdi.PolygonFill(tri, 3, 1, 0, RGB(0, 255, 0), 0);
  EXPECT_EQ(s.at(6, 6), kWhite);
  EXPECT_EQ(s.count(RGB(0, 255, 0)), 0);
  HRGN r = CreateRectRgn(1, 1, 5, 5);
  s.gdi.RgnFill(r, RGB(0, 0, 255));
  // The right and bottom edges of a region are excluded: 4 * 4 = 16 pixels.
  EXPECT_EQ(s.count(RGB(0, 0, 255)), 16);
  DeleteObject(r);
}

TEST(KxGdi, BlitsByRopNumber) {
  Surface a(2, 1), b(2, 1);
  a.px[0] = 0x0F, a.px[1] = 0xF0;
  const uint32_t expect[4] = {0x0F, 0x3F, 0x03, 0x3C};  // copy, OR, AND, XOR with 0x33
  for (int rop = 0; rop < 4; ++rop) {
    // The target is reset in each round, since the previous operation has changed it.
    b.px[0] = 0x33;
    b.gdi.DrawGDI(0, 0, 1, 1, &a.gdi, 0, 0, rop);
    EXPECT_EQ(b.px[0], expect[rop]) << rop;
  }
  b.px[0] = 0x33;
  // Values beyond the small numbers are taken as raw GDI raster codes. Inverting 0x0F gives 0xF0
  // in the low byte; the mask drops the upper bytes, which are inverted as well.
  b.gdi.DrawGDI(0, 0, 1, 1, &a.gdi, 0, 0, (int)NOTSRCCOPY);
  EXPECT_EQ(b.px[0] & 0xFF, 0xF0u);
}

TEST(KxGdi, PatternsComeFromTheLibraryResources) {
  // Fills the shared pattern handles used by PolygonFrameSelect. ExitGDI at the end has to set
  // them back to null.
  KxGdi::InitGDI();
  ASSERT_NE(KxGdi::s_qzhDotLine[0], nullptr);
  ASSERT_NE(KxGdi::s_hbmpDotLine, nullptr);
  // Line pattern 0 is resource 104: a packed 1-bit DIB, bottom row first.
  const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(KxGdi::s_qzhDotLine[0]));
  const BITMAPINFOHEADER* h = reinterpret_cast<const BITMAPINFOHEADER*>(p);
  EXPECT_EQ(h->biWidth, 8);
  EXPECT_EQ(h->biBitCount, 1);
  // The 40-byte header is followed by two colour entries of 4 bytes each, and then by the rows.
  const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(p + 40);
  EXPECT_EQ(table[0].rgbRed, 255);  // index 0 white
  EXPECT_EQ(table[1].rgbRed, 0);    // index 1 black
  const uint8_t* rows = p + 40 + 8;
  const uint8_t expect104[8] = {0xF8, 0xF1, 0xE3, 0xC7, 0x8F, 0x1F, 0x3E, 0x7C};
  // Eight 1-bit pixels are padded to 4 bytes per row, and the bottom row comes first, so row y
  // starts at (7 - y) * 4.
  for (int y = 0; y < 8; ++y) EXPECT_EQ(rows[(7 - y) * 4], expect104[y]) << y;
  GlobalUnlock(KxGdi::s_qzhDotLine[0]);
  // The older systems' pattern: row 1 is 0000FFF0.
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, KxGdi::s_hbmpDotLine);
  EXPECT_EQ(GetPixel(mem, 0, 0), kBlack);
  EXPECT_EQ(GetPixel(mem, 4, 0), kWhite);
  EXPECT_EQ(GetPixel(mem, 7, 0), kBlack);
  EXPECT_EQ(GetPixel(mem, 0, 7), kBlack);
  EXPECT_EQ(GetPixel(mem, 7, 7), kWhite);
  // The bitmap belongs to the library, so it is taken out of the context before the context is
  // deleted.
  SelectObject(mem, old);
  DeleteDC(mem);

  // The selection outline marches: each phase shifts the stripes by two pixels.
  Surface s(24, 3);
  POINT line[] = {{0, 1}, {16, 1}, {16, 2}, {0, 2}};
  std::string rows0, rows1;
  for (int phase : {0, 1}) {
    s.clear();
    s.gdi.PolygonFrameSelect(line, 4, phase);
    std::string& out = phase ? rows1 : rows0;
    for (int x = 0; x < 16; ++x) out += s.at(x, 1) == kBlack ? '1' : '0';
  }
  // Row 1 of patterns 0 (104) and 1 (102), brush origin 0.
  EXPECT_EQ(rows0, "1111000111110001");
  EXPECT_EQ(rows1, "0111110001111100");
  s.clear();
  s.gdi.PolygonFrameSelect(line, 4, 7);  // no such phase: nothing
  EXPECT_EQ(s.count(kBlack), 0);
  KxGdi::ExitGDI();
  EXPECT_EQ(KxGdi::s_qzhDotLine[0], nullptr);
  EXPECT_EQ(KxGdi::s_hbmpDotLine, nullptr);
}

TEST(KxGdi, CopiesShareTheContextAndStacks) {
  Surface s(4, 4);
  s.gdi.PushROP(6);
  KxGdi copy(s.gdi);
  EXPECT_EQ((HDC)copy, s.dc);
  // The pop through the copy undoes the mode that was pushed through the original.
  copy.PopROP();
  EXPECT_EQ(GetROP2(s.dc), R2_COPYPEN);
  KxGdi withBitmap(s.dc, s.bm);
  EXPECT_EQ(withBitmap.GetOfStudy(), 1);
  withBitmap.Detach();
  EXPECT_TRUE(withBitmap.IsValid());  // the bitmap alone still counts
  s.gdi.PopROP();
}

TEST(KxGdi, TextIsDrawnTransparentAndAligned) {
  Surface s(200, 24);
  s.gdi.DrawString(0, 0, "", 0);
  EXPECT_EQ(s.count(kWhite), 200 * 24);
  SIZE size = s.gdi.GetTextSize("MMMM");
  // Without a measurable width the alignment checks below would mean nothing.
  ASSERT_GT(size.cx, 0);
  SetBkColor(s.dc, RGB(255, 0, 0));  // transparent mode: never shows
  // Finds the first and last column with any pixel that is not white. With no ink, hi stays at -1,
  // below lo.
  auto inkSpan = [&](int& lo, int& hi) {
    lo = 1000, hi = -1;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 200; ++x)
        if (s.at(x, y) != kWhite) lo = std::min(lo, x), hi = std::max(hi, x);
  };
  int lo, hi;
  // 20 and 180 are the left and right edges, not a start and a width, so centred text has its
  // middle at (20 + 180) / 2 = 100.
  s.gdi.DrawStringEx(20, 0, 180, "MMMM", 0, 2);
  inkSpan(lo, hi);
  EXPECT_EQ(s.count(RGB(255, 0, 0)), 0);
  EXPECT_NEAR((lo + hi) / 2.0, 100.0, 3.0);
  s.clear();
  s.gdi.DrawStringEx(20, 0, 180, "MMMM", 0, 1);
  inkSpan(lo, hi);
  EXPECT_NEAR(hi, 179, 3);
  // Drawing sets the transparent mode for itself and then restores the opaque default.
  EXPECT_EQ(GetBkMode(s.dc), OPAQUE);
}

TEST(KxRgn, CombineAndTests) {
  KxRgn a, b;
  a.CreateRectRgn(RECT{0, 0, 10, 10});
  b.CreateRectRgn(RECT{20, 20, 30, 30});
  EXPECT_EQ(a.CombineRgn(b, 5), 0);  // unknown op: unchanged
  EXPECT_EQ(a.PtInRgn(5, 5), 1);
  EXPECT_EQ(a.CombineRgn(b, 3), 1);  // OR
  EXPECT_EQ(a.PtInRgn(25, 25), 1);
  EXPECT_EQ(a.CombineRgn(b, 2), 1);  // minus
  EXPECT_EQ(a.PtInRgn(25, 25), 0);
  EXPECT_EQ(a.CombineRgn(b, 0), 0);  // disjoint AND: empty
  EXPECT_EQ(a.EmptyRgn(), 1);
  EXPECT_EQ(a.CombineRgn(b, 1), 1);  // copy of the other
  EXPECT_EQ(a.EqualRgn(b), 1);
  // After the copy the region is b, 20 to 30 in both directions, and the shift brings it to 0 to
  // 10.
  a.OffsetRgn(POINT{-20, -20});
  EXPECT_EQ(a.RectInRgn(RECT{0, 0, 1, 1}), 1);
  KxRgn attached(a);
  EXPECT_EQ((HRGN)attached, (HRGN)a);
  attached.Detach();  // forgetting never deletes
  EXPECT_EQ(a.PtInRgn(0, 0), 1);
  POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
  a.CreatePolygonRgn(tri, 3);
  EXPECT_EQ(a.PtInRgn(2, 2), 1);
  // One point makes no polygon. The call throws, and the triangle from before is gone as well.
  EXPECT_THROW(a.CreatePolygonRgn(tri, 1), KxException);
  EXPECT_FALSE(a.IsValid());
}

TEST(KxFont, SmallAnsiFontsBecomeShiftJis) {
  HDC screen = pkCreateScreenDC();
  HDC dc = CreateCompatibleDC(screen);
  HFONT ansi = CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, ansi);
  // The heights are negative character heights at 96 dots per inch: 8 * 96 / 72 = 10.67 gives -11,
  // 9 points give -12 and 12 give -16. Style 1 is bold and 2 italic; only the 8-point font changes
  // its character set.
  struct Case {
    int points, style;
    LONG height;
    BYTE charset;
    LONG weight;
    BYTE italic;
  } cases[] = {{8, 0, -11, SHIFTJIS_CHARSET, 400, 0}, {9, 1, -12, ANSI_CHARSET, 700, 0}, {12, 2, -16, ANSI_CHARSET, 400, 1}};
  for (const Case& c : cases) {
    KxFont f;
    f.Create(dc, "Arial", 0, c.points, c.style);
    ASSERT_TRUE(f.IsValid());
    LOGFONTA lf{};
    ASSERT_GT(GetObjectA((HFONT)f, sizeof lf, &lf), 0);
    EXPECT_EQ(lf.lfHeight, c.height) << c.points;
    EXPECT_EQ(lf.lfCharSet, c.charset) << c.points;
    EXPECT_EQ(lf.lfWeight, c.weight);
    EXPECT_EQ(lf.lfItalic, c.italic);
    EXPECT_EQ(lf.lfPitchAndFamily, 0x32);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
  }
  // An owned font is deleted with the object; an attached one is only forgotten.
  HFONT kept;
  {
    KxFont owner;
    owner.Create(dc, "Arial", 0, 10, 0);
    // Destroyed before the owner, since locals go in reverse order; the handle itself ends with
    // the owner.
    KxFont attached(owner);
    kept = attached;
  }
  EXPECT_EQ(GetObjectType(kept), 0u);
  {
    KxFont attached(ansi);
  }
  EXPECT_EQ(GetObjectType(ansi), (DWORD)OBJ_FONT);
  // A font should not be deleted while it is selected, so the old one goes back in first.
  SelectObject(dc, old);
  DeleteObject(ansi);
  DeleteDC(dc);
  DeleteDC(screen);
}

TEST(KxPict, LoadMissingAndReplaceColour) {
  KxPict p;
  // A missing resource is reported by 0 and leaves an empty picture, not an exception.
  EXPECT_EQ(p.Load(60123, nullptr), 0);
  EXPECT_FALSE(p.IsValid());
  EXPECT_EQ(p.GetWidth(), 0);
  HDC screen = pkCreateScreenDC();
  HBITMAP bm = CreateCompatibleBitmap(screen, 3, 2);
  HDC mem = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(mem, bm);
  RECT all{0, 0, 3, 2};
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
  FillRect(mem, &all, magenta);
  // One pixel of another colour shows that ReplaceColor touches only exact matches.
  SetPixel(mem, 1, 1, RGB(1, 2, 3));
  // A bitmap can be selected into only one context at a time, so it is released before KxPict
  // works on it.
  SelectObject(mem, old);
  // The 1 hands over ownership, which is why Clear deletes the bitmap at the end.
  p.Attach(bm, 1);
  EXPECT_EQ(p.GetWidth(), 3);
  EXPECT_EQ(p.GetHeight(), 2);
  // The new colour comes first, the one to be replaced second.
  p.ReplaceColor(RGB(0, 128, 0), RGB(255, 0, 255));
  SelectObject(mem, bm);
  EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0, 128, 0));
  EXPECT_EQ(GetPixel(mem, 1, 1), RGB(1, 2, 3));
  SelectObject(mem, old);
  KxPict view;
  view = p;  // not owned: clearing it keeps the picture
  view.Clear();
  EXPECT_EQ(GetObjectType(bm), (DWORD)OBJ_BITMAP);
  p.Clear();  // owned: deleted
  EXPECT_EQ(GetObjectType(bm), 0u);
  DeleteObject(magenta);
  DeleteDC(mem);
  DeleteDC(screen);
}

}  // namespace

#include "KxOffscreen.h"
#include "KxWindow.h"
#include "win32/user.h"

namespace {

TEST(KxGdi, DrawOffscreenStretchesTheWholeImageOrASourceArea) {
  KxOffscreen ink;
  ink.Create(4, 2, 8, 0, 1);  // filled with black
  Surface s(16, 12);
  s.gdi.DrawOffscreen(2, 2, 8, 4, &ink, 0, 0, 0, 0, 0);  // 0 source size: all of it
  // The whole 4 x 2 image is stretched to 8 * 4 = 32 pixels, covering x from 2 to 9 and y from 2
  // to 5.
  EXPECT_EQ(s.count(kBlack), 32);
  EXPECT_EQ(s.at(2, 2), kBlack);
  EXPECT_EQ(s.at(9, 5), kBlack);
  EXPECT_EQ(s.at(10, 5), kWhite);
  s.clear();
  // Two source pixels starting at (1, 0) are spread over 3 * 3 = 9.
  s.gdi.DrawOffscreen(0, 0, 3, 3, &ink, 1, 0, 2, 1, 0);  // a source area, stretched
  EXPECT_EQ(s.count(kBlack), 9);
  s.clear();
  // A null source draws nothing.
  s.gdi.DrawOffscreen(0, 0, 3, 3, nullptr, 0, 0, 0, 0, 0);
  EXPECT_EQ(s.count(kWhite), 16 * 12);
}

TEST(KxWindowGdi, SurfaceDrawsIntoTheWindowAndIsHandedBack) {
  HWND h = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, 0, 0, 0, 0);
  ASSERT_NE(h, nullptr);
  KxWindow window(h);
  KxGdi* gdi = window.GetGDI();
  ASSERT_NE(gdi, nullptr);
  gdi->RectFill(RECT{5, 5, 9, 9}, RGB(200, 10, 20));
  window.ReleaseGDI(gdi);
  // Reading through a context of its own shows that the drawing reached the window and not just
  // the surface.
  HDC dc = GetDC(h);
  EXPECT_EQ(GetPixel(dc, 7, 7), RGB(200, 10, 20));
  ReleaseDC(h, dc);
  DestroyWindow(h);
  EXPECT_EQ(KxWindow().GetGDI(), nullptr);
  // The object still holds the old handle, so a null result here depends on the window being gone,
  // not on an empty KxWindow as in the line before.
  EXPECT_EQ(window.GetGDI(), nullptr);  // the window is gone
}

}  // namespace
