/*
 * Checks how KxOffscreen resizes, rotates and mirrors pictures, using images small enough for each
 * expected pixel to be worked out by hand. A source gets a few marked pixels, the operation writes
 * into a second image or in place, and single pixels or whole images are then compared.
 * ChangeResolution, RotationImage and FlipImage draw into an image that already exists, while
 * CreateRotationImage builds its result, which has to be locked before it is read.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "KxOffscreen.h"
#include "KxOffscreenLock.h"
#include "KxOffscreenTestSupport.h"

namespace {

// Exposes the protected resampling helpers.
class Probe : public KxOffscreen {
 public:
  using KxOffscreen::CalcPixelValue;
  using KxOffscreen::ChangeResolutionLow;
};

// Repeats one byte in all three channels. The value must stay within 0-255, or it would carry into
// the next channel.
uint32_t Grey(uint32_t v) { return v * 0x010101u; }

// Compares through the 32-bit reading, so alpha counts where it is stored. Callers lock both
// images first.
bool SamePixels(KxOffscreen* a, KxOffscreen* b) {
  if (a->GetWidth() != b->GetWidth() || a->GetHeight() != b->GetHeight()) return false;
  for (int y = 0; y < a->GetHeight(); ++y)
    for (int x = 0; x < a->GetWidth(); ++x)
      if (a->Get32BitPixel(x, y) != b->Get32BitPixel(x, y)) return false;
  return true;
}

TEST(KxOffscreenResample, EqualSizesCopyAndHalving) {
  LockedImage src(4, 4, 24);
  src->Set24BitPixel(0x000000, 0, 0);  // one black pixel in the first 2 x 2 block
  src->Set24BitPixel(0x102030, 3, 3);
  LockedImage same(4, 4, 24, 0x000000);
  same->ChangeResolution(0, 0, 4, 4, src.get(), 0, 0, 4, 4, 2);
  EXPECT_TRUE(SamePixels(same.get(), src.get()));

  LockedImage half(2, 2, 24, 0x000000);
  half->ChangeResolution(0, 0, 2, 2, src.get(), 0, 0, 4, 4, 2);
  // The block holds one black and three white pixels: 765 / 4 = 191.25, and the fraction is
  // dropped.
  EXPECT_EQ(half->Get24BitPixel(0, 0), Grey(191));
  EXPECT_EQ(half->Get24BitPixel(1, 0), Grey(255));
  // Averages are taken per channel. For the lowest byte this is (48 + 765) / 4 = 203.
  EXPECT_EQ(half->Get24BitPixel(1, 1), uint32_t((0x10 + 765) / 4 << 16 | (0x20 + 765) / 4 << 8 | (0x30 + 765) / 4));

  // The same halving through the general area weights (destination not at the origin).
  LockedImage shifted(3, 3, 24, 0x000000);
  shifted->ChangeResolution(1, 1, 2, 2, src.get(), 0, 0, 4, 4, 2);
  EXPECT_EQ(shifted->Get24BitPixel(1, 1), Grey(191));
}

TEST(KxOffscreenResample, AreaWeightsAndLowerQualities) {
  // Probe makes the protected CalcPixelValue callable, so the weighting can be tested without a
  // whole resize.
  Probe src;
  src.Create(4, 1, 24, 0xFFFFFF, 1);
  KxStLockOff lock(&src);
  src.Set24BitPixel(0x000000, 0, 0);
  uint32_t out = 0;
  src.CalcPixelValue(0, 0, 0.5, 1.5, 0, 1, out);  // half of black, half of white
  EXPECT_EQ(out, Grey(128));                       // 127.5 rounds away from zero

  // The source row now reads 0, 100, 200, 255, and both lower qualities below work from it.
  src.Set24BitPixel(Grey(100), 1, 0);
  src.Set24BitPixel(Grey(200), 2, 0);
  LockedImage nearest(2, 1, 24);
  nearest->ChangeResolution(0, 0, 2, 1, &src, 0, 0, 4, 1, KxOffscreen::cnMostLowLevelRes);
  EXPECT_EQ(nearest->Get24BitPixel(0, 0), 0u);         // source column 0
  EXPECT_EQ(nearest->Get24BitPixel(1, 0), Grey(200));  // source column 2

  LockedImage low(2, 1, 24);
  low->ChangeResolution(0, 0, 2, 1, &src, 0, 0, 4, 1, KxOffscreen::cnLowLevelRes);
  EXPECT_EQ(low->Get24BitPixel(0, 0), Grey(100 / 3));  // pixels 0, 0 and 1: count 3
  // This sum is 655, and 655 / 3 gives 218.
  EXPECT_EQ(low->Get24BitPixel(1, 0), Grey((200 + 200 + 255) / 3));

  LockedImage outside(2, 1, 24);
  // Columns 2 to 5 are requested from a source of four. The call draws nothing instead of cutting
  // the area down, so the destination stays white.
  outside->ChangeResolution(0, 0, 2, 1, &src, 2, 0, 4, 1, 2);  // source area past the image
  EXPECT_EQ(outside->Get24BitPixel(0, 0), 0xFFFFFFu);
}

TEST(KxOffscreenRotate, UnsmoothedSizesAndIdentity) {
  LockedImage src(4, 2, 24);
  src->Set24BitPixel(0x0000FF, 0, 0);
  src->Set24BitPixel(0x00FF00, 3, 1);
  KxOffscreen turned;
  // A quarter turn swaps width and height, so 4 x 2 becomes 2 x 4. The result comes back unlocked
  // although the source was locked.
  turned.CreateRotationImage(src.img, 90, 0);
  EXPECT_EQ(turned.GetWidth(), 2);
  EXPECT_EQ(turned.GetHeight(), 4);
  EXPECT_EQ(turned.GetLockCount(), 0);
  KxOffscreen same;
  same.CreateRotationImage(src.img, 0, 0);
  KxStLockOff lock(&same);
  EXPECT_TRUE(SamePixels(&same, src.get()));
  // A quarter turn moves each red and green pixel to a corner, and keeps both.
  KxStLockOff lock2(&turned);
  int red = 0, green = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 2; ++x) {
      // Each comparison adds 0 or 1, so the totals reveal a marked pixel that was lost or taken
      // twice.
      red += turned.Get24BitPixel(x, y) == 0x0000FFu;
      green += turned.Get24BitPixel(x, y) == 0x00FF00u;
    }
  EXPECT_EQ(red, 1);
  EXPECT_EQ(green, 1);

  // A half turn reverses both axes, every pixel taken once.
  LockedImage ramp(5, 3, 8);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) ramp->Set8BitPixel(static_cast<uint8_t>(x * 10 + y), x, y);
  KxOffscreen half;
  half.CreateRotationImage(ramp.img, 180, 0);
  KxStLockOff lock3(&half);
  ASSERT_EQ(half.GetWidth(), 5);
  ASSERT_EQ(half.GetHeight(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(half.Get8BitPixel(x, y), ramp->Get8BitPixel(4 - x, 2 - y));
}

TEST(KxOffscreenRotate, BilinearIdentityAndSmoothRotation) {
  LockedImage src(5, 4, 24);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) src->Set24BitPixel(uint32_t(x * 40) | uint32_t(y * 60) << 8, x, y);
  LockedImage dst(5, 4, 24, 0x000000);
  // The last argument is the colour for places the source does not cover. Without a turn there are
  // none, so 0x123456 must not appear.
  dst->RotationImage(src.img, 0, 0, 0, 5, 4, 0x123456);
  EXPECT_TRUE(SamePixels(dst.get(), src.get()));
  // The call must balance its own locks and leave the one held by LockedImage.
  EXPECT_EQ(dst->GetLockCount(), 1);

  KxOffscreen smooth;
  smooth.CreateRotationImage(src.img, 0, 1);  // no turn: the size shrinks by one
  EXPECT_EQ(smooth.GetWidth(), 4);
  EXPECT_EQ(smooth.GetHeight(), 3);
  KxStLockOff lock(&smooth);
  EXPECT_EQ(smooth.Get24BitPixel(0, 0), 0x000000u);
  EXPECT_EQ(smooth.Get24BitPixel(3, 2), src->Get24BitPixel(3, 2));
}

TEST(KxOffscreenFlip, InPlaceAndFromSource) {
  LockedImage bits(10, 3, 1);
  bits->Set1BitPixel(1, 0, 0);
  bits->Set1BitPixel(1, 9, 0);
  bits->Set1BitPixel(1, 2, 0);
  // Argument 1 swaps the rows, so the marks at columns 0, 2 and 9 move from row 0 to row 2.
  bits->CreateFlipImage(1);
  EXPECT_EQ(bits->Get1BitPixel(9, 2), 1);  // the partly used byte moves too
  EXPECT_EQ(bits->Get1BitPixel(0, 2), 1);
  EXPECT_EQ(bits->Get1BitPixel(0, 0), 0);
  // Argument 0 mirrors the columns around the true width: x becomes 9 - x, so 2 moves to 7.
  // Reversing whole bytes alone would bring in the unused bits of the second byte.
  bits->CreateFlipImage(0);
  EXPECT_EQ(bits->Get1BitPixel(7, 2), 1);
  EXPECT_EQ(bits->Get1BitPixel(2, 2), 0);
  EXPECT_EQ(bits->Get1BitPixel(9, 2), 1);

  LockedImage rgb(3, 2, 32, 0x00000000);
  rgb->Set32BitPixel(0x80112233, 0, 0);
  rgb->CreateFlipImage(0);
  EXPECT_EQ(rgb->Get32BitPixel(2, 0), 0x80112233u);

  LockedImage src(3, 2, 24);
  src->Set24BitPixel(0x0000FF, 0, 1);
  KxOffscreen mirror;
  mirror.Create(3, 2, 24, 0xFFFFFF, 1);
  // The mirror image is not locked yet, so FlipImage has to lock it itself.
  mirror.FlipImage(src.img, 0, 0, 0, 3, 2);
  KxStLockOff lock(&mirror);
  EXPECT_EQ(mirror.Get24BitPixel(2, 1), 0x0000FFu);
  EXPECT_EQ(mirror.Get24BitPixel(0, 1), 0xFFFFFFu);
  LockedImage grey(3, 2, 8);
  grey->FlipImage(src.img, 0, 0, 0, 3, 2);  // only 24 and 32-bit destinations
  EXPECT_EQ(grey->Get8BitPixel(2, 1), 0);
  // The 5 x 5 area is cut to 3 x 2 before mirroring, so source row 1 lands on row 0. Mirroring
  // over five rows would have sent it to row 3, outside the image.
  mirror.FlipImage(src.img, 1, 0, 0, 5, 5);  // area past both images: only the inside moves
  EXPECT_EQ(mirror.Get24BitPixel(0, 0), 0x0000FFu);
}

}  // namespace
