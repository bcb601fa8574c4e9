/*
 * Checks the conversions between a packed 32-bit colour word, 16-bit RGB channels and 16-bit HSV
 * channels. Fixed tables give exact results for chosen colours, and a pseudo-random round trip
 * bounds the loss for the rest. Alpha takes no part in the colour arithmetic and has to come
 * through it unchanged. Four-value constructors and initialisers put alpha first, whereas channel
 * indices put it last.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "KxColor.h"
#include "KxHsvColor.h"
#include "KxRgbColor.h"

namespace {

TEST(KxRgbColor, WordWidensEachByteAndNarrowsBack) {
  const uint32_t word = 0x80FF4020;  // alpha 128, blue 255, green 64, red 32
  KxRgbColor c(word);
  // Multiplying by 257 repeats the byte in both halves, so 128 becomes 0x8080 and 255 becomes the
  // full 65535. Taking the high byte then restores the word exactly.
  EXPECT_EQ(c.GetChannelA(), 128 * 257);
  EXPECT_EQ(c.GetChannelR(), 32 * 257);
  EXPECT_EQ(c.GetChannelG(), 64 * 257);
  EXPECT_EQ(c.GetChannelB(), 255 * 257);
  EXPECT_EQ(static_cast<uint32_t>(c), word);

  KxRgbColor fromColor;
  fromColor = KxColor(word);
  EXPECT_EQ(fromColor, c);
}

TEST(KxColor, TakesTheHighByteOfEach16BitChannel) {
  // The channels are 0xFFFF, 0x1234, 0xABCD and 0x00FF. Only high bytes survive, so blue drops to
  // 0 although it was not zero.
  KxColor c(tagQZRGBCOLOR16{0xFFFF, 18 * 256 + 52, 171 * 256 + 205, 255});
  EXPECT_EQ(c.GetChannelR(), 18);
  EXPECT_EQ(c.GetChannelG(), 171);
  EXPECT_EQ(c.GetChannelB(), 0);
  EXPECT_EQ(c.GetChannelA(), 255);
  EXPECT_EQ(c.GetColor(), 0xFF00AB12u);
}

TEST(Colors, ChannelIndicesAndOutOfRangeIndex) {
  KxRgbColor rgb(1, 2, 3, 4);  // A, R, G, B
  EXPECT_EQ(rgb.GetChannel(0), 2);
  EXPECT_EQ(rgb.GetChannel(1), 3);
  EXPECT_EQ(rgb.GetChannel(2), 4);
  EXPECT_EQ(rgb.GetChannel(3), 1);
  // Reading an index outside 0 to 3 gives 0, and writing to one changes nothing.
  EXPECT_EQ(rgb.GetChannel(4), 0);
  EXPECT_EQ(rgb.GetChannel(-1), 0);
  rgb.SetChannel(4, 99);
  rgb.SetChannel(-1, 99);
  EXPECT_EQ(rgb, KxRgbColor(1, 2, 3, 4));
  rgb.SetChannel(2, 40);
  EXPECT_EQ(rgb.GetChannelB(), 40);

  KxHsvColor hsv;
  // SetColor stores the values as HSV without converting, unlike the four-value constructor.
  hsv.SetColor(1, 2, 3, 4);  // A, H, S, V as they are
  EXPECT_EQ(hsv.GetChannel(0), 2);
  EXPECT_EQ(hsv.GetChannel(3), 1);
  EXPECT_EQ(hsv.GetChannel(4), 0);
  hsv.SetChannel(4, 9);
  EXPECT_EQ(hsv.GetChannelV(), 4);

  KxColor word(0x11223344);
  EXPECT_EQ(word.GetChannel(0), 0x44);
  EXPECT_EQ(word.GetChannel(3), 0x11);
  EXPECT_EQ(word.GetChannel(4), 0);
  word.SetChannel(4, 0xFF);
  EXPECT_EQ(word.GetColor(), 0x11223344u);
  word.SetChannel(1, 0xAB);
  word.SetChannelA(0x00);
  // Index 1 is the second-lowest byte, so 0x33 became 0xAB; clearing alpha removed the 0x11.
  EXPECT_EQ(word.GetColor(), 0x0022AB44u);
}

// Hue spreads 360 degrees over 0 to 65535 and truncates: magenta gives 300 / 360 * 65535 =
// 54612.5, stored as 54612. Greys have no hue or saturation, and both are stored as 0.
TEST(KxHsvColor, FromRgb) {
  struct Case {
    tagQZRGBCOLOR16 rgb;
    uint16_t h, s, v;
  } cases[] = {
      {{7, 65535, 0, 0}, 0, 65535, 65535},       // red
      {{7, 0, 65535, 0}, 21845, 65535, 65535},   // green, 120 degrees
      {{7, 0, 0, 65535}, 43690, 65535, 65535},   // blue, 240 degrees
      {{7, 0x8080, 0x8080, 0x8080}, 0, 0, 0x8080},
      {{7, 0, 0, 0}, 0, 0, 0},
      {{7, 65535, 0, 65535}, 54612, 65535, 65535},  // magenta, 300 degrees
      {{7, 65535, 32768, 0}, 5461, 65535, 65535},   // orange, about 30 degrees
  };
  for (const Case& c : cases) {
    KxHsvColor hsv(c.rgb);
    EXPECT_EQ(hsv.H, c.h) << c.rgb.R << "," << c.rgb.G << "," << c.rgb.B;
    EXPECT_EQ(hsv.S, c.s);
    EXPECT_EQ(hsv.V, c.v);
    EXPECT_EQ(hsv.A, 7);
  }
  // The four-value constructor takes RGB values, not HSV.
  KxHsvColor green(9, 0, 65535, 0);
  EXPECT_EQ(green.H, 21845);
  EXPECT_EQ(green.A, 9);
}

// Blue in the 359-degree row is the remaining sixtieth of the last 60-degree sector: 65535 / 60 =
// 1092 after truncation. Without the limit, a hue of 65535 would come out as pure red.
TEST(KxRgbColor, FromHsv) {
  struct Case {
    tagQZHSVCOLOR16 hsv;
    uint16_t r, g, b;
  } cases[] = {
      {{5, 0, 0, 65535}, 65535, 65535, 65535},    // white
      {{5, 0, 65535, 65535}, 65535, 0, 0},        // red
      {{5, 21845, 65535, 65535}, 0, 65535, 0},    // green
      {{5, 43690, 65535, 65535}, 0, 0, 65535},    // blue
      {{5, 65535, 65535, 65535}, 65535, 0, 1092}, // 360 degrees is held at 359
      {{5, 0, 0, 0}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    KxRgbColor rgb(c.hsv);
    EXPECT_EQ(rgb.R, c.r) << c.hsv.H;
    EXPECT_EQ(rgb.G, c.g) << c.hsv.H;
    EXPECT_EQ(rgb.B, c.b) << c.hsv.H;
    EXPECT_EQ(rgb.A, 5);
  }
  KxColor word(tagQZHSVCOLOR16{0x80FF, 21845, 65535, 65535});
  EXPECT_EQ(word.GetColor(), 0x8000FF00u);
}

// Truncation costs at most a step or two in the largest channel; the hue's
// 16-bit quantisation (1/182 degree) moves the middle channel by up to about six.
TEST(KxHsvColor, RoundTripStaysClose) {
  // A fixed seed makes each run test the same 2000 colours; the unsigned multiplication wraps by
  // definition.
  uint32_t seed = 12345;
  for (int i = 0; i < 2000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const tagQZRGBCOLOR16 rgb{uint16_t(seed), uint16_t(seed >> 16), uint16_t(seed >> 5),
                              uint16_t(seed >> 11)};
    // The cast converts back to RGB first, so KxRgbColor is built from RGB channels.
    const KxRgbColor back(static_cast<tagQZRGBCOLOR16>(KxHsvColor(rgb)));
    EXPECT_EQ(back.A, rgb.A);
    EXPECT_NEAR(back.R, rgb.R, 7);
    EXPECT_NEAR(back.G, rgb.G, 7);
    EXPECT_NEAR(back.B, rgb.B, 7);
    // The largest channel is what V holds, so it does not suffer from the rounding of the hue and
    // gets a tighter limit than the single channels.
    const int maxIn = std::max({rgb.R, rgb.G, rgb.B});
    const int maxOut = std::max({back.R, back.G, back.B});
    EXPECT_NEAR(maxOut, maxIn, 2);
  }
  EXPECT_EQ(static_cast<uint32_t>(KxHsvColor(0x80FF4020u)) & 0xFF000000u, 0x80000000u);
}

}  // namespace
