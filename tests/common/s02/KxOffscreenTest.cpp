/*
 * Exercises KxOffscreen, an image held in one block of memory: its life cycle, settings, size
 * arithmetic, pixel conversions, cursor and stream form. Pixel memory has an address only while
 * the image is locked, so the tests lock it, directly or through KxStLockOff or LockedImage,
 * before touching pixels. Colour words hold red in the lowest byte and alpha in the highest,
 * whereas 8-bit and 1-bit pixels store darkness, with 255 or 1 for black. In the stream tests
 * Stream turns an image into bytes, Load reads bytes into an image, and Pixels copies the block
 * for comparison.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "KxArchiveMem.h"
#include "KxOffscreen.h"
#include "KxOffscreenCursor.h"
#include "KxOffscreenLock.h"
#include "KxOffscreenTestSupport.h"
#include "KxRecords.h"
#include "kxErrorCodes.h"

namespace {

TEST(KxOffscreenLife, CreateFillsEveryDepthAndDestroyKeepsSettings) {
  struct Case {
    int depth;
    uint32_t color;
    uint32_t expected24;
  } cases[] = {{1, 0x000000, 0x000000}, {1, 0xFFFFFF, 0xFFFFFF}, {8, 0x808080, 0x808080},
               {24, 0x123456, 0x123456}, {32, 0x80123456, 0x123456}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    KxOffscreen img;
    // Set before Create and different from every fill colour in the table, so the later check can
    // tell that the fill did not leave its own colour behind.
    img.SetForeColor(0x00000011);
    img.Create(13, 5, c.depth, c.color, 1);
    // Rows are padded to four bytes: 13 pixels at 24 bits need 39 bytes and take 40, and at 1 bit
    // they need 2 and take 4.
    EXPECT_EQ(img.GetRowBytes(), KxOffscreen::CalcRowLineBufferSize(13, c.depth));
    EXPECT_EQ(img.GetPixelSize(), c.depth == 1 ? 1 : c.depth / 8);
    EXPECT_EQ(img.GetBaseAddress(), nullptr);  // unlocked after Create
    KxStLockOff lock(&img);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 13; ++x) ASSERT_EQ(img.Get24BitPixel(x, y), c.expected24) << x << "," << y;
    // Only this depth stores alpha, so 0x80 survives in the 32-bit reading although the 24-bit
    // reading above drops it.
    if (c.depth == 32) {
      EXPECT_EQ(img.Get32BitPixel(12, 4), c.color);
    }
    EXPECT_EQ(img.GetForeColor(), 0x00000011u);  // restored after the fill
    // Released by hand because Destroy follows; the guard's destructor then has nothing left to
    // release.
    lock.Unlock();
    img.Destroy();
    EXPECT_FALSE(img.IsValid());
    EXPECT_EQ(img.GetWidth(), 0);
    EXPECT_EQ(img.GetForeColor(), 0x00000011u);
  }
}

// The offsets give the byte order within a pixel: alpha, red, green, blue at 32 bits, and red,
// green, blue at 24 bits.
TEST(KxOffscreenLife, ChannelOffsetsAndBadDepth) {
  KxOffscreen img;
  img.Create(2, 2, 32, 0, 0);
  EXPECT_EQ(img.GetOffsetByteAlpha(), 0);
  EXPECT_EQ(img.GetOffsetByteRed(), 1);
  EXPECT_EQ(img.GetOffsetByteBlue(), 3);
  img.Create(2, 2, 24, 0, 0);
  EXPECT_EQ(img.GetOffsetByteRed(), 0);
  EXPECT_EQ(img.GetOffsetByteBlue(), 2);
  // The image is still a valid 24-bit one when this call fails. A rejected Create therefore also
  // gives up the earlier picture instead of keeping it.
  EXPECT_EQ(CodeOf([&] { img.Create(2, 2, 16, 0, 0); }), KXERR_INVALID_PARAMETER);
  EXPECT_FALSE(img.IsValid());
  EXPECT_NE(CodeOf([&] { img.Create(0, 2, 8, 0, 0); }), 0);
  EXPECT_FALSE(img.IsValid());
}

TEST(KxOffscreenLife, NestedLocksAndScopeLock) {
  KxOffscreen img;
  img.Lock();  // empty: nothing
  EXPECT_EQ(img.GetLockCount(), 0);
  img.Create(4, 4, 8, 0, 0);
  img.Lock();
  img.Lock();
  img.Lock();
  img.Unlock();
  img.Unlock();
  // Three locks less two unlocks leave a count of one, and the address stays available until the
  // count reaches zero.
  EXPECT_NE(img.GetBaseAddress(), nullptr);
  img.Unlock();
  EXPECT_EQ(img.GetBaseAddress(), nullptr);
  img.Unlock();  // unlocked: nothing
  EXPECT_EQ(img.GetLockCount(), 0);
  {
    KxStLockOff lock(&img);
    lock.Unlock();
    EXPECT_EQ(img.GetLockCount(), 0);
    // This lock belongs to the test, not to the guard. If the guard's destructor released a second
    // time, the count after the scope would be 0 instead of 1.
    img.Lock();
  }  // the destructor after Unlock releases nothing more
  EXPECT_EQ(img.GetLockCount(), 1);
  img.Lock();
  img.Lock();
  img.Destroy();  // locked three times: everything freed
  EXPECT_EQ(img.GetLockCount(), 0);
  EXPECT_FALSE(img.IsValid());
}

// Assignment replaces the picture but leaves the destination's fore colour and transparency as
// they were.
TEST(KxOffscreenLife, AssignmentCopiesPixelsOnly) {
  KxOffscreen a, b;
  a.Create(9, 3, 1, 0xFFFFFF, 1);
  a.Lock();
  // Pixel 8 is the first one in the second byte of its row, so the checks on 8 and 7 below also
  // cover a byte boundary.
  a.Set1BitPixel(1, 8, 2);
  a.Unlock();
  b.SetForeColor(0x00FF0000);
  b.SetTransparency(10);
  b = a;
  // The reference turns the next assignment into a self-assignment, which must not free the pixels
  // before copying them.
  KxOffscreen& self = b;
  b = self;
  ASSERT_TRUE(b.IsValid());
  EXPECT_EQ(b.GetForeColor(), 0x00FF0000u);
  EXPECT_EQ(b.GetTransparency(), 10);
  KxStLockOff lock(&b);
  EXPECT_EQ(b.Get1BitPixel(8, 2), 1);
  EXPECT_EQ(b.Get1BitPixel(7, 2), 0);
  KxOffscreen empty;
  // Assigning an empty image empties the destination, even though the guard above still holds a
  // lock on it.
  b = empty;
  EXPECT_FALSE(b.IsValid());
}

TEST(KxOffscreenSettings, ForeColourFormsTransparencyAndClip) {
  KxOffscreen img;
  // The 8-bit form is the inverted grey: 255 - 128 = 127. The 1-bit form splits between 0x7F,
  // which is black (1), and 0x80, which is white (0).
  img.SetForeColor(0x00808080);
  EXPECT_EQ(img.Get8BitForeColor(), 127);
  EXPECT_EQ(img.Get1BitForeColor(), 0);
  img.SetForeColor(0x007F7F7F);
  EXPECT_EQ(img.Get8BitForeColor(), 128);
  EXPECT_EQ(img.Get1BitForeColor(), 1);
  tagQZRGBCOLOR16 white{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  img.SetForeColor(white);
  EXPECT_EQ(img.GetForeColor(), 0xFFFFFFFFu);

  // Values are clamped to 0-255, and the opacity is the value divided by 255, so 51 gives 0.2.
  img.SetTransparency(300);
  EXPECT_EQ(img.GetTransparency(), 255);
  EXPECT_EQ(img.GetOpacity(), 1.0);
  img.SetTransparency(-5);
  EXPECT_EQ(img.GetTransparency(), 0);
  EXPECT_EQ(img.GetOpacity(), 0.0);
  EXPECT_EQ(img.GetOpacityComplement(), 1.0);
  img.SetTransparency(51);
  EXPECT_DOUBLE_EQ(img.GetOpacity(), 0.2);

  img.SetClipRect(RECT{0, 0, 0, 0});
  EXPECT_EQ(img.GetClipMode(), 0);
  // Clipping is switched off only by a rectangle of four zeros. This one has no width, yet its
  // bottom of 1 is enough to select rectangle mode.
  img.SetClipRect(RECT{0, 0, 0, 1});
  EXPECT_EQ(img.GetClipMode(), 1);
  KxOffscreen mask;
  img.SetClipMask(&mask, 1, 2, 3);
  EXPECT_EQ(img.GetClipMode(), 2);
  RECT r;
  // Setting a mask also clears the earlier clip rectangle, so its bottom is 0 again rather than 1.
  img.GetClipRect(r);
  EXPECT_EQ(r.bottom, 0);
  img.ResetClip();
  EXPECT_EQ(img.GetClipMode(), 0);
}

TEST(KxOffscreenStatics, SizesAndAlignment) {
  // Row sizes are the used bits rounded up to 32: 3 pixels of 24 bits are 72 bits, rounded to 96,
  // which is 12 bytes. Five such rows make the 60 below.
  EXPECT_EQ(KxOffscreen::CalcRowLineBufferSize(3, 24), 12);
  EXPECT_EQ(KxOffscreen::CalcRowLineBufferSize(1, 1), 4);
  EXPECT_EQ(KxOffscreen::CalcRowLineBufferSize(33, 1), 8);
  EXPECT_EQ(CodeOf([] { KxOffscreen::CalcRowLineBufferSize(10, 2); }), KXERR_INVALID_PARAMETER);
  EXPECT_EQ(KxOffscreen::CalcBufferSize(3, 5, 24), 60);
  EXPECT_EQ(KxOffscreen::Align32Bit(32), 32);
  EXPECT_EQ(KxOffscreen::Align32Bit(33), 64);
  EXPECT_EQ(KxOffscreen::Align64Bit(65), 128);
  RECT r{13, 0, 20, 1};
  // Moves the left edge back to a pixel that starts a byte. At 1 bit 13 becomes 8, while at 8 bits
  // each pixel already starts a byte and 13 stays.
  KxOffscreen::CalcAlign8BitRect(r, 1);
  EXPECT_EQ(r.left, 8);
  r.left = 13;
  KxOffscreen::CalcAlign8BitRect(r, 8);
  EXPECT_EQ(r.left, 13);
}

// Shrinks one common width and height until the area, placed at each origin, fits inside the
// bounds with the same index. Here 90 + 20 passes the right edge at 100, so the width for both
// becomes 10.
TEST(KxOffscreenStatics, CalcSafetyArea) {
  const RECT bounds[2] = {{0, 0, 100, 100}, {0, 0, 50, 50}};
  POINT origins[2] = {{90, 0}, {0, 0}};
  int w = 20, h = 20;
  EXPECT_EQ(KxOffscreen::CalcSafetyArea(bounds, origins, 2, w, h), 1);
  EXPECT_EQ(w, 10);
  EXPECT_EQ(h, 20);
  EXPECT_EQ(origins[0].x, 90);
  EXPECT_EQ(origins[1].x, 0);

  // A negative origin is pulled to 0 and the width loses the same 5. The other origin moves by 5
  // as well, so both areas keep matching pixel for pixel.
  POINT moved[2] = {{-5, 0}, {0, 0}};
  w = h = 20;
  EXPECT_EQ(KxOffscreen::CalcSafetyArea(bounds, moved, 2, w, h), 1);
  EXPECT_EQ(w, 15);
  EXPECT_EQ(h, 20);
  EXPECT_EQ(moved[0].x, 0);
  EXPECT_EQ(moved[1].x, 5);

  // The second origin, 60, lies beyond its bounds of 50, so no common area is left: the result is
  // 0 and both sizes are zeroed.
  POINT outside[2] = {{0, 0}, {60, 0}};
  w = h = 20;
  EXPECT_EQ(KxOffscreen::CalcSafetyArea(bounds, outside, 2, w, h), 0);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST(KxOffscreenPixels, ConversionTable) {
  LockedImage rgb(4, 1, 24);
  // The 8-bit reading is 255 minus the mean of the channels: 255 / 3 = 85, so 170. A depth without
  // alpha reads as opaque, hence 0xFF on top of the 32-bit value.
  rgb->Set24BitPixel(0x0000FF, 0, 0);  // red (255, 0, 0)
  EXPECT_EQ(rgb->Get8BitPixel(0, 0), 170);
  EXPECT_EQ(rgb->Get1BitPixel(0, 0), 1);
  EXPECT_EQ(rgb->Get32BitPixel(0, 0), 0xFF0000FFu);
  rgb->Set24BitPixel(0xFFFFFF, 1, 0);
  EXPECT_EQ(rgb->Get8BitPixel(1, 0), 0);
  EXPECT_EQ(rgb->Get1BitPixel(1, 0), 0);
  rgb->Set24BitPixel(0x7F7F7F, 2, 0);  // sum 381: black
  EXPECT_EQ(rgb->Get1BitPixel(2, 0), 1);
  rgb->Set24BitPixel(0x7F7F80, 3, 0);  // sum 382: white
  EXPECT_EQ(rgb->Get1BitPixel(3, 0), 0);
  EXPECT_EQ(rgb->GetBaseAddress()[0], 0xFF);  // red first in memory

  LockedImage bits(8, 1, 1);
  bits->Set24BitPixel(0x00000200, 3, 0);  // green 2: black
  EXPECT_EQ(bits->GetBaseAddress()[0], 0x10);
  EXPECT_EQ(bits->Get24BitPixel(3, 0), 0u);
  EXPECT_EQ(bits->Get32BitPixel(4, 0), 0xFFFFFFFFu);
  // Darkness 128 becomes ink and 127 does not. Pixel 0 adds 0x80 to the 0x10 already stored for
  // pixel 3, which makes 0x90.
  bits->Set8BitPixel(128, 0, 0);
  bits->Set8BitPixel(127, 1, 0);
  EXPECT_EQ(bits->GetBaseAddress()[0], 0x90);

  LockedImage grey(2, 1, 8);
  grey->Set24BitPixel(0x0000FF, 0, 0);
  EXPECT_EQ(grey->Get8BitPixel(0, 0), 170);
  // Darkness 170 turns back into grey 255 - 170 = 85, or 0x55 in each channel; the red itself is
  // lost.
  EXPECT_EQ(grey->Get24BitPixel(0, 0), 0x555555u);
  grey->Set1BitPixel(1, 1, 0);
  EXPECT_EQ(grey->Get8BitPixel(1, 0), 255);

  LockedImage argb(2, 1, 32);
  argb->Set8BitPixel(200, 0, 0);  // grey into all four bytes, alpha included
  const uint8_t* p = argb->GetBaseAddress();
  EXPECT_EQ(p[0], 55);
  EXPECT_EQ(p[1], 55);
  argb->Set32BitPixel(0x40030201, 1, 0);
  EXPECT_EQ(p[4], 0x40);  // alpha, red, green, blue
  EXPECT_EQ(p[5], 0x01);
  EXPECT_EQ(p[7], 0x03);
  EXPECT_EQ(argb->Get32BitPixel(1, 0), 0x40030201u);
  EXPECT_EQ(argb->Get24BitPixel(1, 0), 0x030201u);
  // A 24-bit write carries no alpha, so the stored 0x40 is replaced by an opaque 0xFF.
  argb->Set24BitPixel(0x030201, 1, 0);
  EXPECT_EQ(p[4], 0xFF);
}

TEST(KxOffscreenCursor, OneBitSteppingAndOffsets) {
  LockedImage img(40, 3, 1);
  KxOffscreenCursor c(img.get(), 7, 1);
  uint8_t* byte = c.GetCurAddress();
  // Bits are counted from the left, so bit 7 is the last pixel of a byte and the next step must
  // also advance the address.
  EXPECT_EQ(c.GetCurBit(), 7);
  c.NextCursorX();
  EXPECT_EQ(c.GetCurBit(), 0);
  EXPECT_EQ(c.GetCurAddress(), byte + 1);
  c.OffsetCursorX(-1);
  EXPECT_EQ(c.GetCurBit(), 7);
  EXPECT_EQ(c.GetCurAddress(), byte);
  EXPECT_EQ(c.GetX(), 7);
  c.OffsetCursorX(13);  // 7 + 13 = 20: byte 2, bit 4
  EXPECT_EQ(c.GetCurAddress(), byte + 2);
  EXPECT_EQ(c.GetCurBit(), 4);
  c.PrevCursorX();
  EXPECT_EQ(c.GetCurBit(), 3);

  // Relative and absolute moves must agree. From column 11, a step of -9 lands on column 2 in byte
  // 0 and 17 lands on column 28 in byte 3, so byte borders are crossed both ways.
  for (int dx : {-9, -1, 0, 5, 17}) {
    for (int dy : {-1, 0, 1}) {
      KxOffscreenCursor a(img.get(), 11, 1), b(img.get(), 11, 1);
      a.OffsetCursor(dx, dy);
      b.MoveCursor(11 + dx, 1 + dy);
      EXPECT_EQ(a.GetCurAddress(), b.GetCurAddress()) << dx << "," << dy;
      EXPECT_EQ(a.GetCurBit(), b.GetCurBit());
      EXPECT_EQ(a.GetRowAddress(), b.GetRowAddress());
    }
  }
  KxOffscreenCursor d(img.get(), 3, 2);
  d.MoveCursorY(0);
  EXPECT_EQ(d.GetCurAddress(), img->GetBaseAddress());
  EXPECT_TRUE(d.CursorInOffscreen());
  // The cursor may leave the image: column 43 of 40 is not clamped but reported as outside.
  d.OffsetCursorX(40);
  EXPECT_FALSE(d.CursorXInOffscreen());
}

TEST(KxOffscreenCursor, ChannelReferences) {
  LockedImage img(2, 1, 32, 0x00000000);
  KxOffscreenCursor c(img.get(), 1, 0);
  c.GetRReference() = 10;
  c.GetBReference() = 30;
  c.GetAReference() = 40;
  // Red 10 is 0x0A, blue 30 is 0x1E and alpha 40 is 0x28; green keeps the 0 of the fill.
  EXPECT_EQ(c.Get32BitPixel(), 0x281E000Au);
  uint8_t *r = nullptr, *g = nullptr, *b = nullptr, *a = nullptr;
  c.GetRGBAReference(r, g, b, a);
  EXPECT_EQ(*r, 10);
  EXPECT_EQ(a, img->GetBaseAddress() + 4);
  LockedImage grey(2, 1, 8);
  KxOffscreenCursor gc(grey.get(), 0, 0);
  // Cleared because it still points into the colour image. A grey image has no channels and leaves
  // the pointer alone, so null must survive the call.
  r = nullptr;
  gc.GetRGBAReference(r, g, b, a);
  EXPECT_EQ(r, nullptr);
}

// Returns an independent copy of the whole block, row padding included, so comparisons cover the
// padding bytes too. The copy is made while the guard holds the lock.
std::vector<uint8_t> Pixels(KxOffscreen& img) {
  KxStLockOff lock(&img);
  const uint8_t* p = img.GetBaseAddress();
  return std::vector<uint8_t>(p, p + img.GetBufferSize());
}

std::vector<uint8_t> Stream(KxOffscreen& img, int reverse) {
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  img.Serialize(ar, reverse);
  auto* p = static_cast<uint8_t*>(ar.Lock());
  // Copied before Unlock, since the pointer comes from the lock on the archive's memory.
  std::vector<uint8_t> bytes(p, p + ar.GetImageEnd());
  ar.Unlock();
  return bytes;
}

void Load(KxOffscreen& img, const std::vector<uint8_t>& bytes, int reverse) {
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  // An empty vector may have a null data pointer, so nothing is written then and the load meets an
  // empty archive.
  if (!bytes.empty()) ar.Write(bytes.data(), uint32_t(bytes.size()));
  ar.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  img.Serialize(ar, reverse);
}

// The first number counts what follows it: 12 bytes of width, height and depth plus 2 rows of 4
// bytes make 20. Pixel 9 of the second row is bit 0x40 of that row's second byte, at offset 21.
TEST(KxOffscreenStream, LayoutAndReverseRoundTrips) {
  KxOffscreen img;
  img.Create(10, 2, 1, 0xFFFFFF, 1);
  img.Lock();
  img.Set1BitPixel(1, 0, 0);
  img.Set1BitPixel(1, 9, 1);
  img.Unlock();
  const std::vector<uint8_t> held = Pixels(img);
  const std::vector<uint8_t> plain = Stream(img, 0);
  // Section length, width, height, depth, then two rows of four bytes.
  const std::vector<uint8_t> expected = {20, 0, 0, 0,   10, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0,
                                         0x80, 0, 0, 0, 0, 0x40, 0, 0};
  EXPECT_EQ(plain, expected);
  const std::vector<uint8_t> inverted = Stream(img, 1);
  EXPECT_EQ(inverted[16], 0x7F);
  EXPECT_EQ(inverted[17], 0xFF);  // the partly used byte inverted whole
  EXPECT_EQ(inverted[18], 0x00);  // bytes past the width stay
  EXPECT_EQ(inverted[21], 0xBF);
  EXPECT_EQ(Pixels(img), held);   // memory inverted back after writing

  KxOffscreen back;
  Load(back, inverted, 1);
  EXPECT_EQ(Pixels(back), held);
  // Loading without the reverse flag keeps the bytes as they were streamed, so 0x7F arrives
  // instead of 0x80.
  Load(back, inverted, 0);
  EXPECT_EQ(Pixels(back)[0], 0x7F);
  // A loaded image draws like a created one (its row buffer came along).
  back.SetForeColor(0x000000);
  back.Lock();
  back.Fill();
  EXPECT_EQ(back.Get1BitPixel(9, 1), 1);
  back.Unlock();

  KxOffscreen grey;
  grey.Create(3, 1, 8, 0x000000, 1);
  const std::vector<uint8_t> g = Stream(grey, 1);
  // Black is stored as 255 at this depth, so the reversed stream holds 0.
  EXPECT_EQ(g[16], 0);
  KxOffscreen greyBack;
  Load(greyBack, g, 1);
  EXPECT_EQ(Pixels(greyBack), Pixels(grey));
}

TEST(KxOffscreenStream, BadStreamsThrowAndChangeNothing) {
  KxOffscreen src;
  src.Create(5, 4, 24, 0x123456, 1);
  const std::vector<uint8_t> good = Stream(src, 0);
  // Changes one byte in a copy of the good stream. The numbers are little-endian, so offsets 7 and
  // 11 are the top bytes of width and height: 0x80 makes the width negative and 0x7F makes the
  // height enormous.
  auto patched = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[at] = value;
    return b;
  };
  // The good section length is 76, from 12 header bytes and 4 rows of 16. Patching it to 20 leaves
  // too little room for the pixels that the header promises.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"truncated pixels", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
      {"empty", {}},
      {"bad depth", patched(12, 16)},
      {"negative width", patched(7, 0x80)},
      {"huge height", patched(11, 0x7F)},
      {"short section", patched(0, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KxOffscreen target;
    // The target already holds a picture, so a load that altered it before finding the error would
    // show up below.
    target.Create(2, 2, 8, 0x000000, 1);
    const std::vector<uint8_t> before = Pixels(target);
    EXPECT_NE(CodeOf([&] { Load(target, c.bytes, 0); }), 0);
    ASSERT_TRUE(target.IsValid());
    EXPECT_EQ(target.GetWidth(), 2);
    EXPECT_EQ(Pixels(target), before);
  }
  // The unpatched stream loads, which ties the failures above to the changed bytes.
  KxOffscreen ok;
  Load(ok, good, 0);
  EXPECT_EQ(Pixels(ok), Pixels(src));
}

}  // namespace
