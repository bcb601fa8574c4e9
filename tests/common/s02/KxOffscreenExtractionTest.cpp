/*
 * Checks the images derived from one source: masks of the pixels that do or do not match a colour,
 * a repainted copy of the matching pixels, and a mask of what is not transparent or not white. The
 * source must be locked before the call. The result is a new, unlocked image that the caller owns,
 * or null, so Own takes the pointer and a fresh lock is needed before its pixels are read.
 */
#include <memory>

#include <gtest/gtest.h>

#include "KxOffscreen.h"
#include "KxOffscreenLock.h"
#include "KxOffscreenTestSupport.h"
#include "KxRecords.h"

namespace {

std::unique_ptr<KxOffscreen> Own(KxOffscreen* p) { return std::unique_ptr<KxOffscreen>(p); }

// Number of black pixels of a 1-bit image.
int Black(KxOffscreen* img) {
  KxStLockOff lock(img);
  int n = 0;
  for (int y = 0; y < img->GetHeight(); ++y)
    for (int x = 0; x < img->GetWidth(); ++x) n += img->Get1BitPixel(x, y);
  return n;
}

TEST(KxOffscreenExtraction, MasksOfOneColour) {
  LockedImage src(3, 2, 24);
  src->Set24BitPixel(0x0000FF, 1, 1);
  // Alpha comes first, and a 16-bit channel of 0xFF00 matches an 8-bit 255.
  tagQZRGBCOLOR16 red{0xFFFF, 0xFF00, 0, 0};
  auto mask = Own(src->ExtractionColorMask(&red));
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->GetBitCount(), 1);
  EXPECT_EQ(mask->GetLockCount(), 0);
  EXPECT_EQ(Black(mask.get()), 1);
  {
    KxStLockOff lock(mask.get());
    EXPECT_EQ(mask->Get1BitPixel(1, 1), 1);
  }
  tagQZRGBCOLOR16 clearRed{0, 0xFF00, 0, 0};  // alpha 0 never matches a 24-bit pixel
  EXPECT_EQ(Black(Own(src->ExtractionColorMask(&clearRed)).get()), 0);

  auto inverse = Own(src->ExtractionColorMaskEx(&red));
  EXPECT_EQ(Black(inverse.get()), 5);
  EXPECT_EQ(Black(Own(src->ExtractionColorMaskEx(&clearRed)).get()), 6);  // nothing matches: all black
}

TEST(KxOffscreenExtraction, ExtractionRepaintsOnWhite) {
  LockedImage src(2, 1, 24);
  src->Set24BitPixel(0x0000FF, 0, 0);
  tagQZRGBCOLOR16 red{0xFFFF, 0xFF00, 0, 0}, blue{0xFFFF, 0, 0, 0xFF00};
  auto out = Own(src->ExtractionColor(&red, &blue));
  // Declared after the image, so the lock is released before the image is deleted.
  KxStLockOff lock(out.get());
  EXPECT_EQ(out->GetBitCount(), 24);
  EXPECT_EQ(out->Get24BitPixel(0, 0), 0xFF0000u);
  EXPECT_EQ(out->Get24BitPixel(1, 0), 0xFFFFFFu);

  LockedImage grey(2, 1, 8, 0x000000);
  tagQZRGBCOLOR16 black{0xFFFF, 0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  auto g = Own(grey->ExtractionColor(&black, &white));
  KxStLockOff lock2(g.get());
  // Both pixels matched black and took the white replacement, which is density 0.
  EXPECT_EQ(g->Get8BitPixel(0, 0), 0);
  EXPECT_EQ(g->Get8BitPixel(1, 0), 0);
}

TEST(KxOffscreenExtraction, CreateMaskByAlphaOrWhite) {
  LockedImage argb(3, 1, 32, 0x00000000);
  EXPECT_EQ(Black(Own(argb->CreateMask()).get()), 0);
  // Alpha decides on 32 bits: white with alpha 1 still counts as drawn.
  argb->Set32BitPixel(0x01FFFFFF, 2, 0);
  EXPECT_EQ(Black(Own(argb->CreateMask()).get()), 1);

  LockedImage rgb(3, 1, 24);
  rgb->Set24BitPixel(0xFFFFFE, 0, 0);  // (254, 255, 255) is not white
  EXPECT_EQ(Black(Own(rgb->CreateMask()).get()), 1);
}

TEST(KxOffscreenExtraction, UnlockedOrEmptySourceGivesNull) {
  KxOffscreen img;
  tagQZRGBCOLOR16 c{0xFFFF, 0, 0, 0};
  EXPECT_EQ(img.CreateMask(), nullptr);
  img.Create(2, 2, 24, 0, 1);
  // The image now has pixels but no lock, and that gives null as well.
  EXPECT_EQ(img.CreateMask(), nullptr);
  EXPECT_EQ(img.ExtractionColor(&c, &c), nullptr);
  EXPECT_EQ(img.ExtractionColorMask(&c), nullptr);
  EXPECT_EQ(img.ExtractionColorMaskEx(&c), nullptr);
}

}  // namespace
