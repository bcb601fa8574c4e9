// Handles: kinds, stale handles, stock objects, selection rules, descriptions.
#include "PkGdiCanvas.h"

namespace {

TEST(GdiHandles, StaleAndWronglyTypedHandlesAreRefused) {
  HBRUSH br = CreateSolidBrush(RGB(1, 2, 3));
  ASSERT_NE(br, nullptr);
  EXPECT_EQ(GetObjectType(br), (DWORD)OBJ_BRUSH);
  EXPECT_TRUE(DeleteObject(br));
  EXPECT_FALSE(DeleteObject(br));
  EXPECT_EQ(GetObjectType(br), 0u);
  LOGBRUSH lb;
  EXPECT_EQ(GetObjectA(br, sizeof lb, &lb), 0);
  // A new object in the same slot does not answer to the old handle.
  HBRUSH again = CreateSolidBrush(RGB(4, 5, 6));
  EXPECT_NE(again, br);
  GdiCanvas c(2, 2);
  EXPECT_EQ(SelectObject(c.dc, br), nullptr);
  EXPECT_EQ(SetROP2((HDC)again, R2_XORPEN), 0);  // a brush is not a DC
  EXPECT_EQ(SelectObject(c.dc, (HGDIOBJ)0x12345), nullptr);
  EXPECT_FALSE(DeleteDC((HDC)again));
  DeleteObject(again);
}

TEST(GdiHandles, SelectedObjectsCannotBeDeletedAndBitmapsLiveInOneDC) {
  GdiCanvas c(2, 2);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  HGDIOBJ old = SelectObject(c.dc, pen);
  EXPECT_EQ(old, GetStockObject(BLACK_PEN));
  EXPECT_FALSE(DeleteObject(pen));
  SelectObject(c.dc, old);
  EXPECT_TRUE(DeleteObject(pen));
  // The canvas bitmap is selected: a second DC cannot take it.
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, c.bm), nullptr);
  EXPECT_FALSE(DeleteObject(c.bm));
  DeleteDC(other);
  // Stock objects survive DeleteObject.
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), (DWORD)OBJ_BRUSH);
}

TEST(GdiHandles, DescriptionsOfPensBrushesAndBitmaps) {
  HPEN pen = CreatePen(PS_DASH, 1, RGB(9, 8, 7));
  LOGPEN lp;
  ASSERT_EQ(GetObjectA(pen, sizeof lp, &lp), (int)sizeof lp);
  EXPECT_EQ(lp.lopnStyle, (UINT)PS_DASH);
  EXPECT_EQ(lp.lopnColor, RGB(9, 8, 7));
  DeleteObject(pen);
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(1, 1, 1));
  LOGBRUSH lb;
  ASSERT_EQ(GetObjectA(hatch, sizeof lb, &lb), (int)sizeof lb);
  EXPECT_EQ(lb.lbStyle, (UINT)BS_HATCHED);
  EXPECT_EQ(lb.lbHatch, (ULONG_PTR)HS_CROSS);
  DeleteObject(hatch);
  HBITMAP bm = CreateBitmap(13, 3, 1, 1, nullptr);
  BITMAP info;
  ASSERT_EQ(GetObjectA(bm, sizeof info, &info), (int)sizeof info);
  EXPECT_EQ(info.bmWidth, 13);
  EXPECT_EQ(info.bmWidthBytes, 2);  // device bitmap rows are padded to 16 bits
  EXPECT_EQ(info.bmBitsPixel, 1);
  DeleteObject(bm);
}

TEST(GdiDC, ScreenAndMemoryContexts) {
  HDC screen = pkCreateScreenDC();
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), PK_SCREEN_WIDTH);
  // A fresh memory DC holds a 1 x 1 monochrome bitmap, so bitmaps compatible
  // with it are monochrome; those compatible with the screen are 32-bit.
  HDC mem = CreateCompatibleDC(screen);
  BITMAP info;
  HBITMAP mono = CreateCompatibleBitmap(mem, 4, 4);
  GetObjectA(mono, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  HBITMAP colour = CreateCompatibleBitmap(screen, 4, 4);
  GetObjectA(colour, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 32);
  // Compatible with a memory DC holding an 8-bit section: 8 bits, the same colour table.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD pal[256];
  } bi{};
  bi.h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 2, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
  bi.pal[1] = RGBQUAD{0, 200, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldMem = SelectObject(mem, section);
  HBITMAP like = CreateCompatibleBitmap(mem, 2, 2);
  GetObjectA(like, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 8);
  SelectObject(mem, like);
  EXPECT_EQ(SetPixel(mem, 0, 0, RGB(0, 190, 0)), RGB(0, 200, 0));  // nearest entry of the table
  SelectObject(mem, oldMem);
  DeleteObject(like);
  DeleteObject(section);
  // Drawing into the screen does nothing and does not fail.
  EXPECT_TRUE(Rectangle(screen, 0, 0, 10, 10));
  EXPECT_EQ(GetPixel(screen, 0, 0), CLR_INVALID);
  DeleteObject(mono);
  DeleteObject(colour);
  DeleteDC(mem);
  DeleteDC(screen);
}

}  // namespace
