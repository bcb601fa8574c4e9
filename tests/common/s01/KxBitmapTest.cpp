// Off-screen bitmaps and the pixel cursor of the common library.
#include <gtest/gtest.h>

#include "KxBitmap.h"
#include "KxBitmapCursor.h"
#include "KxGdi.h"
#include "KxException.h"
#include "KxRect.h"

namespace {

TEST(KxBitmap, SectionLayoutAndLocking) {
  KxBitmap bm;
  bm.Create(nullptr, 3, 2, 24, 1);
  ASSERT_TRUE(bm.IsValid());
  // Three 3-byte pixels make 9 bytes, and a DIB row is padded to a multiple of four, so the row
  // takes 12.
  EXPECT_EQ(bm.GetRowBytes(), 12u);
  EXPECT_EQ(bm.GetPixelSize(), 3);
  EXPECT_EQ(bm.GetBitCount(), 24);
  KxRect r;
  bm.GetSize(r);
  EXPECT_EQ(r.right, 3);
  EXPECT_EQ(r.bottom, 2);
  // The address exists only between Lock and Unlock; a pointer taken under the lock must not be
  // kept past it.
  EXPECT_EQ(bm.GetBaseAddress(), nullptr);
  bm.Lock();
  EXPECT_NE(bm.GetBaseAddress(), nullptr);
  bm.Unlock();
  EXPECT_EQ(bm.GetBaseAddress(), nullptr);
  const BITMAPINFOHEADER& h = bm.GetBitmapInfo()->bmiHeader;
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biHeight, 2);  // bottom row first in memory
  EXPECT_EQ(h.biClrUsed, 0u);
}

TEST(KxBitmap, ColourTablesByDepth) {
  KxBitmap grey, mono, sixteen;
  grey.Create(nullptr, 10, 10, 8, 1);
  const RGBQUAD* t = grey.GetBitmapInfo()->bmiColors;
  EXPECT_EQ(grey.GetBitmapInfo()->bmiHeader.biClrUsed, 256u);
  EXPECT_EQ(t[0].rgbRed, 255);
  EXPECT_EQ(t[0].rgbBlue, 255);
  EXPECT_EQ(t[255].rgbGreen, 0);
  // The grey table runs downward, entry i holding 255 - i, so entry 100 is 155.
  EXPECT_EQ(t[100].rgbRed, 155);
  mono.Create(nullptr, 9, 1, 1, 1);
  // The 1-bit table runs the other way from the 8-bit and 4-bit ones: 0 is black and 1 is white.
  EXPECT_EQ(mono.GetBitmapInfo()->bmiColors[0].rgbRed, 0);
  EXPECT_EQ(mono.GetBitmapInfo()->bmiColors[1].rgbRed, 255);
  EXPECT_EQ(mono.GetRowBytes(), 4u);
  sixteen.Create(nullptr, 4, 4, 4, 1);
  EXPECT_EQ(sixteen.GetBitmapInfo()->bmiHeader.biClrUsed, 16u);
  EXPECT_EQ(sixteen.GetBitmapInfo()->bmiColors[15].rgbRed, 0);
  // Drawing a white pixel into the grey section writes index 0.
  KxGdi* gdi = grey.GetGDI(nullptr);
  ASSERT_NE(gdi, nullptr);
  // Row 9 is the bottom of ten rows and so comes first in memory, which puts these two pixels at
  // byte offsets 0 and 1.
  gdi->SetPixel(0, 9, RGB(255, 255, 255));
  gdi->SetPixel(1, 9, RGB(0, 0, 0));
  grey.ReleaseGDI(gdi);
  grey.Lock();
  EXPECT_EQ(grey.GetBaseAddress()[0], 0);
  EXPECT_EQ(grey.GetBaseAddress()[1], 255);
  grey.Unlock();
}

TEST(KxBitmap, LockIsIgnoredWhileASurfaceIsOut) {
  KxBitmap bm;
  bm.Create(nullptr, 8, 8, 32, 1);
  KxGdi* gdi = bm.GetGDI(nullptr);
  ASSERT_NE(gdi, nullptr);
  EXPECT_EQ(bm.GetGDI(nullptr), nullptr);  // one surface at a time
  bm.Lock();
  EXPECT_EQ(bm.GetBaseAddress(), nullptr);
  gdi->RectFill(RECT{0, 0, 7, 7}, RGB(255, 0, 0));
  // The ignored Lock is not remembered: after the release the address is still null until Lock is
  // called again.
  bm.ReleaseGDI(gdi);
  EXPECT_EQ(bm.GetBaseAddress(), nullptr);
  bm.Lock();
  ASSERT_NE(bm.GetBaseAddress(), nullptr);
  EXPECT_EQ(bm.GetBaseAddress()[2], 255);  // red byte of the first pixel in memory
  bm.Unlock();
  bm.ReleaseGDI(nullptr);
}

TEST(KxBitmap, DeviceBitmapHasNoPixelAddress) {
  KxBitmap bm;
  // A last argument of 0 gives a device bitmap: it has a size and can be drawn on, but has no info
  // header, and Lock yields no address.
  bm.Create(nullptr, 5, 4, 8, 0);
  ASSERT_TRUE(bm.IsValid());
  EXPECT_EQ(bm.GetWidth(), 5);
  EXPECT_EQ(bm.GetBitmapInfo(), nullptr);
  bm.Lock();
  EXPECT_EQ(bm.GetBaseAddress(), nullptr);
  KxGdi* gdi = bm.GetGDI(nullptr);
  ASSERT_NE(gdi, nullptr);
  gdi->SetPixel(1, 1, RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(*gdi, 1, 1), RGB(1, 2, 3));
  bm.ReleaseGDI(gdi);
  // A zero width throws, and the earlier 5 x 4 bitmap is gone afterwards rather than kept.
  EXPECT_THROW(bm.Create(nullptr, 0, 4, 24, 0), KxException);
  EXPECT_FALSE(bm.IsValid());
}

TEST(KxBitmap, CopiesAttachWithoutOwning) {
  // Kept outside the scopes so that the handle can still be queried after its owner is destroyed.
  HBITMAP handle;
  {
    KxBitmap owner;
    owner.Create(nullptr, 4, 4, 24, 1);
    handle = owner;
    {
      KxBitmap copy(owner);
      EXPECT_EQ((HBITMAP)copy, handle);
      EXPECT_EQ(copy.GetBitmapInfo(), nullptr);
    }
    EXPECT_EQ(GetObjectType(handle), (DWORD)OBJ_BITMAP);  // the copy left it intact
  }
  EXPECT_EQ(GetObjectType(handle), 0u);  // the owner deleted it
  KxBitmap empty;
  EXPECT_EQ(empty.GetWidth(), 0);
  EXPECT_EQ(empty.GetRowBytes(), 0u);
  EXPECT_EQ(empty.GetGDI(nullptr), nullptr);
}

TEST(KxBitmapCursor, AddressesFollowTheBottomUpLayout) {
  KxBitmap bm;
  bm.Create(nullptr, 4, 2, 24, 1);
  bm.Lock();
  uint8_t* base = bm.GetBaseAddress();
  ASSERT_NE(base, nullptr);
  // A row is 4 * 3 = 12 bytes with no padding, so pixel (1, 0) lies at 12 + 3 = 15, and one row
  // down at 15 - 12 = 3.
  KxBitmapCursor c(&bm, 1, 0);
  EXPECT_EQ(c.GetPixelAddress() - base, 15);  // top row is second in memory
  c.NextCursorY();
  EXPECT_EQ(c.GetPixelAddress() - base, 3);
  KxBitmapCursor a(&bm, 0, 0), b(&bm, 1, 1);
  a.OffsetCursor(1, 1);
  EXPECT_EQ(a.GetPixelAddress(), b.GetPixelAddress());
  EXPECT_EQ(a.GetX(), 1);
  EXPECT_TRUE(a.CursorInBitmap());
  // The columns are 0 to 3, so x = 4 is the first position outside.
  a.MoveCursorX(4);
  EXPECT_FALSE(a.CursorInBitmap());
  a.ResetCursor();
  EXPECT_EQ(a.GetPixelAddress() - base, 12);
  a.NextCursorX();
  a.ResetCursorX();
  EXPECT_EQ(a.GetPixelAddress() - base, 12);
  // Blue, green, red in memory give red in the low byte of the colour word.
  base[12] = 0x10, base[13] = 0x20, base[14] = 0x30;
  EXPECT_EQ(a.GetBitPixel(), 0x00102030u);
  a.SetBitPixel(0x00AABBCCu);
  EXPECT_EQ(base[12], 0xAA);
  EXPECT_EQ(base[14], 0xCC);
  EXPECT_EQ(a.GetRReference(), 0xCC);
  bm.Unlock();
}

TEST(KxBitmapCursor, RgbReferencesSkipIndexedDepthsAndUnlockedBitmaps) {
  KxBitmap grey;
  grey.Create(nullptr, 2, 2, 8, 1);
  grey.Lock();
  KxBitmapCursor c(&grey, 0, 0);
  uint8_t marker = 0;
  uint8_t *r = &marker, *g = &marker, *b = &marker;
  // An 8-bit pixel is a table index with no colour bytes to refer to, so the three pointers keep
  // what the caller put in.
  c.GetRGBReference(r, g, b);
  EXPECT_EQ(r, &marker);
  grey.Unlock();
  // Without a lock the cursor addresses nothing.
  KxBitmapCursor none(&grey, 1, 1);
  EXPECT_EQ(none.GetPixelAddress(), nullptr);
  // Moving must not turn the null address into a row offset, or the read below would use a bad
  // pointer instead of giving 0.
  none.NextCursorY();
  EXPECT_EQ(none.GetPixelAddress(), nullptr);
  EXPECT_EQ(none.GetBitPixel(), 0u);
}

}  // namespace
