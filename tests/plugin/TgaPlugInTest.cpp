// The TGA plug-in through the program's plug-in host: run-length files it writes judged by
// python3-pil and by their bytes, the four pixel orders read upright, damaged files refused.
#include <gtest/gtest.h>

#include "FormatPlugInSupport.h"
#include "PKFPIResult.h"
#include "PkScratchFolder.h"
#include "PkThrownCode.h"
#include "kxErrorCodes.h"

using namespace fpitest;

namespace {

// Drives one loaded TGA module in both directions: pictures are exported to a scratch file and
// checked by their raw bytes or through PIL, and files built byte by byte or by PIL are imported
// and checked pixel by pixel. A fatal assertion in SetUp keeps the test body from running, so the
// tests use module_ without checking it. Tests reuse file names in the scratch folder, so each
// result has to be read before the next file of that name is written.
class TgaPlugIn : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = ModuleFor("tga");
    ASSERT_NE(module_, nullptr) << "pkwTGA.qsl is not in the build's PlugIn folder";
  }
  std::string File(const char* name) const { return scratch_.File(name); }
  PkImagePtr Import(const std::string& file, int depth) {
    return PkImagePtr(module_->Import(KxFilePath(file.c_str()), depth));
  }
  // The bytes between the header and the footer of an exported file.
  std::vector<uint8_t> ExportedPixels(KxVOffscreen* image) {
    const std::string file = File("out.tga");
    // EXPECT rather than ASSERT, since gtest's fatal assertions return without a value and this
    // method returns a vector.
    EXPECT_EQ(module_->Export(image, KxFilePath(file.c_str()), 72, 1), 1);
    const std::vector<uint8_t> bytes = ReadBytes(file);
    // An 18-byte header and a 26-byte footer make 44 bytes; in a shorter file the two iterators
    // below would cross. The empty result then fails the caller's comparison.
    if (bytes.size() < 18 + 26) return {};
    return std::vector<uint8_t>(bytes.begin() + 18, bytes.end() - 26);
  }

  pktest::ScratchFolder scratch_{"tgatest"};
  PKFPIModule* module_ = nullptr;
};

TEST_F(TgaPlugIn, ExportedFilesOpenInPilWithTheirPixels) {
  struct Case {
    int depth;
    const char* mode;
    // Red is in the low byte and alpha in the top one, so 0x00123456 is blue 0x12, green 0x34, red
    // 0x56. Only the 32-bit case expects its own top byte back; the others expect 0xFF.
    uint32_t set[2], expect[2];  // at (0,0) and (3,2) of a 4 x 3 image
  };
  const Case cases[] = {
      {24, "RGB", {0x000000FF, 0x00123456}, {0xFF0000FF, 0xFF123456}},
      {32, "RGBA", {0x800000FF, 0x00123456}, {0x800000FF, 0x00123456}},
      {8, "RGB", {0xFF000000, 0xFFFFFFFF}, {0xFF000000, 0xFFFFFFFF}},
      {1, "RGB", {0xFF000000, 0xFFFFFFFF}, {0xFF000000, 0xFFFFFFFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    PkImagePtr image = PkNewImage(c.depth, 4, 3);
    SetPixel(image.get(), 0, 0, c.set[0]);
    SetPixel(image.get(), 3, 2, c.set[1]);
    const std::string file = File("out.tga");
    ASSERT_EQ(module_->Export(image.get(), KxFilePath(file.c_str()), 600, 1), 1);
    const std::vector<uint8_t> bytes = ReadBytes(file);
    // More than header and footer alone, which also keeps the indexing and the end - 18 below in
    // range.
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(bytes[2], 10);                        // run-length true colour
    EXPECT_EQ(bytes[16], c.depth == 32 ? 32 : 24);  // bits per pixel
    // The length is given because the signature ends in a NUL, which a plain string literal
    // conversion would drop.
    EXPECT_EQ(std::string(bytes.end() - 18, bytes.end()), std::string("TRUEVISION-XFILE.\0", 18));
    const PilView v = PilOpen(file, {{0, 0}, {3, 2}});
    EXPECT_EQ(v.mode, c.mode) << v.raw;
    EXPECT_EQ(v.width, 4);
    EXPECT_EQ(v.height, 3);
    EXPECT_EQ(v.pixels[0], c.expect[0]) << std::hex << v.pixels[0];
    EXPECT_EQ(v.pixels[1], c.expect[1]) << std::hex << v.pixels[1];
  }
}

TEST_F(TgaPlugIn, RowsAreRunLengthEncodedWithinTheRow) {
  {  // A A B C C C
    PkImagePtr image = PkNewImage(24, 6, 1);
    const uint32_t row[6] = {0x0000AA, 0x0000AA, 0x0000BB, 0x0000CC, 0x0000CC, 0x0000CC};
    for (int x = 0; x < 6; ++x) SetPixel(image.get(), x, 0, row[x]);
    // A packet's first byte is its pixel count less one, with 0x80 added for a run: 0x81 is two
    // equal pixels, 0x00 one literal pixel, 0x82 three. Colours follow as blue, green, red.
    EXPECT_EQ(ExportedPixels(image.get()),
              (std::vector<uint8_t>{0x81, 0, 0, 0xAA, 0x00, 0, 0, 0xBB, 0x82, 0, 0, 0xCC}));
  }
  {  // 300 equal pixels: 128, 128 and 44
    PkImagePtr image = PkNewImage(24, 300, 1);
    // No pixel is set, so this relies on a new image being white. A packet holds at most 128
    // pixels: 0xFF is 0x80 + 127, and the last 44 give 0x80 + 43 = 0xAB.
    EXPECT_EQ(ExportedPixels(image.get()),
              (std::vector<uint8_t>{0xFF, 255, 255, 255, 0xFF, 255, 255, 255, 0xAB, 255, 255, 255}));
  }
  {  // one pixel a row, two rows bottom-up: one raw packet each
    PkImagePtr image = PkNewImage(24, 1, 2);
    SetPixel(image.get(), 0, 0, 0x010203);
    // The untouched white row 1 comes first and row 0 last.
    EXPECT_EQ(ExportedPixels(image.get()), (std::vector<uint8_t>{0x00, 255, 255, 255, 0x00, 1, 2, 3}));
  }
}

// 2 x 2 files: the top row of the picture is red, blue; the bottom row green, white.
std::vector<uint8_t> TgaFile(uint8_t type, uint8_t order, bool rle, uint8_t idLength = 0) {
  const std::vector<std::vector<uint8_t>> top = {{0, 0, 255}, {255, 0, 0}};
  const std::vector<std::vector<uint8_t>> bottom = {{0, 255, 0}, {255, 255, 255}};
  Bytes b;
  b.u8(idLength).u8(0).u8(type).u16(0).u16(0).u8(0).u16(0).u16(0).u16(2).u16(2).u8(24).u8(order);
  for (int i = 0; i < idLength; ++i) b.u8('i');
  // Bit 0x20 of the descriptor means the top row is stored first, bit 0x10 that each row runs from
  // right to left.
  const bool topDown = order & 0x20, rightToLeft = order & 0x10;
  for (int r = 0; r < 2; ++r) {
    // With order 0x00, r = 0 stores the bottom row and r = 1 the top one. The row is a copy, so
    // the swap leaves the source rows alone.
    auto row = (r == 0) == topDown ? top : bottom;
    if (rightToLeft) std::swap(row[0], row[1]);
    // One literal packet of two pixels, a whole row; these files hold no repeat packets.
    if (rle) b.u8(0x01);
    for (const auto& px : row) b.raw({px[0], px[1], px[2]});
  }
  return b.b;
}

TEST_F(TgaPlugIn, EveryPixelOrderReadsUprightAndUnmirrored) {
  for (bool rle : {false, true})
    for (uint8_t order : {0x00, 0x10, 0x20, 0x30}) {
      SCOPED_TRACE(testing::Message() << "order " << int(order) << (rle ? " rle" : ""));
      const std::string file = File("order.tga");
      // Order 0x10 also carries a 3-byte ID field, so its pixels start at byte 21 instead of 18.
      WriteBytes(file, TgaFile(rle ? 10 : 2, order, rle, order == 0x10 ? 3 : 0));
      PkImagePtr image = Import(file, -1);
      ASSERT_TRUE(image);
      EXPECT_EQ(image->GetBitCount(), 24);
      EXPECT_DOUBLE_EQ(image->GetResolution(), 96.0);  // TGA carries none
      EXPECT_EQ(GetPixel(image.get(), 0, 0), 0xFF0000FFu);
      EXPECT_EQ(GetPixel(image.get(), 1, 0), 0xFFFF0000u);
      EXPECT_EQ(GetPixel(image.get(), 0, 1), 0xFF00FF00u);
      EXPECT_EQ(GetPixel(image.get(), 1, 1), 0xFFFFFFFFu);
    }
}

TEST_F(TgaPlugIn, FilesMadeByPilReadBack) {
  const std::string file = File("pil.tga");
  PilMake(file, "im=Image.new('RGBA',(3,2),(10,20,30,40));im.putpixel((2,1),(1,2,3,255));"
                "im.save(sys.argv[1],compression='tga_rle')");
  PkImagePtr colour = Import(file, -1);
  ASSERT_TRUE(colour);
  EXPECT_EQ(colour->GetBitCount(), 32);
  // Alpha 40, blue 30, green 20, red 10 are 0x28, 0x1E, 0x14, 0x0A.
  EXPECT_EQ(GetPixel(colour.get(), 0, 0), 0x281E140Au);
  EXPECT_EQ(GetPixel(colour.get(), 2, 1), 0xFF030201u);

  PilMake(file, "im=Image.new('L',(3,2),30);im.putpixel((2,1),250);im.save(sys.argv[1])");
  PkImagePtr grey = Import(file, 8);
  ASSERT_TRUE(grey);
  // 255 - 30 = 225, and likewise 255 - 250 = 5 below.
  EXPECT_EQ(Get8(grey.get(), 0, 0), 225);  // ink density of grey 30
  EXPECT_EQ(Get8(grey.get(), 2, 1), 5);
}

TEST_F(TgaPlugIn, APacketCrossingTheRowEndLosesItsCrossingPixels) {
  Bytes b;
  b.u8(0).u8(0).u8(10).u16(0).u16(0).u8(0).u16(0).u16(0).u16(2).u16(2).u8(24).u8(0x20);
  b.raw({0x82, 0, 0, 255});  // three red: the third is dropped
  b.raw({0x81, 255, 0, 0});  // second row blue
  const std::string file = File("cross.tga");
  WriteBytes(file, b.b);
  PkImagePtr image = Import(file, 24);
  ASSERT_TRUE(image);
  EXPECT_EQ(GetPixel(image.get(), 1, 0), 0xFF0000FFu);
  // Would be red if the third pixel of the first packet were carried into this row.
  EXPECT_EQ(GetPixel(image.get(), 0, 1), 0xFFFF0000u);
  EXPECT_EQ(GetPixel(image.get(), 1, 1), 0xFFFF0000u);
}

TEST_F(TgaPlugIn, DamagedFilesAreRefusedAsUnsupported) {
  auto withType = [](uint8_t type, uint8_t bits, uint16_t w) {
    Bytes b;
    b.u8(0).u8(0).u8(type).u16(0).u16(0).u8(0).u16(0).u16(0).u16(w).u16(2).u8(bits).u8(0);
    // Twelve bytes are the full data of a 2 x 2 picture at 24 bits, so the type, depth or width is
    // at fault here, not a short file.
    b.b.resize(b.b.size() + 12, 0);
    return b.b;
  };
  std::vector<uint8_t> cut = TgaFile(2, 0, false);
  cut.resize(cut.size() - 1);
  std::vector<uint8_t> cutRle = TgaFile(10, 0, true);
  // Leaves the second row's packet byte and two of the three bytes of its first pixel.
  cutRle.resize(cutRle.size() - 4);
  std::vector<uint8_t> longId = TgaFile(2, 0, false);
  // Claims 200 ID bytes in a file of 30.
  longId[0] = 200;
  // A few packets that claim a 47867 x 45737 picture (found by fuzzing: the reader made room
  // for all of it first): more than a picture may take, refused as such (last case).
  const std::vector<uint8_t> huge = {0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFB, 0xBA, 0xA9, 0xB2, 8, 0,
                                     0x84, 0, 0x84, 0, 0x84, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The huge picture has to stay last: the loop expects the too-large code for the final entry
  // only, so new unsupported cases go before it.
  const std::vector<std::vector<uint8_t>> cases = {
      withType(1, 24, 2), withType(2, 16, 2), withType(2, 24, 0), cut, cutRle, longId, {0, 0, 2}, huge};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string file = File("bad.tga");
    WriteBytes(file, cases[i]);
    EXPECT_EQ(pktest::CodeOf([&] { Import(file, 0); }),
              i + 1 == cases.size() ? KXERR_PICTURE_TOO_LARGE : kPKFPIFormatNotSupported);
  }
}

}  // namespace
