// The utility library's image blocks under the single-block image: creation
// limits and drawing onto a device context.
#include <gtest/gtest.h>

#include "KxOffscreen.h"
#include "KxOffscreenTestSupport.h"
#include "qzw/qzImage.h"
#include "win32/gdi.h"

namespace {

TEST(KxOffscreenImageBlock, CreateRejectsBadSizesAndAdoptsForeignHandles) {
  int err = 0;
  EXPECT_EQ(qzImageCreate(0, 5, 8, &err), nullptr);
  EXPECT_EQ(err, 87);
  EXPECT_EQ(qzImageCreate(5, 5, 4, &err), nullptr);
  // One row alone would take 0x7FFFFFFF x 4 = 8589934588 bytes, so the size check cannot be done
  // in 32-bit arithmetic.
  EXPECT_EQ(qzImageCreate(0x7FFFFFFF, 0x7FFFFFFF, 32, &err), nullptr);  // beyond 4 GiB
  EXPECT_EQ(err, 87);

  QZHANDLE h = qzImageCreate(9, 4, 24, &err);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(qzImageGetWidthDirect(h), 9);
  EXPECT_EQ(qzImageGetBitCountDirect(h), 24);
  QZIMAGELOCK lock;
  ASSERT_NE(qzImageLock(h, &lock), 0);
  // 9 pixels of 3 bytes are 27, rounded up to a multiple of 4.
  EXPECT_EQ(lock.rowBytes, 28);
  EXPECT_EQ(lock.header->height, 4);
  lock.bits[0] = 0x11;  // red of pixel (0, 0)
  qzImageUnlock(&lock);

  KxOffscreen img;
  img.SetQZImage(h);  // owned from now on
  EXPECT_EQ(static_cast<QZHANDLE>(img), h);
  EXPECT_EQ(img.GetRowBytes(), 28);
  EXPECT_EQ(img.GetOffsetByteBlue(), 2);
  img.Lock();
  // Reading 0x11 also needs green and blue to be 0, so a new block has to start out zeroed.
  EXPECT_EQ(img.Get24BitPixel(0, 0), 0x11u);
  img.Unlock();
}

TEST(KxOffscreenImageBlock, DrawsOntoAContext) {
  HDC screen = pkCreateScreenDC();
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made from the screen context because a fresh memory context holds a monochrome
  // bitmap and would give another one.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
  HGDIOBJ old = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, 8, 8, WHITENESS);

  for (int depth : {1, 8, 24, 32}) {
    SCOPED_TRACE(depth);
    LockedImage img(2, 2, depth);
    // Pixel (1, 0) lands on x = 2 + 1 * 2 = 4 to 5 and y = 2 to 3. The source size of 0 by 0 below
    // draws the whole image.
    img->Set24BitPixel(0x000000, 1, 0);
    // Doubled: each source pixel covers 2 x 2 device pixels.
    EXPECT_GT(qzImageDraw(dc, 2, 2, 4, 4, img.img, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 4, 2), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 5, 3), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 4, 4), RGB(255, 255, 255));
  }
  LockedImage red(2, 2, 24, 0x0000FF);
  qzImageDraw(dc, 0, 0, 2, 2, red.img, 0, 0, 2, 2, 0);
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(qzImageDraw(dc, 0, 0, 2, 2, nullptr, 0, 0, 0, 0, 0), 0);

  // A bitmap cannot be deleted while it is selected, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DeleteDC(screen);
}

}  // namespace
