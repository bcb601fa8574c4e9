// Pixel access by depth: layouts, readers and their defaults, setters, native colours,
// cursor stepping of packed pixels, conversions, tolerance tests and ordered dither.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "PkImage.h"
#include "KxVOffscreen.h"
#include "KxVOffscreen1Bit.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemoryTestPool.h"

namespace {

using Image = PkImagePtr;

// Fixture whose pool supplies the blocks for the images. Images are locals of the test bodies, so
// they are destroyed before the pool member they draw on.
class Depths : public ::testing::Test {
protected:
  // Blocks are 256 x 256 pixels, so the default size spans two blocks across and reaches into a
  // second row of blocks.
  Image Make(int depth, int width = 512, int height = 300) {
    Image image(KxVOffscreen::CreateOffscreen(depth));
    image->Create(pool.get(), width, height, 600.0);
    return image;
  }
  KxVirtualMemoryTestPool pool{16 << 20};
};

// The bytes of one pixel (x, y) of block 0, or for packed depths its bits moved down.
uint32_t Raw(KxVOffscreen* image, int x, int y) {
  // Addresses the current block directly, so the image must be locked with its cursor in block 0,
  // and x and y must stay below 256.
  const uint8_t* row = image->GetBaseAddress() + y * image->GetBlockRowBytes();
  switch (image->GetBitCount()) {
    // The leftmost pixel sits in the highest bits. Pixel 3 is shifted down by 4 at 1 bit and by 0
    // at 2 bits.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 2: return (row[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    case 8: return row[x];
    // Wider pixels are put together with the first byte in memory on top, so the value shows
    // storage order and not the colour word: bytes 100, 50 give 0x6432.
    case 16: return (static_cast<uint32_t>(row[2 * x]) << 8) | row[2 * x + 1];
    case 24: return (static_cast<uint32_t>(row[3 * x]) << 16) | (row[3 * x + 1] << 8) | row[3 * x + 2];
    default:
      return (static_cast<uint32_t>(row[4 * x]) << 24) | (row[4 * x + 1] << 16) | (row[4 * x + 2] << 8) | row[4 * x + 3];
  }
}

// One value for each way of reading the pixel under the cursor; the order must match the
// initialisers in the two functions below and in the tables.
struct Readings {
  uint32_t c1, c2, c8, c16, c24, c32, img8, img24, mask8;
};

// The tests use these readers only where the cursor has a block; the plain ones below are also
// tried without one.
Readings ReadFast(KxVOffscreen* i) {
  return {i->Get1BitColorFast(),  i->Get2BitColorFast(),  i->Get8BitColorFast(),
          i->Get16BitColorFast(), i->Get24BitColorFast(), i->Get32BitColorFast(),
          i->Get8BitImageFast(),  i->Get24BitImageFast(), i->Get8BitMaskFast()};
}

Readings ReadPlain(KxVOffscreen* i) {
  return {i->Get1BitColor(),  i->Get2BitColor(),  i->Get8BitColor(), i->Get16BitColor(), i->Get24BitColor(),
          i->Get32BitColor(), i->Get8BitImage(), i->Get24BitImage(), i->Get8BitMask()};
}

// Compares field by field so that a failure names both the reading and the depth.
void ExpectReadings(const Readings& got, const Readings& want, int depth, const char* what) {
  EXPECT_EQ(got.c1, want.c1) << what << " 1-bit reading of depth " << depth;
  EXPECT_EQ(got.c2, want.c2) << what << " 2-bit reading of depth " << depth;
  EXPECT_EQ(got.c8, want.c8) << what << " 8-bit reading of depth " << depth;
  EXPECT_EQ(got.c16, want.c16) << what << " 16-bit reading of depth " << depth;
  EXPECT_EQ(got.c24, want.c24) << what << " 24-bit reading of depth " << depth;
  EXPECT_EQ(got.c32, want.c32) << what << " 32-bit reading of depth " << depth;
  EXPECT_EQ(got.img8, want.img8) << what << " 8-bit image of depth " << depth;
  EXPECT_EQ(got.img24, want.img24) << what << " 24-bit image of depth " << depth;
  EXPECT_EQ(got.mask8, want.mask8) << what << " 8-bit mask of depth " << depth;
}

TEST_F(Depths, ReadersConvertAPresentPixel) {
  // One stored pixel per depth, written raw at (3, 1): 1-bit ink; 2-bit white; density 200;
  // alpha 100 grey 50; B 10 G 200 R 30 (L = 121); the same with alpha 128 (D = 67).
  struct Case {
    // The 32-bit row shows how alpha enters. Its darkness is 255 - 121 = 134, and 134 * 128 / 255
    // gives 67 for the 8-bit reading, while the 8-bit image ignores alpha and stays 134. The
    // 24-bit reading scales each channel the same way: 200 becomes 100, or 0x64.
    int depth;
    std::vector<uint8_t> bytes;
    Readings want;
  } cases[] = {
      {1, {}, {1, 3, 255, 0xFF000000, 0, 0xFF000000, 255, 0, 255}},
      {2, {}, {0, 2, 0, 0xFFFFFFFF, 0x00FFFFFF, 0xFFFFFFFF, 0, 0x00FFFFFF, 255}},
      {8, {200}, {1, 3, 200, 0xC8000000, 0xFF373737, 0xC8000000, 200, 0xFF373737, 255}},
      {16, {100, 50}, {0, 0, 100, 0x64323232, 0x64323232, 0x64323232, 205, 0xFF323232, 100}},
      {24, {10, 200, 30}, {1, 3, 134, 0xFF0AC81E, 0x000AC81E, 0xFF0AC81E, 134, 0x000AC81E, 255}},
      {32, {10, 200, 30, 128}, {0, 3, 67, 0x80797979, 0xFF05640F, 0x800AC81E, 134, 0xFF0AC81E, 128}},
  };
  for (const Case& c : cases) {
    Image image = Make(c.depth);
    // The last argument of 1 creates the block if it is absent, which gives the raw writes below
    // memory to go to.
    KxVOffscreenAutoLock lock(image.get(), 3, 1, 1);
    uint8_t* row = image->GetBaseAddress() + image->GetBlockRowBytes();
    // The packed depths have no bytes in the table because their pixel is only part of a byte. The
    // other depths copy theirs to three pixels into row 1.
    if (c.depth == 1) row[0] = 0x10;        // pixel 3 is bit 4
    else if (c.depth == 2) row[0] = 0x02;   // pixel 3 is bits 1-0: value 2
    else std::memcpy(row + 3 * c.bytes.size(), c.bytes.data(), c.bytes.size());
    ExpectReadings(ReadFast(image.get()), c.want, c.depth, "fast");
    // With a block present the plain readers must give exactly what the fast ones give.
    ExpectReadings(ReadPlain(image.get()), c.want, c.depth, "plain");
  }
}

TEST_F(Depths, PlainReadersGiveDefaultsWithoutABlock) {
  struct Case {
    // The defaults differ by depth. The mask is 255 for 1, 8 and 24 bits but 0 for 2, 16 and 32
    // bits, which can store a transparent pixel. A missing 24-bit pixel reads as white, hence 2 in
    // its 2-bit column.
    int depth;
    Readings want;
  } cases[] = {
      {1, {0, 0, 0, 0, 0x00FFFFFF, 0, 0, 0x00FFFFFF, 255}},
      {2, {0, 0, 0, 0, 0x00FFFFFF, 0, 0, 0x00FFFFFF, 0}},
      {8, {0, 0, 0, 0, 0x00FFFFFF, 0, 0, 0x00FFFFFF, 255}},
      {16, {0, 0, 0, 0, 0x00FFFFFF, 0, 0, 0x00FFFFFF, 0}},
      {24, {0, 2, 0, 0, 0x00FFFFFF, 0, 0, 0x00FFFFFF, 255}},
      {32, {0, 0, 0, 0xFFFFFFFF, 0x00FFFFFF, 0, 0, 0x00FFFFFF, 0}},
  };
  for (const Case& c : cases) {
    Image image = Make(c.depth);
    // The last argument of 0 asks for no block to be created, so the cursor has no address and the
    // plain readers must fall back on their defaults.
    KxVOffscreenAutoLock lock(image.get(), 10, 10, 0);  // no block: nothing was written
    ASSERT_EQ(image->GetCurrentAddress(), nullptr);
    ExpectReadings(ReadPlain(image.get()), c.want, c.depth, "missing");
    EXPECT_EQ(image->GetColor(), c.depth == 24 ? 0x00FFFFFFu : 0u);
  }
}

TEST_F(Depths, SettersStoreTheirDepthsValues) {
  // Arguments: Set1BitColor(1), Set2BitColor(2), Set8BitColor(200), Set16BitColor(alpha 128,
  // grey 200), Set24BitColor(L 121), Set32BitColor(L 121, alpha 128, D 67).
  const uint32_t w16 = 0x80C8C8C8, w24 = 0x000AC81E, w32 = 0x800AC81E;
  struct Case {
    int depth;
    // Raw shows 32-bit pixels in storage order, blue, green, red, alpha. The word 0x800AC81E
    // therefore appears as 0x0AC81E80, with its alpha at the end.
    uint32_t s1, s2, s8, s16, s24, s32;  // raw pixel after each setter
  } cases[] = {
      {1, 1, 1, 1, 0, 1, 0},
      {2, 3, 2, 3, 2, 3, 3},
      {8, 255, 255, 200, 27, 134, 67},
      {16, 0xFF00, 0xFFFF, 0xC800, 0x80C8, 0xFF79, 0x8079},
      {24, 0x000000, 0xFFFFFF, 0x373737, 0xC8C8C8, 0x0AC81E, 0x0AC81E},
      {32, 0x000000FF, 0xFFFFFFFF, 0x000000C8, 0xC8C8C880, 0x0AC81EFF, 0x0AC81E80},
  };
  for (const Case& c : cases) {
    Image image = Make(c.depth);
    KxVOffscreenAutoLock lock(image.get(), 5, 2, 1);
    // The setters run one after another on the same pixel, so each must replace what the previous
    // one stored and not merely add bits.
    image->Set1BitColor(1);
    EXPECT_EQ(Raw(image.get(), 5, 2), c.s1) << "Set1BitColor, depth " << c.depth;
    image->Set2BitColor(2);
    EXPECT_EQ(Raw(image.get(), 5, 2), c.s2) << "Set2BitColor, depth " << c.depth;
    image->Set8BitColor(200);
    EXPECT_EQ(Raw(image.get(), 5, 2), c.s8) << "Set8BitColor, depth " << c.depth;
    image->Set16BitColor(w16);
    EXPECT_EQ(Raw(image.get(), 5, 2), c.s16) << "Set16BitColor, depth " << c.depth;
    image->Set24BitColor(w24);
    EXPECT_EQ(Raw(image.get(), 5, 2), c.s24) << "Set24BitColor, depth " << c.depth;
    image->Set32BitColor(w32);
    EXPECT_EQ(Raw(image.get(), 5, 2), c.s32) << "Set32BitColor, depth " << c.depth;
    // Neighbours keep the cleared value (white for the colour depths by default).
    const uint32_t cleared = c.depth == 24 ? 0xFFFFFFu : (c.depth == 32 ? 0xFFFFFF00u : 0u);
    // At 1 and 2 bits, pixels 4 and 6 share a byte with pixel 5, so this catches a setter that
    // writes more than its own bits.
    EXPECT_EQ(Raw(image.get(), 4, 2), cleared) << c.depth;
    EXPECT_EQ(Raw(image.get(), 6, 2), cleared) << c.depth;
  }
}

TEST_F(Depths, SettersOfZeroClearThePixel) {
  Image image = Make(32);
  KxVOffscreenAutoLock lock(image.get(), 0, 0, 1);
  image->Set32BitColor(0xFFFFFFFF);
  // Zero means no ink at all: the 32-bit pixel loses its colour and its alpha, instead of turning
  // opaque white.
  image->Set1BitColor(0);
  EXPECT_EQ(image->Get32BitColorFast(), 0u);
  Image bits = Make(1);
  KxVOffscreenAutoLock lockBits(bits.get(), 9, 0, 1);
  bits->Set1BitColor(1);
  // A 1-bit setter must be able to clear its bit again, not just set it.
  bits->Set1BitColor(0);
  EXPECT_EQ(Raw(bits.get(), 9, 0), 0u);
}

TEST_F(Depths, NativeColours) {
  struct Case {
    int depth;
    // The 16-bit native form keeps alpha in the top byte and grey in the one below: 0x800AC81E has
    // grey 121, so it becomes 0x80790000. At 2 bits, alpha 0x7F counts as absent and 0x80 as
    // present, and the colour then picks 3 for black or 2 for white.
    uint32_t word, native;
  } cases[] = {
      {8, 0xFF000000, 255}, {8, 0x00000000, 0}, {8, 0xFFFFFFFF, 0}, {8, 0x80000000, 128},
      {1, 0xFF7F7F7F, 1},   {1, 0xFF808080, 0}, {2, 0x7F000000, 0}, {2, 0x80000000, 3},
      {2, 0x80FFFFFF, 2},   {16, 0x800AC81E, (0x80u << 24) + (121u << 16)},
      {24, 0x800AC81E, 0x000AC81E}, {32, 0x800AC81E, 0x800AC81E},
  };
  for (const Case& c : cases) {
    Image image = Make(c.depth);
    EXPECT_EQ(image->MakeNativeColor(c.word), c.native) << c.depth << " " << std::hex << c.word;
    // The native form written through SetColor reads back as the image's own colour.
    KxVOffscreenAutoLock lock(image.get(), 1, 1, 1);
    image->SetColor(c.native);
    const uint32_t grey = (c.native >> 16) & 0xFF;  // 16-bit pixels read grey into all three bytes
    // For the 16-bit case 0x80790000 is written and 0x80797979 is expected back; the other depths
    // return the native value unchanged.
    const uint32_t own = c.depth == 16 ? (c.native & 0xFF000000u) + grey * 0x010101u : c.native;
    EXPECT_EQ(image->GetColor(), own) << c.depth;
  }
}

TEST_F(Depths, TwoBitUndefinedReadsAsNothing) {
  Image image = Make(2);
  KxVOffscreenAutoLock lock(image.get(), 1, 0, 1);
  // Pixel 1 occupies bits 5-4, so 0x10 stores the value 1, the one code that is neither
  // transparent, white nor black. Its mask must be 0 even though the image reading is 255.
  image->GetBaseAddress()[0] = 0x10;  // pixel 1 holds 1
  EXPECT_EQ(image->Get2BitColorFast(), 0);
  EXPECT_EQ(image->Get8BitImageFast(), 255);
  EXPECT_EQ(image->Get8BitMaskFast(), 0);
}

TEST_F(Depths, PackedCursorStepsCrossBytesAndBlocks) {
  for (int depth : {1, 2}) {
    const int perByte = 8 / depth;
    Image image = Make(depth);
    // Starts on the last pixel of byte 0, column 7 at 1 bit or 3 at 2 bits, so a single step has
    // to wrap the mask and move the address.
    KxVOffscreenAutoLock lock(image.get(), perByte - 1, 0, 1);
    uint8_t* byte0 = image->GetCurrentAddress();
    EXPECT_EQ(image->GetCursorMask(), depth == 1 ? 0x01 : 0x03);
    image->NextCursorXFastest();
    EXPECT_EQ(image->GetCurrentAddress(), byte0 + 1);
    EXPECT_EQ(image->GetCursorMask(), depth == 1 ? 0x80 : 0xC0);
    EXPECT_EQ(image->GetCursorPosX(), perByte);
    image->PrevCursorXFastest();
    EXPECT_EQ(image->GetCurrentAddress(), byte0);
    EXPECT_EQ(image->GetCursorMask(), depth == 1 ? 0x01 : 0x03);

    // From the last column of a block into the next one, which is created and entered.
    image->MoveCursor(255, 3);
    // Ink goes on both sides of the block border, at columns 255 and 256. After stepping back, the
    // reading must come from block 0 again.
    image->Set1BitColor(1);
    image->NextCursorX();
    EXPECT_EQ(image->GetCursorBlockIndex(), 1);
    EXPECT_EQ(image->GetCursorMask(), depth == 1 ? 0x80 : 0xC0);
    image->Set1BitColor(1);
    image->PrevCursorX();
    EXPECT_EQ(image->Get1BitColor(), 1);
    EXPECT_EQ(image->GetCursorBlockIndex(), 0);
    // Column 511 is the last of the image. The step leaves it, so the address becomes null and the
    // reading falls back to 0.
    image->MoveCursor(511, 3);
    image->NextCursorX();
    EXPECT_EQ(image->GetCurrentAddress(), nullptr);
    EXPECT_EQ(image->Get1BitColor(), 0);
  }
}

TEST_F(Depths, WholeByteCursorStepsOnePixelAndCrossesBlocks) {
  for (int depth : {8, 16, 24, 32}) {
    const int bytes = depth / 8;
    Image image = Make(depth);
    KxVOffscreenAutoLock lock(image.get(), 10, 3, 1);
    uint8_t* at10 = image->GetCurrentAddress();
    // Ties the cursor address to the layout: whole rows first, then pixels. At 24 bits column 10
    // starts 30 bytes into its row.
    EXPECT_EQ(at10, image->GetBaseAddress() + 3 * image->GetBlockRowBytes() + 10 * bytes) << depth;
    image->NextCursorXFastest();
    EXPECT_EQ(image->GetCurrentAddress(), at10 + bytes) << depth;
    EXPECT_EQ(image->GetCursorPosX(), 11);
    // Two steps back from column 11 end at 9, one pixel before the start.
    image->PrevCursorXFastest();
    image->PrevCursorXFastest();
    EXPECT_EQ(image->GetCurrentAddress(), at10 - bytes) << depth;
    EXPECT_EQ(image->GetCursorPosX(), 9);

    // The last column of block 0, then the first of block 1 at the same row.
    image->MoveCursor(255, 3);
    // Darkness 200 reads back as 200 at each of these depths. At 24 bits it is stored as grey 55
    // and inverted again.
    image->Set8BitColor(200);
    image->NextCursorX();
    EXPECT_EQ(image->GetCursorBlockIndex(), 1) << depth;
    // GetBaseAddress follows the cursor's block, so it now refers to block 1, where image column
    // 256 is column 0.
    EXPECT_EQ(image->GetCurrentAddress(), image->GetBaseAddress() + 3 * image->GetBlockRowBytes()) << depth;
    image->PrevCursorX();
    EXPECT_EQ(image->Get8BitColor(), 200) << depth;
  }
}

TEST_F(Depths, BlocksAreClearedWithTheClearColour) {
  struct Case {
    int depth;
    uint32_t clear;
    // The bytes are in storage order, so the alpha in the top byte of a 32-bit word comes last in
    // memory, while at 16 bits it comes first.
    std::vector<uint8_t> pixel;
  } cases[] = {
      {32, 0x80112233, {0x11, 0x22, 0x33, 0x80}},  // alpha 128, blue 17, green 34, red 51
      {32, 0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF}},
      {24, 0x00FFFFFF, {0xFF, 0xFF, 0xFF}},
      {24, 0x00102030, {0x10, 0x20, 0x30}},
      {16, 0x80400000, {0x80, 0x40}},
      {16, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    Image image = Make(c.depth);
    // The clear colour has to be set before the lock, because the lock creates the block and fills
    // it.
    image->SetClearColor(c.clear);
    KxVOffscreenAutoLock lock(image.get(), 0, 0, 1);
    const uint8_t* base = image->GetBaseAddress();
    const size_t bpp = c.pixel.size();
    // Looks at the first and the last pixel of the block, at 32 bits offsets 0 and 65535 * 4 =
    // 262140, so a fill that stops short is noticed.
    for (size_t offset : {size_t{0}, size_t{256 * 256 - 1} * bpp}) {
      EXPECT_EQ(std::vector<uint8_t>(base + offset, base + offset + bpp), c.pixel) << c.depth << " " << c.clear;
    }
  }
  Image twoBit = Make(2);
  // Both overloads are called, one taking a byte and one a colour word, and neither may influence
  // how a 2-bit block starts.
  twoBit->SetClearColor(static_cast<uint8_t>(0xFF));
  twoBit->SetClearColor(0xFFFFFFFFu);
  KxVOffscreenAutoLock lock(twoBit.get(), 0, 0, 1);
  EXPECT_EQ(twoBit->GetBaseAddress()[100], 0);  // 2-bit blocks always start transparent
  Image oneBit = Make(1);
  oneBit->SetClearColor(KxVOffscreen::cbNotTransmit1BitFill);
  KxVOffscreenAutoLock lock1(oneBit.get(), 7, 7, 1);
  EXPECT_EQ(oneBit->Get1BitColor(), 1);
}

TEST_F(Depths, SpecialtyValuesLiveInFourByTwoCells) {
  Image image = Make(1);
  // The cast is valid because CreateOffscreen(1) built the object as the 1-bit class, which has
  // the specialty methods.
  auto* bits = static_cast<KxVOffscreen1Bit*>(image.get());
  KxVOffscreenAutoLock lock(image.get(), 5, 3, 1);  // cell x 4-7, rows 2-3: low nibbles
  bits->SetSpecialty8BitColor(0xA5);
  EXPECT_EQ(bits->GetSpecialty8BitColor(), 0xA5);
  const uint8_t* base = image->GetBaseAddress();
  // A cell is 4 pixels wide and 2 rows high, which makes 8 bits. The high half of the value goes
  // to the upper row and the low half to the lower, so 0xA5 puts A in row 2 and 5 in row 3. A row
  // takes 256 / 8 = 32 bytes.
  EXPECT_EQ(base[2 * 32], 0x0A);
  EXPECT_EQ(base[3 * 32], 0x05);
  image->MoveCursor(1, 2);  // cell x 0-3 of the same rows: high nibbles, the others kept
  bits->SetSpecialty8BitColor(0x3C);
  EXPECT_EQ(base[2 * 32], 0x3A);
  EXPECT_EQ(base[3 * 32], 0xC5);
  // Another pixel of the first cell is enough to read it back, and its value must have survived
  // the write next to it.
  image->MoveCursor(6, 2);
  EXPECT_EQ(bits->GetSpecialty8BitColor(), 0xA5);
}

TEST(KxVOffscreenStaticTest, ColourWordConversions) {
  // Alpha must exceed 128 here, whereas MakeNativeColor of a 2-bit image already accepts 0x80. The
  // two limits are separate and should not be merged.
  EXPECT_EQ(KxVOffscreen::QZCOLORREFtoBYTE2(0x80000000), 0);  // alpha 128
  EXPECT_EQ(KxVOffscreen::QZCOLORREFtoBYTE2(0x81000000), 3);
  EXPECT_EQ(KxVOffscreen::QZCOLORREFtoBYTE2(0x81000080), 2);
  EXPECT_EQ(KxVOffscreen::QZCOLORREFtoBYTE1(0x00000080), 1);
  EXPECT_EQ(KxVOffscreen::QZCOLORREFtoBYTE1(0x7F7F7F7F), 0);
  // The result is 255 minus the lowest byte: 255 - 0x10 = 0xEF. The other bytes play no part, as a
  // mean over the three channels would give 85.
  EXPECT_EQ(KxVOffscreen::QZCOLORREFtoBYTE8(0xFFFFFF10), 0xEF);
  EXPECT_EQ(KxVOffscreen::BYTE1toQZCOLORREF(1), 0u);
  EXPECT_EQ(KxVOffscreen::BYTE1toQZCOLORREF(0), 0x00FFFFFFu);
  EXPECT_EQ(KxVOffscreen::BYTE8toQZCOLORREF(0x10), 0x00EFEFEFu);
}

TEST(KxVOffscreenStaticTest, ToleranceTests) {
  // The channels differ by 2 each, and a difference equal to the tolerance still counts as equal.
  // Alpha is ignored here, but IsEqualRGBA compares it too.
  EXPECT_EQ(KxVOffscreen::IsEqualRGB(0x00102030, 0xFF122232, 2), 1);
  EXPECT_EQ(KxVOffscreen::IsEqualRGB(0x00102030, 0xFF122232, 1), 0);
  EXPECT_EQ(KxVOffscreen::IsEqualRGBA(0x00102030, 0xFF102030, 254), 0);
  EXPECT_EQ(KxVOffscreen::IsEqualRGBA(0x01102030, 0x00102030, 1), 1);
  // The difference is taken without wrapping, so 0 and 255 are 255 apart in either order.
  EXPECT_EQ(KxVOffscreen::IsEqualB(0, 255, 255), 1);
  EXPECT_EQ(KxVOffscreen::IsEqualB(255, 0, 254), 0);
}

TEST(KxVOffscreenStaticTest, DitherTables) {
  const uint8_t firstRow[16] = {0, 128, 32, 160, 8, 136, 40, 168, 2, 130, 34, 162, 10, 138, 42, 170};
  EXPECT_EQ(std::memcmp(KxVOffscreen::cbDitherTable256[0], firstRow, 16), 0);
  // Every value 0-255 appears once in the 16 x 16 matrix.
  std::vector<int> seen(256, 0);
  for (const auto& row : KxVOffscreen::cbDitherTable256) {
    for (uint8_t v : row) ++seen[v];
  }
  // 256 cells holding 256 different values give every darkness step a pixel of its own, so none is
  // skipped or doubled.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 256);
  int level1 = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(KxVOffscreen::GetDitherValue255(0, x, y), 0);
      EXPECT_EQ(KxVOffscreen::GetDitherValue255(255, x, y), 1);
      level1 += KxVOffscreen::GetDitherValue255(1, x, y);
    }
  }
  // Level 1 already sets two of the 256 pixels, because the scale has to run from none at 0 to all
  // 256 at 255.
  EXPECT_EQ(level1, 2);
  // B4 ranks: [1][1] is 4, [0][0] is 0, [0][1] is 8.
  EXPECT_EQ(KxVOffscreen::cbDitherTable2[5][1][1], 1);
  // The level has to exceed the rank: rank 4 is set at level 5 but not yet at level 4.
  EXPECT_EQ(KxVOffscreen::cbDitherTable2[4][1][1], 0);
  EXPECT_EQ(KxVOffscreen::cbDitherTable2[4][0][0], 1);
  EXPECT_EQ(KxVOffscreen::cbDitherTable2[4][0][1], 2);
}

TEST_F(Depths, DitherAtTheCursorSetsLevelPixelsOfEachTile) {
  Image image = Make(8);
  // Dithering depends only on the cursor position, so no block needs to be created.
  KxVOffscreenAutoLock lock(image.get(), 0, 0, 0);
  for (int level : {0, 1, 16, 17, 100, 128, 255}) {
    int set16 = 0, set = 0, set255 = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        image->MoveCursor(x, y);
        set += image->GetDitherValue(level);
        set255 += image->GetDitherValue255(level);
        // The 16-step variant repeats every 4 pixels, so one 4 x 4 tile is counted, and only for
        // levels within its range of 0-16.
        if (x < 4 && y < 4 && level <= 16) set16 += image->GetDitherValue16(level);
      }
    }
    EXPECT_EQ(set, level) << level;
    // GetDitherValue sets exactly level pixels, so 255 leaves one unset. The 255 variant sets one
    // more, 101 for level 100, except that 0 stays empty.
    EXPECT_EQ(set255, level == 255 ? 256 : level + 1 - (level == 0)) << level;
    if (level <= 16) {
      EXPECT_EQ(set16, level) << level;
    }
  }
}

}  // namespace
