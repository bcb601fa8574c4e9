/*
 * Checks how pixels move between images: clipped, shifted by bits, converted to another depth,
 * masked, keyed by colour, within one image and as raw words. A typical test paints a small
 * source, copies it onto a contrasting fill and reads pixels on both sides of the expected border.
 * Colours are written 0xBBGGRR, while 8-bit values are densities, so white reads 0 and black 255;
 * a 1-bit pixel is 1 for black. An image made without a fill colour starts white.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "KxOffscreen.h"
#include "KxOffscreenLock.h"
#include "KxOffscreenTestSupport.h"

namespace {

// A 24-bit image whose pixel (x, y) holds red x, green y (blue 7).
void Ramp(KxOffscreen* img) {
  for (int y = 0; y < img->GetHeight(); ++y)
    for (int x = 0; x < img->GetWidth(); ++x) img->Set24BitPixel(0x070000u | uint32_t(y) << 8 | uint32_t(x), x, y);
}

TEST(KxOffscreenCopy, ClipsToBothImages) {
  LockedImage dst(100, 100, 24), src(10, 10, 24);
  Ramp(src.get());
  dst->Copy(95, 0, 10, 10, src.get(), 0, 0, 0);
  EXPECT_EQ(dst->Get24BitPixel(99, 9), 0x070904u);  // source column 4
  EXPECT_EQ(dst->Get24BitPixel(94, 0), 0xFFFFFFu);
  EXPECT_EQ(dst->Get24BitPixel(95, 10), 0xFFFFFFu);

  LockedImage dst2(10, 10, 24);
  // A negative source x shifts the picture instead of being raised to 0: destination column d
  // takes source column d - 3, so columns 0 to 2 have no source pixel and stay white.
  dst2->Copy(0, 0, 10, 10, src.get(), -3, 0, 0);
  EXPECT_EQ(dst2->Get24BitPixel(2, 0), 0xFFFFFFu);
  EXPECT_EQ(dst2->Get24BitPixel(3, 0), 0x070000u);  // source column 0
  EXPECT_EQ(dst2->Get24BitPixel(9, 5), 0x070506u);  // source column 6

  KxOffscreen unlocked;
  unlocked.Create(10, 10, 24, 0, 1);
  dst2->Copy(0, 0, 10, 10, &unlocked, 0, 0, 0);  // unlocked source: nothing
  EXPECT_EQ(dst2->Get24BitPixel(2, 0), 0xFFFFFFu);
}

TEST(KxOffscreenCopy, OneBitAtAnyBitPositionMatchesPixelwiseCopy) {
  LockedImage src(64, 3, 1);
  // The pattern repeats every five columns, which does not divide 8, so a copy that is off by a
  // whole byte shows up as well as one off by a bit.
  for (int x = 0; x < 64; ++x)
    for (int y = 0; y < 3; ++y)
      if ((x * 7 + y * 3) % 5 < 2) src->Set1BitPixel(1, x, y);
  // The cases cover the ways a run can meet byte borders: 3 and 11 share bit position 3 and the
  // run ends inside that byte; 5 with width 3 ends exactly on a border; 3 to 42 has whole bytes
  // between two partial ones; 1 and 2 differ in bit position, so the bits must be shifted.
  struct Case {
    int dstX, srcX, width;
  } cases[] = {{3, 11, 2}, {3, 3, 40}, {0, 8, 33}, {5, 13, 3}, {1, 2, 50}, {8, 16, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dstX << " " << c.srcX << " " << c.width);
    LockedImage dst(64, 3, 1, 0x000000);  // black, so copied white shows
    dst->Copy(c.dstX, 0, c.width, 3, src.get(), c.srcX, 0, 0);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 64; ++x) {
        const bool inside = x >= c.dstX && x < c.dstX + c.width;
        const uint8_t expected = inside ? src->Get1BitPixel(x - c.dstX + c.srcX, y) : 1;
        ASSERT_EQ(dst->Get1BitPixel(x, y), expected) << x << "," << y;
      }
  }
}

TEST(KxOffscreenCopy, ConvertingAndSmallerValueModes) {
  LockedImage grey(2, 1, 8);
  grey->Set8BitPixel(100, 0, 0);
  LockedImage black(2, 1, 8, 0x000000);
  // Mode 1 keeps the smaller stored value. In 8-bit density that is the lighter one, min(100, 255)
  // = 100, while in 24-bit channels it is the darker.
  grey->Copy(0, 0, 1, 1, black.get(), 0, 0, 1);
  EXPECT_EQ(grey->Get8BitPixel(0, 0), 100);  // black onto grey keeps grey
  LockedImage white(2, 1, 8);
  LockedImage grey2(2, 1, 8);
  grey2->Set8BitPixel(100, 0, 0);
  white->Copy(0, 0, 1, 1, grey2.get(), 0, 0, 1);
  EXPECT_EQ(white->Get8BitPixel(0, 0), 0);

  LockedImage rgb(2, 1, 24);
  rgb->Set24BitPixel(0x102030, 0, 0);
  rgb->Set24BitPixel(0x805020, 1, 0);
  LockedImage rgb2(2, 1, 24, 0x304010);
  // The minimum is taken per channel, not per colour: 0x102030 over 0x304010 gives blue 0x10,
  // green 0x20 and red 0x10, a mix found in neither input.
  rgb2->Copy(0, 0, 2, 1, rgb.get(), 0, 0, 1);
  EXPECT_EQ(rgb2->Get24BitPixel(0, 0), 0x102010u);
  EXPECT_EQ(rgb2->Get24BitPixel(1, 0), 0x304010u);

  LockedImage bits(8, 1, 1, 0x000000);
  LockedImage mixed(8, 1, 24);
  mixed->Set24BitPixel(0, 2, 0);
  bits->Copy(0, 0, 8, 1, mixed.get(), 0, 0, 1);  // black stays only where both are black
  // The leftmost pixel is the top bit of its byte, so pixel 2 alone is 0x80 >> 2 = 0x20.
  EXPECT_EQ(bits->GetBaseAddress()[0], 0x20);

  LockedImage argb(1, 1, 32);
  argb->Copy(0, 0, 1, 1, rgb.get(), 0, 0, 0);
  EXPECT_EQ(argb->Get32BitPixel(0, 0), 0xFF102030u);
  LockedImage g8(1, 1, 8);
  g8->Copy(0, 0, 1, 1, rgb.get(), 1, 0, 0);
  EXPECT_EQ(g8->Get8BitPixel(0, 0), rgb->Get8BitPixel(1, 0));
}

TEST(KxOffscreenCopy, MaskAndColourKeys) {
  LockedImage src(4, 1, 24);
  src->Set24BitPixel(0x0000FF, 0, 0);
  src->Set24BitPixel(0x00FF00, 2, 0);
  LockedImage mask(4, 1, 1);
  mask->Set1BitPixel(1, 0, 0);
  mask->Set1BitPixel(1, 1, 0);
  LockedImage dst(4, 1, 32, 0x00000000);
  dst->CopyMask(0, 0, 4, 1, src.get(), 0, 0, mask.get(), 0, 0);
  EXPECT_EQ(dst->Get32BitPixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(dst->Get32BitPixel(1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(dst->Get32BitPixel(2, 0), 0u);  // mask clear: untouched
  LockedImage notMask(4, 1, 8, 0x000000);
  LockedImage dst2(4, 1, 24, 0x000000);
  dst2->CopyMask(0, 0, 4, 1, src.get(), 0, 0, notMask.get(), 0, 0);  // mask must be 1-bit
  EXPECT_EQ(dst2->Get24BitPixel(1, 0), 0u);

  LockedImage keyed(4, 1, 24, 0x000000);
  // CopyMaskColorEx leaves out the pixels equal to the key; CopyMaskColor below copies just those.
  keyed->CopyMaskColorEx(0, 0, 4, 1, src.get(), 0, 0, 0x00FFFFFF);
  EXPECT_EQ(keyed->Get24BitPixel(0, 0), 0x0000FFu);
  EXPECT_EQ(keyed->Get24BitPixel(1, 0), 0u);  // white left out
  EXPECT_EQ(keyed->Get24BitPixel(2, 0), 0x00FF00u);
  LockedImage none(4, 1, 24, 0x000000);
  none->CopyMaskColor(0, 0, 4, 1, src.get(), 0, 0, 0xFFFFFFFF);  // 24-bit readings have alpha 0
  EXPECT_EQ(none->Get24BitPixel(1, 0), 0u);
  none->CopyMaskColor(0, 0, 4, 1, src.get(), 0, 0, 0x00FFFFFF);
  EXPECT_EQ(none->Get24BitPixel(1, 0), 0xFFFFFFu);
  EXPECT_EQ(none->Get24BitPixel(0, 0), 0u);
}

TEST(KxOffscreenCopy, CopyExMovesInsideOneImageLikeFromACopy) {
  for (int depth : {8, 24, 32}) {
    SCOPED_TRACE(depth);
    LockedImage img(8, 6, depth);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) img->Set8BitPixel(static_cast<uint8_t>(x * 30 + y), x, y);
    KxOffscreen copy;
    copy = img.img;
    copy.Lock();
    LockedImage expected(8, 6, depth);
    expected->Copy(0, 0, 8, 6, img.get(), 0, 0, 0);
    expected->CopyEx(2, 2, 5, 4, &copy, 1, 1, 1, 1);
    // Source columns 1 to 5 and destination columns 2 to 6 overlap, as do the rows, so a plain
    // forward copy would read pixels it has already overwritten.
    img->CopyEx(2, 2, 5, 4, img.get(), 1, 1, 0, 0);
    ASSERT_EQ(std::memcmp(img->GetBaseAddress(), expected->GetBaseAddress(), size_t(img->GetBufferSize())), 0);
    copy.Unlock();
  }
}

TEST(KxOffscreenCopy, RawCopiesNeverLeaveTheImages) {
  LockedImage big(64, 8, 8, 0x000000), small(8, 4, 8);
  // An area far past the small destination: only the overlap is written.
  small->CopyEx(4, 2, 64, 8, big.get(), 0, 0, 1, 1);
  EXPECT_EQ(small->Get8BitPixel(3, 1), 0);
  EXPECT_EQ(small->Get8BitPixel(7, 3), 255);
  small->CopyAlign8Bit(-2, -2, 64, 64, big.get(), 0, 0);
  EXPECT_EQ(small->Get8BitPixel(0, 0), 255);
  LockedImage other(8, 4, 24);
  small->CopyEx(0, 0, 8, 4, other.get(), 0, 0, 1, 1);  // depths differ: nothing
  EXPECT_EQ(small->Get8BitPixel(0, 0), 255);
  small->CopyScamp(0, 0, 8, 4, big.get());  // row bytes differ: nothing
  EXPECT_EQ(small->Get8BitPixel(0, 0), 255);
}

TEST(KxOffscreenCopy, CopyScampWidensToWords) {
  LockedImage src(64, 2, 1, 0x000000), dst(64, 2, 1);
  // Whole 32-bit words are copied, so pixels 5 to 7 widen to 0 to 31 in the 1-bit image; in the
  // 8-bit image below a word is four pixels, and pixel 5 brings 4 to 7 along.
  dst->CopyScamp(5, 0, 3, 1, src.get());
  EXPECT_EQ(dst->Get1BitPixel(0, 0), 1);
  EXPECT_EQ(dst->Get1BitPixel(31, 0), 1);
  EXPECT_EQ(dst->Get1BitPixel(32, 0), 0);
  EXPECT_EQ(dst->Get1BitPixel(0, 1), 0);
  LockedImage s8(10, 1, 8, 0x000000), d8(10, 1, 8);
  d8->CopyScamp(5, 0, 1, 1, s8.get());
  EXPECT_EQ(d8->Get8BitPixel(3, 0), 0);
  EXPECT_EQ(d8->Get8BitPixel(4, 0), 255);
  EXPECT_EQ(d8->Get8BitPixel(7, 0), 255);
  EXPECT_EQ(d8->Get8BitPixel(8, 0), 0);
}

TEST(KxOffscreenCopy, ReverseAndExtent) {
  LockedImage bits(10, 2, 1);
  bits->Reverse();
  EXPECT_EQ(bits->GetBaseAddress()[0], 0xFF);
  // Ten pixels reach into a second byte; Reverse flips both bytes whole, and byte 2, already
  // padding of the row, is left alone.
  EXPECT_EQ(bits->GetBaseAddress()[1], 0xFF);
  EXPECT_EQ(bits->GetBaseAddress()[2], 0x00);
  LockedImage grey(3, 1, 8);
  grey->Set8BitPixel(55, 1, 0);
  grey->Reverse();
  EXPECT_EQ(grey->Get8BitPixel(1, 0), 200);
  LockedImage rgb(2, 1, 24, 0x123456);
  rgb->Reverse();
  EXPECT_EQ(rgb->Get24BitPixel(0, 0), 0x123456u);

  KxOffscreen img;
  img.Create(20, 10, 24, 0xFFFFFF, 1);
  RECT extent{-1, -1, -1, -1};
  EXPECT_EQ(img.GetExtentRect(extent), 0);
  EXPECT_EQ(extent.left, -1);
  img.Lock();
  img.Set24BitPixel(0x000000, 7, 3);
  EXPECT_EQ(img.GetExtentRect(extent), 1);
  EXPECT_EQ(extent.left, 7);
  EXPECT_EQ(extent.top, 3);
  EXPECT_EQ(extent.right, 8);
  EXPECT_EQ(extent.bottom, 4);
  EXPECT_EQ(img.GetLockCount(), 1);  // the caller's lock stays
  img.Unlock();
}

}  // namespace
