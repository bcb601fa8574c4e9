// The BMP plug-in through the program's plug-in host: files it writes judged by python3-pil,
// files PIL and hand-made bytes make read back, damaged files refused, and an export that
// fails or is cancelled leaving the old file whole.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "FormatPlugInSupport.h"
#include "PKFPIResult.h"
#include "PkScratchFolder.h"
#include "PkThrownCode.h"
#include "qzw/qzAbort.h"

using namespace fpitest;

namespace {

// GoogleTest builds a new fixture for every test, so each gets its own ScratchFolder object, and
// tests that compare the folder's whole listing count on finding only their own files there. The
// module pointer comes from ModuleFor and is not released here.
class BmpPlugIn : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = ModuleFor("bmp");
    // A fatal failure in SetUp keeps the test body from running, which is why the tests and
    // helpers use module_ without checking it.
    ASSERT_NE(module_, nullptr) << "pkwBMP.qsl is not in the build's PlugIn folder";
  }
  std::string File(const char* name) const { return scratch_.File(name); }
  // The depth goes straight to the plug-in. In these tests -1 keeps the file's own 8 or 24 bits,
  // while 0 turns an 8-bit grey file into 24 bits but leaves a 1-bit file at 1. A refused file
  // surfaces as a thrown code, caught with pktest::CodeOf.
  PkImagePtr Import(const std::string& file, int depth) {
    return PkImagePtr(module_->Import(KxFilePath(file.c_str()), depth));
  }
  // Gives 1 for a written file and 0 for a cancelled one; other failures throw. A dpi of 0 makes
  // the plug-in record the image's own resolution.
  int Export(KxVOffscreen* image, const std::string& file, double dpi) {
    return module_->Export(image, KxFilePath(file.c_str()), dpi, 1);
  }

  pktest::ScratchFolder scratch_{"bmptest"};
  PKFPIModule* module_ = nullptr;
};

// A 24-bit header plus rows for hand-made files.
Bytes FileHeader(uint32_t dataOffset, uint32_t size) {
  Bytes b;
  // The 14 bytes hold the size before the data offset, the reverse of the parameter order. 0x4D42
  // is stored low byte first and so reads "BM".
  b.u16(0x4D42).u32(size).u16(0).u16(0).u32(dataOffset);
  return b;
}

TEST_F(BmpPlugIn, ExportedFilesOpenInPilWithTheirPixelsAndResolution) {
  struct Case {
    int depth;
    uint32_t set[3];          // colour words (8 bits: densities) at (0,0), (4,1), (2,2)
    uint32_t expect[3];       // as PIL reads them (RGBA words)
    const char* mode;
    // Rows are padded to 4 bytes: five 24-bit pixels take 15 bytes, stored as 16, five 8-bit
    // pixels take 8 and five 1-bit pixels take 4. The palettes add 256 x 4 = 1024 and 2 x 4 = 8
    // bytes.
    uint32_t fileSize;        // 5 x 3 pixels
  };
  // Colour words carry red in the low byte. Depths 32 and 2 are written as 24-bit files, so alpha
  // is dropped and 0x400000FF comes back as opaque red. At depth 8 the value is ink, so density
  // 100 becomes grey 255 - 100 = 155 (0x9B).
  const Case cases[] = {
      {24, {0x000000FF, 0x0000FF00, 0x00FF0000}, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000}, "RGB", 54 + 16 * 3},
      {32, {0x400000FF, 0x0000FF00, 0xFF102030}, {0xFF0000FF, 0xFF00FF00, 0xFF102030}, "RGB", 54 + 16 * 3},
      {8, {255, 0, 100}, {0xFF000000, 0xFFFFFFFF, 0xFF9B9B9B}, "", 54 + 1024 + 8 * 3},
      {1, {0xFF000000, 0xFFFFFFFF, 0xFF000000}, {0xFF000000, 0xFFFFFFFF, 0xFF000000}, "", 54 + 8 + 4 * 3},
      {2, {0xFF000000, 0xFFFFFFFF, 0x00FFFFFF}, {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}, "RGB", 54 + 16 * 3},
  };
  const std::pair<int, int> points[3] = {{0, 0}, {4, 1}, {2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    PkImagePtr image = PkNewImage(c.depth, 5, 3);
    for (int i = 0; i < 3; ++i) {
      if (c.depth == 8)
        Set8(image.get(), points[i].first, points[i].second, uint8_t(c.set[i]));
      else
        SetPixel(image.get(), points[i].first, points[i].second, c.set[i]);
    }
    const std::string file = File("out.bmp");
    ASSERT_EQ(Export(image.get(), file, 600.0), 1);
    EXPECT_EQ(ReadBytes(file).size(), c.fileSize);
    const PilView v = PilOpen(file, {points[0], points[1], points[2]});
    // An empty mode means PIL's choice of mode is not checked for that depth; the pixels still
    // are.
    if (*c.mode) { EXPECT_EQ(v.mode, c.mode) << v.raw; }
    EXPECT_EQ(v.width, 5);
    EXPECT_EQ(v.height, 3);
    // The file stores whole pixels per metre, and 23622 x 0.0254 is 599.9988, hence the tolerance.
    EXPECT_NEAR(v.dpi, 600.0, 0.05) << v.raw;  // 23622 pixels per metre
    for (int i = 0; i < 3; ++i) EXPECT_EQ(v.pixels[i], c.expect[i]) << i << " " << std::hex << v.pixels[i];
  }
}

TEST_F(BmpPlugIn, ExportWithoutAResolutionRecordsTheImagesOwn) {
  PkImagePtr image = PkNewImage(24, 2, 2, 350.0);
  const std::string file = File("own.bmp");
  ASSERT_EQ(Export(image.get(), file, 0), 1);
  const std::vector<uint8_t> bytes = ReadBytes(file);
  ASSERT_GE(bytes.size(), 46u);
  // Bytes 38 and 39 are the low half of the horizontal pixels per metre: 14 bytes of file header
  // plus 24 into the info header. 350 / 0.0254 is 13779.53, so the fraction is cut off, not
  // rounded up.
  EXPECT_EQ(bytes[38] | bytes[39] << 8, 13779);  // 350 x 39.37...
  PkImagePtr back = Import(file, -1);
  // 13779 pixels per metre is really 349.987 dpi, so this holds only if the reader rounds back to
  // the resolution that was meant.
  EXPECT_DOUBLE_EQ(back->GetResolution(), 350.0);
}

TEST_F(BmpPlugIn, FilesMadeByPilReadBack) {
  struct Case {
    const char* script;
    int requested, depth;
    uint32_t expect[2];  // colour words at (0,0) and (2,1), read as 32 bits
    double dpi;
  };
  const Case cases[] = {
      {"im=Image.new('RGB',(3,2),(200,100,50));im.putpixel((2,1),(1,2,3));im.save(sys.argv[1],dpi=(300,300))",
       -1, 24, {0xFF3264C8, 0xFF030201}, 300},
      {"im=Image.new('L',(3,2),10);im.putpixel((2,1),250);im.save(sys.argv[1])", 0, 24,
       {0xFF0A0A0A, 0xFFFAFAFA}, 96},
      {"im=Image.new('P',(3,2),1);im.putpalette([0,0,0,9,8,7]+[0]*762);im.putpixel((2,1),0);im.save(sys.argv[1])",
       -1, 8, {0xFF070809, 0xFF000000}, 96},
      {"im=Image.new('1',(3,2),1);im.putpixel((2,1),0);im.save(sys.argv[1],dpi=(72,72))", 0, 1,
       {0, 0}, 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string file = File("pil.bmp");
    PilMake(file, c.script);
    PkImagePtr image = Import(file, c.requested);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetBitCount(), c.depth);
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(image->GetHeight(), 2);
    EXPECT_DOUBLE_EQ(image->GetResolution(), c.dpi);
    if (c.depth == 8) {
      // An 8-bit image holds ink density: the palette's colour as grey, inverted.
      EXPECT_EQ(Get8(image.get(), 2, 1), 255);
      continue;
    }
    if (c.depth == 1) {
      EXPECT_EQ(Get8(image.get(), 0, 0), 0);  // no ink
      EXPECT_EQ(Get8(image.get(), 2, 1), 255);
      continue;
    }
    EXPECT_EQ(GetPixel(image.get(), 0, 0), c.expect[0]) << std::hex << GetPixel(image.get(), 0, 0);
    EXPECT_EQ(GetPixel(image.get(), 2, 1), c.expect[1]) << std::hex << GetPixel(image.get(), 2, 1);
  }
}

// Hand-made files the reader takes: OS/2 headers, 4 bits, rows top-down, a header larger
// than 40 bytes with a gap before the rows, 32 bits with and without alpha.
TEST_F(BmpPlugIn, HandMadeFilesReadUprightWithTheirColours) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // Rows are usually stored bottom-up, so the bottom right pixel comes from the first row in the
    // file and the top left from the second.
    uint32_t topLeft, bottomRight;  // 2 x 2 images
  };
  std::vector<Case> cases;
  {  // OS/2 header, 8 bits, 3-byte palette: index 1 = (r 1, g 2, b 3), rows bottom-up
    // The 12-byte header has no field for the number of colours. Only the data offset shows that
    // the palette ends after 6 bytes, two entries of blue, green, red.
    Bytes b = FileHeader(14 + 12 + 6, 14 + 12 + 6 + 8);
    b.u32(12).u16(2).u16(2).u16(1).u16(8).raw({0, 0, 0, 3, 2, 1});
    b.raw({0, 1, 0, 0}).raw({1, 0, 0, 0});  // bottom row: index 0, 1; top row: 1, 0
    cases.push_back({"os2 short palette", b.b, 0xFF030201, 0xFF030201});
  }
  {  // OS/2 header, 8 bits, the whole 256-entry palette: entry i = (i, 255 - i, 7)
    Bytes b = FileHeader(14 + 12 + 768, 14 + 12 + 768 + 8);
    b.u32(12).u16(2).u16(2).u16(1).u16(8);
    for (int i = 0; i < 256; ++i) b.raw({7, uint8_t(255 - i), uint8_t(i)});
    // Index 200 is (200, 55, 7), giving 0xFF0737C8 at the bottom right; index 0 is (0, 255, 7),
    // giving 0xFF07FF00 at the top left.
    b.raw({0, 200, 0, 0}).raw({0, 0, 0, 0});  // bottom row: 0, 200; top row: 0, 0
    cases.push_back({"os2 full palette", b.b, 0xFF07FF00, 0xFF0737C8});
  }
  {  // 4 bits, palette of 2 (0 black, 1 white), top-down (negative height)
    Bytes b = FileHeader(54 + 8, 54 + 8 + 8);
    b.u32(40).u32(2).u32(uint32_t(-2)).u16(1).u16(4).u32(0).u32(0).u32(0).u32(0).u32(2).u32(0);
    b.raw({0, 0, 0, 0, 255, 255, 255, 0});
    // The high four bits are the left pixel. Both checked corners are black here, and reading the
    // rows bottom-up would make both white.
    b.raw({0x01, 0, 0, 0}).raw({0x10, 0, 0, 0});  // top row: black, white; bottom: white, black
    cases.push_back({"4-bit top-down", b.b, 0xFF000000, 0xFF000000});
  }
  {  // 124-byte header, 24 bits, rows after a 10-byte gap
    Bytes b = FileHeader(14 + 124 + 10, 14 + 124 + 10 + 16);
    b.u32(124).u32(2).u32(2).u16(1).u16(24).u32(0).u32(0).u32(2835).u32(2835).u32(0).u32(0);
    // Fills the rest of the header and the gap with 0xEE, so a reader that starts the rows right
    // after the header, ignoring the data offset, gets wrong colours.
    b.b.resize(14 + 124 + 10, 0xEE);
    b.raw({0, 0, 0, 10, 20, 30, 0, 0}).raw({40, 50, 60, 0, 0, 0, 0, 0});
    cases.push_back({"v5 gap", b.b, 0xFF28323C, 0xFF0A141E});
  }
  {  // 32 bits, every fourth byte 0: opaque
    Bytes b = FileHeader(54, 54 + 16);
    b.u32(40).u32(2).u32(2).u16(1).u16(32).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
    // Taken literally, the zero bytes would give 0x00070809 at the top left; the expected word has
    // alpha 0xFF.
    b.raw({1, 2, 3, 0, 4, 5, 6, 0}).raw({7, 8, 9, 0, 10, 11, 12, 0});
    cases.push_back({"32 unused alpha", b.b, 0xFF070809, 0xFF040506});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = File("hand.bmp");
    WriteBytes(file, c.bytes);
    PkImagePtr image;
    ASSERT_EQ(pktest::CodeOf([&] { image = Import(file, 32); }), 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(GetPixel(image.get(), 0, 0), c.topLeft) << std::hex << GetPixel(image.get(), 0, 0);
    EXPECT_EQ(GetPixel(image.get(), 1, 1), c.bottomRight) << std::hex << GetPixel(image.get(), 1, 1);
  }
}

TEST_F(BmpPlugIn, DamagedFilesAreRefusedAsUnsupported) {
  auto header = [](uint32_t size, int32_t w, int32_t h, uint16_t bits, uint32_t compression, uint32_t colours) {
    // Only the 54 header bytes are made here. The size is just the value recorded in the header,
    // and each case sets the real length with resize; a sound 2 x 2 24-bit file needs 54 + 2 x 8 =
    // 70.
    Bytes b = FileHeader(54, size);
    b.u32(40).u32(uint32_t(w)).u32(uint32_t(h)).u16(1).u16(bits).u32(compression).u32(0).u32(0).u32(0).u32(colours)
        .u32(0);
    return b;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // Several cases aim at arithmetic: the huge sides overflow 32 bits when multiplied, and INT_MIN
  // has no positive counterpart for a top-down height. In the palette case, setting byte 11 to 3
  // moves the data offset from 54 to 822, far beyond the 60 bytes present.
  std::vector<Case> cases = {
      {"not BM", [&] { Bytes b = header(70, 2, 2, 24, 0, 0); b.b[0] = 'X'; b.b.resize(70); return b.b; }()},
      {"compressed", [&] { Bytes b = header(70, 2, 2, 24, 1, 0); b.b.resize(70); return b.b; }()},
      {"16 bits", [&] { Bytes b = header(70, 2, 2, 16, 0, 0); b.b.resize(70); return b.b; }()},
      {"rows cut short", [&] { Bytes b = header(70, 2, 2, 24, 0, 0); b.b.resize(60); return b.b; }()},
      {"zero width", [&] { Bytes b = header(70, 0, 2, 24, 0, 0); b.b.resize(70); return b.b; }()},
      {"huge", [&] { Bytes b = header(70, 0x7FFFFFFF, 0x7FFFFFFF, 1, 0, 0); b.b.resize(70); return b.b; }()},
      {"lowest height", [&] { Bytes b = header(70, 2, INT_MIN, 24, 0, 0); b.b.resize(70); return b.b; }()},
      {"palette past the end", [&] { Bytes b = header(60, 1, 1, 8, 0, 200); b.b[11] = 3; b.b.resize(60); return b.b; }()},
      {"header size 200", [&] { Bytes b = header(300, 2, 2, 24, 0, 0); b.b[14] = 200; b.b.resize(300); return b.b; }()},
      {"tiny", {'B', 'M', 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = File("bad.bmp");
    WriteBytes(file, c.bytes);
    EXPECT_EQ(pktest::CodeOf([&] { Import(file, 0); }), kPKFPIFormatNotSupported);
    // The module must be unloaded even when the import ends by throwing.
    EXPECT_FALSE(module_->IsLoaded());
  }
}

TEST_F(BmpPlugIn, ACancelledExportLeavesTheOldFileAndNoTemporary) {
  const std::string file = File("keep.bmp");
  WriteBytes(file, {'o', 'l', 'd'});
  PkImagePtr image = PkNewImage(24, 4, 300);
  // A nonzero return asks for the cancel. The previous procedure is put back right after the
  // export, since the second export below must run to the end.
  QZABORTPROC old = qzSetAbortProc([] { return 1; });
  const int written = Export(image.get(), file, 600);
  qzSetAbortProc(old);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(ReadBytes(file), (std::vector<uint8_t>{'o', 'l', 'd'}));
  // The full listing shows that no temporary file stays beside the target.
  EXPECT_EQ(scratch_.Files(), std::vector<std::string>{"keep.bmp"});
  ASSERT_EQ(Export(image.get(), file, 600), 1);
  // Four 24-bit pixels make exactly 12 bytes, so these rows have no padding.
  EXPECT_EQ(ReadBytes(file).size(), 54u + 12u * 300u);
  EXPECT_EQ(scratch_.Files(), std::vector<std::string>{"keep.bmp"});
}

TEST_F(BmpPlugIn, AFailedExportLeavesNoFile) {
  // The target's folder does not exist: the temporary file cannot be made.
  PkImagePtr image = PkNewImage(24, 4, 4);
  // Nothing creates the folder "none", and the empty listing below also requires that the export
  // has not created it.
  const std::string file = File("none/x.bmp");
  EXPECT_NE(pktest::CodeOf([&] { Export(image.get(), file, 600); }), 0);
  EXPECT_TRUE(scratch_.Files().empty());
}

}  // namespace
