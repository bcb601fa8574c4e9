// The utility library's DIB, DDB and picture functions.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qzw/qzwDdb.h"
#include "qzw/qzwDib.h"
#include "qzw/qzwPict.h"
#include "win32/kernel.h"

namespace {

TEST(QzwDib, RowWidthsRoundUpToWholeWords) {
  EXPECT_EQ(qzwDIB_WIDTH_BIT(24 * 3) / 8, 12u);
  EXPECT_EQ(qzwDIB_WIDTH_BIT(24 * 4) / 8, 12u);
  EXPECT_EQ(qzwDIB_WIDTH_BIT(1 * 33) / 8, 8u);
  EXPECT_EQ(qzwDIB_WIDTH_BIT(0), 0u);
}

TEST(QzwDib, CreateLockEraseAndReadPixels) {
  int err = -1;
  HGLOBAL dib = qzwCreateDIB(3, 2, 24, 0, &err);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(err, 0);
  QZWDIBLOCK* l = qzwDibLock(dib);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->rowBytes, 12);
  EXPECT_EQ(l->header->biHeight, 2);  // bottom-up
  EXPECT_EQ(qzwGetDibPixel(l, 0, 0), RGB(0, 0, 0));
  // Bottom-up rows: the top row is the second in memory; bytes blue, green, red.
  l->bits[12 + 3] = 0x10, l->bits[12 + 4] = 0x20, l->bits[12 + 5] = 0x30;
  EXPECT_EQ(qzwGetDibPixel(l, 1, 0), RGB(0x30, 0x20, 0x10));
  EXPECT_EQ(qzwGetDibPixel(l, 3, 0), CLR_INVALID);
  qzwDibUnlock(l);
  EXPECT_TRUE(qzwEraseDIB(dib));
  l = qzwDibLock(dib);
  EXPECT_EQ(qzwGetDibPixel(l, 1, 0), RGB(255, 255, 255));
  // GDI draws into it through its own header.
  HDC screen = pkCreateScreenDC();
  HBITMAP bm = CreateDIBitmap(screen, l->header, 0, nullptr, nullptr, DIB_RGB_COLORS);
  HDC mem = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(mem, bm);
  RECT r{0, 0, 3, 2};
  FillRect(mem, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
  SetPixel(mem, 2, 1, RGB(0, 0, 0));
  SelectObject(mem, old);
  EXPECT_EQ(GetDIBits(mem, bm, 0, 2, l->bits, l->info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(qzwGetDibPixel(l, 2, 1), 0u);
  EXPECT_EQ(qzwGetDibPixel(l, 1, 1), RGB(255, 255, 255));
  qzwDibUnlock(l);
  DeleteObject(bm);
  DeleteDC(mem);
  DeleteDC(screen);
  EXPECT_EQ(GlobalFree(dib), nullptr);
}

TEST(QzwDib, BadSizesAndHandlesFailCleanly) {
  int err = 0;
  EXPECT_EQ(qzwCreateDIB(0, 5, 24, 0, &err), nullptr);
  EXPECT_EQ(err, 87);
  EXPECT_EQ(qzwCreateDIB(5, 5, 12, 0, &err), nullptr);
  EXPECT_EQ(qzwDibLock(nullptr), nullptr);
  // A global block that is not a DIB is refused.
  HGLOBAL junk = GlobalAlloc(GHND, 16);
  EXPECT_EQ(qzwDibLock(junk), nullptr);
  EXPECT_FALSE(qzwEraseDIB(junk));
  GlobalFree(junk);
  EXPECT_EQ(qzwImageResourceOpenDIBEx(60000, nullptr, &err), nullptr);
  EXPECT_NE(err, 0);
}

// Crash input found by fuzzing: an 8-bit DIB with one colour whose pixel
// holds index 200. Reading it must not go past the colour table.
TEST(QzwDib, IndexPastTheColourTableIsInvalid) {
  std::ifstream in(std::string(PK_TEST_DATA_DIR) + "/readers/dib-index-past-table.dib", std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 48u);
  HGLOBAL dib = GlobalAlloc(GHND, bytes.size());
  std::memcpy(GlobalLock(dib), bytes.data(), bytes.size());
  GlobalUnlock(dib);
  QZWDIBLOCK* l = qzwDibLock(dib);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(qzwGetDibPixel(l, 0, 0), CLR_INVALID);
  l->bits[0] = 0;  // the one colour it holds
  EXPECT_EQ(qzwGetDibPixel(l, 0, 0), RGB(30, 20, 10));
  qzwDibUnlock(l);
  EXPECT_TRUE(qzwEraseDIB(dib));
  GlobalFree(dib);
}

TEST(QzwDdb, FillBoxCopyAndInvert) {
  int err = -1;
  HBITMAP bm = qzwCreateDDB(nullptr, 0, 8, 8, 24, &err);
  ASSERT_NE(bm, nullptr);
  EXPECT_TRUE(qzwDrawFillDDB(nullptr, nullptr, bm, 0, 0, 8, 8, RGB(255, 255, 255)));
  // RectFill-style inclusive fill of (1, 1, 3, 3) hands 4, 4 as the far edges.
  EXPECT_TRUE(qzwDrawFillDDB(nullptr, nullptr, bm, 1, 1, 4, 4, 0xFF0000FF));
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bm);
  EXPECT_EQ(GetPixel(mem, 3, 3), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(mem, 4, 4), RGB(255, 255, 255));
  RECT r{0, 0, 8, 8};
  qzInvertRect(mem, &r);
  EXPECT_EQ(GetPixel(mem, 3, 3), RGB(0, 255, 255));
  FillRect(mem, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(qzwDrawBoxDDB(nullptr, mem, nullptr, 0, 0, 8, 6, 2, RGB(0, 0, 0)));
  int black = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) black += GetPixel(mem, x, y) == 0;
  EXPECT_EQ(black, 48 - 8);  // 8 x 6 box less its 4 x 2 hole
  EXPECT_EQ(GetPixel(mem, 2, 2), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(mem, 7, 5), 0u);
  EXPECT_EQ(GetPixel(mem, 7, 6), RGB(255, 255, 255));
  // Copy a 2 x 2 source onto the bitmap.
  HBITMAP src = qzwCreateDDB(nullptr, 0, 2, 2, 24, &err);
  qzwDrawFillDDB(nullptr, nullptr, src, 0, 0, 2, 2, RGB(0, 0, 255));
  EXPECT_TRUE(qzwCopyDDB(nullptr, mem, nullptr, 5, 5, 2, 2, src, 0, 0, 0));
  EXPECT_EQ(GetPixel(mem, 6, 6), RGB(0, 0, 255));
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(src);
  DeleteObject(bm);
}

TEST(QzwPict, MissingPictureLoadsNothing) {
  int w = -1, h = -1;
  EXPECT_EQ(qzLoadPictResource(nullptr, 60001, &w, &h), nullptr);
  EXPECT_EQ(w, 0);
  RECT r{1, 1, 1, 1};
  EXPECT_FALSE(qzGetPictRect(nullptr, &r));
  EXPECT_EQ(r.right, 0);
  EXPECT_NE(qzwGetOSVersionEx(0), 21);
}

}  // namespace
