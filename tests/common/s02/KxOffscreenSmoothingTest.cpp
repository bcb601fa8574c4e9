/*
 * Checks the edge smoothing of 32-bit images, first through its helpers and then as a whole.
 * FindBorder decides whether two colours form an edge, ReadyLineData groups a line of pixels into
 * runs of one colour, and CalcRGBValue mixes two colours by weight. The DoSmoothing tests compare
 * the image bytes before and after the call: a staircase must gain intermediate values, while a
 * flat image or refused input must come back unchanged.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "KxOffscreen.h"
#include "KxOffscreenLock.h"
#include "KxOffscreenTestSupport.h"

namespace {

class Probe : public KxOffscreen {
 public:
  using KxOffscreen::CalcRGBValue;
  using KxOffscreen::FindBorder;
  using KxOffscreen::ReadyLineData;
};

TEST(KxOffscreenSmoothing, BorderTests) {
  tagQZRGBCOLOR a{255, 10, 10, 10}, b{255, 40, 30, 10};
  // The channels differ by 30, 20 and 0, which counts as a border at limit 42 and not at 64.
  EXPECT_EQ(Probe::FindBorder(&a, &b, 42), 1);
  EXPECT_EQ(Probe::FindBorder(&a, &b, 64), 0);
  EXPECT_EQ(Probe::FindBorder(&a, &a, 0), 0);
  tagQZRGBCOLOR clearBlack{0, 0, 0, 0}, white{255, 255, 255, 255};
  // Laid over white the clear black is white: only the alpha difference counts.
  EXPECT_EQ(Probe::FindBorder(&clearBlack, &white, 1000), 1);
  tagQZRGBCOLOR almostClear{60, 0, 0, 0};  // alpha difference 195
  EXPECT_EQ(Probe::FindBorder(&almostClear, &white, 1000), 0);

  tagQZRGBCOLOR black{255, 0, 0, 0};
  // The last argument is the total weight: black gets 0.25 - 0.03125 = 0.21875, and 255 x 0.03125
  // = 7.97 is cut to 7, not rounded.
  tagQZRGBCOLOR r = Probe::CalcRGBValue(&black, &white, 0.03125, 0.25);
  EXPECT_EQ(r.R, 7);  // 0.21875 x 0 + 0.03125 x 255
  tagQZRGBCOLOR zeroAlpha{0, 0, 0, 0};
  EXPECT_EQ(Probe::CalcRGBValue(&zeroAlpha, &zeroAlpha, 0.5, 1).A, 1);
}

TEST(KxOffscreenSmoothing, LineSegments) {
  Probe img;
  img.Create(4, 1, 32, 0xFF0000FF, 1);  // red
  KxStLockOff lock(&img);
  img.Set32BitPixel(0xFFFF0000, 2, 0);  // blue
  img.Set32BitPixel(0xFFFF0000, 3, 0);
  // A line of 4 pixels can hold up to 4 runs, with three slots for each. The arrays start
  // uninitialised, so the checks may read just the slots this call fills.
  Probe::_LData seg[4 * 3];
  int32_t pos[4 * 3];
  img.ReadyLineData(seg, pos, 0, 0, 1, 0, 4);
  EXPECT_EQ(seg[0 * 3 + 1].start, 0);
  EXPECT_EQ(seg[0 * 3 + 1].end, 2);
  EXPECT_EQ(seg[1 * 3 + 1].start, 2);
  EXPECT_EQ(seg[1 * 3 + 1].end, 4);
  EXPECT_EQ(seg[1 * 3 + 1].color.B, 255);
  const int expected[4] = {0, 0, 1, 1};
  for (int p = 0; p < 4; ++p) EXPECT_EQ(pos[p * 3 + 1], expected[p]) << p;
}

std::vector<uint8_t> Bytes(KxOffscreen& img) {
  KxStLockOff lock(&img);
  return std::vector<uint8_t>(img.GetBaseAddress(), img.GetBaseAddress() + img.GetBufferSize());
}

TEST(KxOffscreenSmoothing, StaircaseIsBlendedFlatImageIsNot) {
  // Black below a staircase edge that climbs four pixels a step on white.
  KxOffscreen img;
  img.Create(16, 8, 32, 0xFFFFFFFF, 1);
  img.Lock();
  // The black starts at row 6 - x / 4 in whole-number division: row 6 for x = 0 to 3, up to row 3
  // for x = 12 to 15.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      if (y >= 4 - x / 4 + 2) img.Set32BitPixel(0xFF000000, x, y);
  img.Unlock();
  const std::vector<uint8_t> before = Bytes(img);
  img.Lock();  // the caller's lock stays after the call
  img.DoSmoothing(nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(img.GetLockCount(), 1);
  img.Unlock();
  const std::vector<uint8_t> after = Bytes(img);
  int changed = 0, grey = 0;
  for (size_t i = 0; i < after.size(); i += 4) {
    if (std::memcmp(&after[i], &before[i], 4) != 0) ++changed;
    if (after[i + 1] != 0 && after[i + 1] != 255) ++grey;  // a red between black and white
  }
  EXPECT_GT(changed, 0);
  EXPECT_GT(grey, 0);
  // Pixels far from the edge keep their colour.
  KxStLockOff lock(&img);
  EXPECT_EQ(img.Get32BitPixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(img.Get32BitPixel(15, 7), 0xFF000000u);

  KxOffscreen flat;
  flat.Create(6, 5, 32, 0xFF336699, 1);
  const std::vector<uint8_t> flatBefore = Bytes(flat);
  RECT edge{0, 0, 6, 5};  // widened by one pixel, but never beyond the image
  flat.DoSmoothing(&edge, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(Bytes(flat), flatBefore);
}

TEST(KxOffscreenSmoothing, RefusesOtherDepthsAndMismatchedWorkImages) {
  KxOffscreen rgb;
  rgb.Create(8, 8, 24, 0xFFFFFF, 1);
  rgb.Lock();
  // The slanted edge gives smoothing something to blend, so unchanged bytes show that the depth
  // was refused.
  for (int y = 4; y < 8; ++y)
    for (int x = y - 4; x < 8; ++x) rgb.Set24BitPixel(0, x, y);
  rgb.Unlock();
  const std::vector<uint8_t> before = Bytes(rgb);
  rgb.DoSmoothing(nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(Bytes(rgb), before);

  KxOffscreen img, small;
  img.Create(8, 8, 32, 0xFFFFFFFF, 1);
  img.Lock();
  for (int y = 4; y < 8; ++y)
    for (int x = y - 4; x < 8; ++x) img.Set32BitPixel(0xFF000000, x, y);
  img.Unlock();
  small.Create(4, 4, 32, 0x00FFFFFF, 1);
  const std::vector<uint8_t> imgBefore = Bytes(img);
  // A single work image of 4 x 4 against 8 x 8 stops the whole call.
  img.DoSmoothing(nullptr, &small, nullptr, nullptr, nullptr);
  EXPECT_EQ(Bytes(img), imgBefore);
}

}  // namespace
