/*
 * Loads bitmaps, cursors and icons by number through the Win32 resource calls and checks the
 * pixels they leave on a GdiCanvas. Bitmaps reach the canvas through blitOnto, cursors and icons
 * through DrawIconEx. A loaded bitmap belongs to the test, which deletes it after use, while
 * cursors and icons are shared handles that a second load hands out again. The expected pixels are
 * tied to the contents of the numbered resources, so a change to either side needs the other
 * changed too.
 */
#include <gtest/gtest.h>

#include "PkGdiCanvas.h"
#include "win32/gdi.h"
#include "win32/resources.h"

namespace {

// Copies a bitmap onto a white canvas at (0, 0) with black text colour.
void blitOnto(GdiCanvas& c, HBITMAP bm) {
  HDC src = CreateCompatibleDC(c.dc);
  HGDIOBJ old = SelectObject(src, bm);
  BITMAP info{};
  GetObjectA(bm, sizeof info, &info);
  // A one-bit source takes its colours from the destination DC: clear bits become the text colour
  // and set bits the background colour. Both are set here so that a monochrome bitmap arrives as
  // black and white; deeper bitmaps bring their own colours.
  SetTextColor(c.dc, RGB(0, 0, 0));
  SetBkColor(c.dc, RGB(255, 255, 255));
  BitBlt(c.dc, 0, 0, info.bmWidth, info.bmHeight, src, 0, 0, SRCCOPY);
  // A bitmap still selected into a DC cannot be deleted, so the old one goes back in before the DC
  // goes away and the caller's DeleteObject can work.
  SelectObject(src, old);
  DeleteDC(src);
}

TEST(ResourceImage, BitmapsOfEachDepthKeepTheirPixels) {
  HBITMAP mono = LoadBitmapA(nullptr, MAKEINTRESOURCEA(201));
  ASSERT_NE(mono, nullptr);
  BITMAP bm{};
  ASSERT_GT(GetObjectA(mono, sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmWidth, 8);
  EXPECT_EQ(bm.bmHeight, 2);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  GdiCanvas c(8, 2, RGB(1, 2, 3));
  blitOnto(c, mono);
  EXPECT_EQ(c.picture(RGB(0, 0, 0)), "#.#.#.#.\n##....##\n");
  // The picture has 8 black pixels out of 8 x 2 = 16, so 8 white ones mean that no pixel kept the
  // canvas's starting colour (1, 2, 3).
  EXPECT_EQ(c.count(RGB(255, 255, 255)), 8);
  DeleteObject(mono);

  HBITMAP pal = LoadBitmapA(nullptr, MAKEINTRESOURCEA(202));
  ASSERT_NE(pal, nullptr);
  GdiCanvas p(3, 2);
  blitOnto(p, pal);
  EXPECT_EQ(p.at(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(p.at(1, 0), RGB(0, 255, 0));
  EXPECT_EQ(p.at(2, 0), RGB(0, 0, 255));
  EXPECT_EQ(p.at(0, 1), RGB(0, 0, 255));
  DeleteObject(pal);

  HBITMAP full = static_cast<HBITMAP>(LoadImageA(nullptr, MAKEINTRESOURCEA(203), IMAGE_BITMAP, 0, 0, 0));
  ASSERT_NE(full, nullptr);
  GdiCanvas f(2, 1);
  blitOnto(f, full);
  EXPECT_EQ(f.at(0, 0), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(f.at(1, 0), RGB(0x65, 0x43, 0x21));
  DeleteObject(full);

  HBITMAP png = LoadBitmapA(nullptr, MAKEINTRESOURCEA(204));
  ASSERT_NE(png, nullptr);
  GdiCanvas g(3, 2);
  blitOnto(g, png);
  EXPECT_EQ(g.at(1, 0), RGB(0, 128, 0));
  EXPECT_EQ(g.at(0, 1), RGB(10, 20, 30));
  EXPECT_EQ(g.at(1, 1), RGB(200, 100, 50));
  // A device bitmap holds colour only: the record's alpha bytes are not kept.
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = 3;
  // A negative height asks for rows from the top down, which makes raw[3] the first pixel of the
  // second row, the same one as g.at(0, 1). At 32 bits a row needs no padding, so 3 x 2 pixels
  // fill raw exactly.
  bi.bmiHeader.biHeight = -2;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  uint32_t raw[6] = {};
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDIBits(dc, png, 0, 2, raw, &bi, DIB_RGB_COLORS), 2);
  DeleteDC(dc);
  for (uint32_t v : raw) EXPECT_EQ(v >> 24, 0u);
  EXPECT_EQ(raw[3] & 0xFFFFFF, 0x0A141Eu);  // (10, 20, 30) as BGRX
  DeleteObject(png);

  EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(299)), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(LoadBitmapA(nullptr, "named"), nullptr);
  // The flag turns the name into a file path, so number 203, which loaded as a resource above,
  // must now give null.
  EXPECT_EQ(LoadImageA(nullptr, MAKEINTRESOURCEA(203), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST(ResourceImage, CursorsAndIconsAreSharedAndDrawnThroughTheirMask) {
  HMODULE self = GetModuleHandleA(nullptr);  // module 0 would mean the system's cursors
  HCURSOR cur = LoadCursorA(self, MAKEINTRESOURCEA(301));
  ASSERT_NE(cur, nullptr);
  EXPECT_EQ(LoadCursorA(self, MAKEINTRESOURCEA(301)), cur) << "a shared handle";
  ICONINFO ii{};
  ASSERT_TRUE(GetIconInfo(cur, &ii));
  EXPECT_FALSE(ii.fIcon);
  EXPECT_EQ(ii.xHotspot, 1u);
  EXPECT_EQ(ii.yHotspot, 2u);
  // GetIconInfo makes new bitmaps for the mask and the colours at each call, and the caller has to
  // delete them even though the cursor itself is shared.
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);
  GdiCanvas c(4, 4, RGB(0, 200, 0));
  ASSERT_TRUE(DrawIconEx(c.dc, 0, 0, cur, 4, 4, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(c.picture(RGB(0, 0, 0)), "#...\n##..\n#.#.\n###.\n");
  // The picture shows a dot here as it does for a transparent pixel; this check tells the cursor's
  // white body from the green background.
  EXPECT_EQ(c.at(1, 2), RGB(255, 255, 255));
  EXPECT_EQ(c.at(3, 0), RGB(0, 200, 0)) << "transparent pixels keep the background";
  DestroyCursor(cur);
  EXPECT_EQ(LoadCursorA(self, MAKEINTRESOURCEA(301)), cur);
  ASSERT_TRUE(GetIconInfo(cur, &ii)) << "destroying a shared cursor keeps it";
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);

  HICON icon = LoadIconA(self, MAKEINTRESOURCEA(401));
  ASSERT_NE(icon, nullptr);
  GdiCanvas i(2, 2, RGB(9, 9, 9));
  DrawIconEx(i.dc, 0, 0, icon, 2, 2, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(i.picture(RGB(255, 0, 0)), ".#\n#.\n");
  EXPECT_EQ(LoadIconA(self, MAKEINTRESOURCEA(402)), nullptr);
}

TEST(ResourceImage, SystemCursorsAndIcons) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
  EXPECT_NE(LoadCursorA(nullptr, IDC_IBEAM), arrow);
  ICONINFO ii{};
  ASSERT_TRUE(GetIconInfo(LoadCursorA(nullptr, IDC_IBEAM), &ii));
  EXPECT_EQ(ii.xHotspot, 15u);
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);
  for (LPCSTR id : {IDC_WAIT, IDC_CROSS, IDC_SIZEWE, IDC_SIZENS, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEALL, IDC_NO,
                    IDC_HAND}) {
    HCURSOR h = LoadCursorA(nullptr, id);
    ASSERT_NE(h, nullptr);
    GdiCanvas c(32, 32, RGB(0, 200, 0));
    DrawIconEx(c.dc, 0, 0, h, 32, 32, 0, nullptr, DI_NORMAL);
    // The canvas has 32 x 32 = 1024 pixels. The loose limits accept any reasonable shape but
    // refuse a cursor that draws nothing or fills its whole square.
    EXPECT_GT(c.count(RGB(0, 0, 0)), 10) << "the cursor has a black body";
    EXPECT_GT(c.count(RGB(0, 200, 0)), 400) << "and a transparent surround";
  }
  HICON err = LoadIconA(nullptr, IDI_ERROR);
  ASSERT_NE(err, nullptr);
  EXPECT_NE(LoadIconA(nullptr, IDI_INFORMATION), err);
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(5)), nullptr);
}

}  // namespace
