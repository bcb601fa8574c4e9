// The PNG and JPEG plug-ins through the program's plug-in host: files they write judged by
// python3-pil (and pngcheck), files PIL makes read back, damaged files refused.
#include <gtest/gtest.h>

#include <cstdlib>

#include "FormatPlugInSupport.h"
#include "PKFPIResult.h"
#include "PKPictureBytes.h"
#include "PkScratchFolder.h"
#include "PkThrownCode.h"

using namespace fpitest;

namespace {

// Runs the PNG and JPEG modules in both directions, with PIL as the outside judge. An export test
// paints a small image, has the module write it into the scratch folder and compares what PilOpen
// reports; an import test has PilMake write the file and looks at the pixels the module hands
// back. The refusal tests feed broken or oversized input and look at the thrown code or the
// returned flag. Modules come from ModuleFor by extension, while each test gets its own fixture
// and so its own scratch folder. Colour words carry red in the low byte and alpha in the top one
// throughout.
class FormatPlugIn : public ::testing::Test {
 protected:
  std::string File(const char* name) const { return scratch_.File(name); }
  // Takes ownership of the raw image the module returns, so a test that stops early still frees
  // it. Depth 24 or 32 asks for that format; with -1 the tests below get 8 bits for grey PNGs, 32
  // for RGBA and 24 for JPEGs.
  PkImagePtr Import(PKFPIModule* module, const std::string& file, int depth) {
    return PkImagePtr(module->Import(KxFilePath(file.c_str()), depth));
  }
  pktest::ScratchFolder scratch_{"fmttest"};
};

// Gives the largest difference found in any of the four bytes, not their sum: 0xFF3264C8 against
// 0xFF3265C6 differs by 0, 0, 1 and 2, so the result is 2. A bound on it therefore limits alpha as
// tightly as each colour.
int ChannelDistance(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 32; shift += 8)
    worst = std::max(worst, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
  return worst;
}

// Images with a colour (or grey, or ink) at (0,0) and another at (6,4), 7 x 5 pixels: an
// odd row length, so rows are not whole words.
struct Sample {
  int depth;
  uint32_t a, b;
};
PkImagePtr SampleImage(const Sample& s, double dpi = 600) {
  PkImagePtr image = PkNewImage(s.depth, 7, 5, dpi);
  SetPixel(image.get(), 0, 0, s.a);
  // The last pixel of the last row lands wrong if writer and reader disagree about row padding,
  // which a probe at (0,0) alone would not show.
  SetPixel(image.get(), 6, 4, s.b);
  return image;
}

TEST_F(FormatPlugIn, PngFilesOpenInPilWithTheirPixelsResolutionAndText) {
  PKFPIModule* png = ModuleFor("png");
  ASSERT_NE(png, nullptr);
  struct Case {
    Sample sample;
    const char* mode;
    uint32_t expect[3];  // at (0,0), (6,4) and the untouched (3,3)
  };
  // The 24-bit sample has a zero top byte yet is expected opaque, since that depth has no alpha;
  // the 32-bit one must keep 0x123456 even under alpha 0. Untouched pixels are white, and clear as
  // well where the file has alpha.
  const Case cases[] = {
      {{24, 0x000000FF, 0x00123456}, "RGB", {0xFF0000FF, 0xFF123456, 0xFFFFFFFF}},
      {{32, 0x800000FF, 0x00123456}, "RGBA", {0x800000FF, 0x00123456, 0x00FFFFFF}},
      {{8, 0xFF000000, 0xFF808080}, "L", {0xFF000000, 0xFF808080, 0xFFFFFFFF}},
      // Black ink and white paint opaque, the rest clear white.
      {{2, 0xFF000000, 0xFFFFFFFF}, "RGBA", {0xFF000000, 0xFFFFFFFF, 0x00FFFFFF}},
      {{1, 0xFF000000, 0xFFFFFFFF}, "RGB", {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample.depth);
    PkImagePtr image = SampleImage(c.sample);
    const std::string file = File("out.png");
    ASSERT_EQ(png->Export(image.get(), KxFilePath(file.c_str()), 0, 1), 1);
    // Error output is folded into the text, so a complaint from pngcheck appears in the failure
    // message. The -t option prints the text chunks, which is where the Software entry is looked
    // for.
    const std::string check = Shell("pngcheck -t '" + file + "' 2>&1");
    EXPECT_NE(check.find("Software:"), std::string::npos) << check;
    EXPECT_NE(check.find("Quillpage PNG Plugin"), std::string::npos) << check;
    EXPECT_NE(check.find("OK:"), std::string::npos) << check;
    const PilView v = PilOpen(file, {{0, 0}, {6, 4}, {3, 3}});
    EXPECT_EQ(v.mode, c.mode) << v.raw;
    EXPECT_EQ(v.width, 7);
    EXPECT_EQ(v.height, 5);
    // PNG stores whole pixels per metre: 600 / 0.0254 is 23622.05, and the stored 23622 reads back
    // as 599.999, hence a tolerance instead of equality.
    EXPECT_NEAR(v.dpi, 600, 0.01) << v.raw;  // 23622 pixels per metre
    // Grey may be off by one level; the other depths must come back exactly.
    for (int i = 0; i < 3; ++i) EXPECT_LE(ChannelDistance(v.pixels[i], c.expect[i]), c.sample.depth == 8 ? 1 : 0)
        << i << " " << std::hex << v.pixels[i];
  }
}

TEST_F(FormatPlugIn, PngFilesMadeByPilReadBack) {
  PKFPIModule* png = ModuleFor("png");
  ASSERT_NE(png, nullptr);
  const std::string file = File("pil.png");
  // A palette with a transparent entry: colour without alpha, or with it.
  PilMake(file, "im=Image.new('P',(3,2),1);im.putpalette([9,8,7,200,100,50]+[0]*762);im.putpixel((2,1),0);"
                "im.save(sys.argv[1],transparency=0,dpi=(300,300))");
  // The picture is filled with palette entry 1, (200, 100, 50), which reads as 0xFF3264C8. The
  // pixel at (2,1) uses the transparent entry 0, (9, 8, 7); without alpha it must come in as plain
  // opaque 0xFF070809.
  PkImagePtr rgb = Import(png, file, 24);
  ASSERT_TRUE(rgb);
  EXPECT_NEAR(rgb->GetResolution(), 300, 0.01);
  EXPECT_EQ(GetPixel(rgb.get(), 0, 0), 0xFF3264C8u);
  EXPECT_EQ(GetPixel(rgb.get(), 2, 1), 0xFF070809u);
  PkImagePtr rgba = Import(png, file, 32);
  ASSERT_TRUE(rgba);
  EXPECT_EQ(GetPixel(rgba.get(), 0, 0), 0xFF3264C8u);
  // Only the alpha is compared here, which leaves the colour beneath a clear pixel open.
  EXPECT_EQ(GetPixel(rgba.get(), 2, 1) >> 24, 0u);

  // 16 bits a channel, reduced to 8; no resolution: 96 dots per inch.
  PilMake(file, "im=Image.new('I;16',(3,2),0x8080);im.putpixel((2,1),0xFFFF);im.save(sys.argv[1])");
  PkImagePtr deep = Import(png, file, -1);
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->GetBitCount(), 8);
  EXPECT_DOUBLE_EQ(deep->GetResolution(), 96.0);
  // An 8-bit image holds ink, not light, so grey is inverted: 0x8080 becomes 0x80 and is stored as
  // 255 - 128 = 127, and white becomes 0.
  EXPECT_EQ(Get8(deep.get(), 0, 0), 255 - 0x80);
  EXPECT_EQ(Get8(deep.get(), 2, 1), 0);

  // One bit a pixel: grey levels 0 and 255.
  PilMake(file, "im=Image.new('1',(3,2),1);im.putpixel((2,1),0);im.save(sys.argv[1])");
  PkImagePtr bits = Import(png, file, -1);
  ASSERT_TRUE(bits);
  EXPECT_EQ(bits->GetBitCount(), 8);
  EXPECT_EQ(Get8(bits.get(), 0, 0), 0);
  EXPECT_EQ(Get8(bits.get(), 2, 1), 255);

  // Interlaced RGBA.
  PilMake(file, "im=Image.new('RGBA',(9,9),(1,2,3,4));im.putpixel((8,8),(250,251,252,253));"
                "im.save(sys.argv[1],interlace=1)");
  PkImagePtr interlaced = Import(png, file, -1);
  ASSERT_TRUE(interlaced);
  // (1, 2, 3, 4) must arrive as 0x04030201: with an alpha of only 4, colours multiplied by alpha
  // would have collapsed to almost nothing.
  EXPECT_EQ(GetPixel(interlaced.get(), 0, 0), 0x04030201u);
  EXPECT_EQ(GetPixel(interlaced.get(), 8, 8), 0xFDFCFBFAu);
}

TEST_F(FormatPlugIn, JpegFilesOpenInPilWithTheirPixelsAndResolution) {
  PKFPIModule* jpeg = ModuleFor("jpg");
  ASSERT_NE(jpeg, nullptr);
  // The lookup ignores case, and both spellings of the extension lead to the same module object.
  EXPECT_EQ(ModuleFor("JPEG"), jpeg);
  for (const Sample& s : {Sample{24, 0x00102030, 0x00102030}, Sample{8, 0xFF404040, 0xFF404040}}) {
    SCOPED_TRACE(s.depth);
    // Neither 37 nor 21 is a multiple of 8, so the encoder has to fill up partial blocks at the
    // right and bottom edges and the stated size must still be the true one.
    PkImagePtr image = PkNewImage(s.depth, 37, 21, 350);
    {
      KxVOffscreenAutoLock lock(image.get(), 0, 0, 1);
      for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 37; ++x) {
          image->MoveCursor(x, y);
          // The colour changes at x = 16, a block boundary even when chroma is halved, so each
          // block holds a single colour and the loss stays within the tolerance of 2.
          image->Set32BitColor(x < 16 ? s.a : 0xFFFFFFFF);
        }
    }
    const std::string file = File("out.jpg");
    ASSERT_EQ(jpeg->Export(image.get(), KxFilePath(file.c_str()), 0, 1), 1);
    const PilView v = PilOpen(file, {{4, 10}, {30, 10}});
    EXPECT_EQ(v.mode, "RGB") << v.raw;
    EXPECT_EQ(v.width, 37);
    EXPECT_EQ(v.height, 21);
    EXPECT_NEAR(v.dpi, 350, 0.01) << v.raw;
    // The 24-bit sample has no alpha in its word while PIL's pixel counts as opaque, so the top
    // byte is set before comparing.
    EXPECT_LE(ChannelDistance(v.pixels[0], 0xFF000000 | s.a), 2) << std::hex << v.pixels[0];
    EXPECT_LE(ChannelDistance(v.pixels[1], 0xFFFFFFFF), 2) << std::hex << v.pixels[1];
  }
}

TEST_F(FormatPlugIn, JpegInkImagesKeepTheirAlphaThroughFourChannels) {
  PKFPIModule* jpeg = ModuleFor("jpeg");
  ASSERT_NE(jpeg, nullptr);
  // Just the left half is inked, up to the block boundary at x = 8; the right half stays as
  // created, which is clear. The two probes below sit well inside each half.
  PkImagePtr image = PkNewImage(2, 16, 16);
  {
    KxVOffscreenAutoLock lock(image.get(), 0, 0, 1);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) {
        image->MoveCursor(x, y);
        image->Set2BitColor(3);
      }
  }
  const std::string file = File("ink.jpg");
  ASSERT_EQ(jpeg->Export(image.get(), KxFilePath(file.c_str()), 600, 1), 1);
  EXPECT_EQ(PilOpen(file, {}).mode, "CMYK");  // four channels as outside readers name them
  PkImagePtr back = Import(jpeg, file, -1);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetBitCount(), 32);
  EXPECT_LE(ChannelDistance(GetPixel(back.get(), 2, 8), 0xFF000000), 3) << std::hex << GetPixel(back.get(), 2, 8);
  // JPEG is lossy for the alpha too, so clear means at most 3, not exactly 0.
  EXPECT_LE(GetPixel(back.get(), 13, 8) >> 24, 3u);
}

TEST_F(FormatPlugIn, JpegFilesMadeByPilReadBack) {
  PKFPIModule* jpeg = ModuleFor("jpg");
  ASSERT_NE(jpeg, nullptr);
  const std::string file = File("pil.jpg");
  // The halves meet at x = 8, between two blocks, so neither grey bleeds into the other: 90 is
  // 0x5A and 200 is 0xC8. A one-channel file still comes in as 24 bits.
  PilMake(file, "im=Image.new('L',(16,8),90);im.paste(200,(8,0,16,8));im.save(sys.argv[1],quality=100,dpi=(300,300))");
  PkImagePtr grey = Import(jpeg, file, -1);
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->GetBitCount(), 24);
  EXPECT_NEAR(grey->GetResolution(), 300, 0.01);
  EXPECT_LE(ChannelDistance(GetPixel(grey.get(), 2, 4), 0xFF5A5A5A), 2);
  EXPECT_LE(ChannelDistance(GetPixel(grey.get(), 13, 4), 0xFFC8C8C8), 2);

  PilMake(file, "im=Image.new('RGB',(16,8),(200,100,50));im.save(sys.argv[1],quality=100)");
  PkImagePtr colour = Import(jpeg, file, 0);
  ASSERT_TRUE(colour);
  EXPECT_DOUBLE_EQ(colour->GetResolution(), 96.0);  // JFIF with an aspect ratio only
  EXPECT_LE(ChannelDistance(GetPixel(colour.get(), 5, 5), 0xFF3264C8), 2);
}

TEST_F(FormatPlugIn, DamagedPngAndJpegFilesAreRefused) {
  PKFPIModule* png = ModuleFor("png");
  PKFPIModule* jpeg = ModuleFor("jpg");
  ASSERT_TRUE(png && jpeg);
  const std::string good = File("good.png");
  PilMake(good, "im=Image.new('RGB',(40,40),(1,2,3));im.save(sys.argv[1])");
  std::vector<uint8_t> cut = ReadBytes(good);
  // The start of the file stays valid, so the refusal has to come from running out of data, not
  // from a wrong signature.
  cut.resize(cut.size() / 2);
  const std::string goodJpeg = File("good.jpg");
  PilMake(goodJpeg, "im=Image.new('RGB',(40,40),(1,2,3));im.save(sys.argv[1])");
  std::vector<uint8_t> cutJpeg = ReadBytes(goodJpeg);
  cutJpeg.resize(cutJpeg.size() / 3);
  struct Case {
    PKFPIModule* module;
    std::vector<uint8_t> bytes;
  };
  // A picture whose chunk before the image data claims about a gigabyte (found
  // by the web picture fuzz target, which limits what a reader may allocate).
  const std::vector<uint8_t> claims = ReadBytes(std::string(PK_TEST_DATA_DIR) + "/readers/png-text-chunk-claims-gigabytes.png");
  // Without this check an unreadable data file would be tested as an empty one, and its refusal
  // would say nothing about the oversized chunk.
  ASSERT_FALSE(claims.empty());
  // The short inputs stop at different depths: text that is no picture, a PNG signature right in
  // its first four bytes only, and a JPEG start followed by half a marker.
  const Case cases[] = {
      {png, cut}, {png, {0x89, 'P', 'N', 'G', 0, 0, 0, 0}}, {png, {'n', 'o'}}, {png, claims},
      {jpeg, cutJpeg}, {jpeg, {0xFF, 0xD8, 0xFF}}, {jpeg, {'n', 'o', 't'}},
  };
  for (const Case& c : cases) {
    const std::string file = File("bad");
    WriteBytes(file, c.bytes);
    // The module is called directly, so the name "bad" without an extension plays no part. The
    // exact code is required; some other exception would not count as a refusal.
    EXPECT_EQ(pktest::CodeOf([&] { Import(c.module, file, 0); }), kPKFPIFormatNotSupported)
        << c.module->GetFormatName().GetStr() << " " << c.bytes.size();
  }
}

// Pictures of the material web page, read through the plug-ins from their
// bytes: up to 4096 x 4096 pixels they come in; a larger one is refused before
// it is read (a JPEG header the web picture fuzz target found claims one that
// would take two gigabytes to decode).
TEST_F(FormatPlugIn, WebPagePicturesAreReadUpToTheirLargestSize) {
  struct Case {
    const char* what;
    std::string file;
    bool read;
  } cases[] = {
      {"png within", File("within.png"), true},
      {"jpeg at the limit", File("limit.jpg"), true},
      {"jpeg beyond", File("beyond.jpg"), false},
      {"found by the fuzz target", std::string(PK_TEST_DATA_DIR) + "/readers/jpeg-header-claims-gigabytes.jpg", false},
  };
  PilMake(cases[0].file, "im=Image.new('RGB',(300,200),(10,20,30));im.save(sys.argv[1])");
  PilMake(cases[1].file, "im=Image.new('RGB',(4096,4096),(10,20,30));im.save(sys.argv[1])");
  // One column more than the limit, in width alone, so the bound must hold for each side and be
  // exact: 4096 passes and 4097 does not.
  PilMake(cases[2].file, "im=Image.new('RGB',(4097,4096),(10,20,30));im.save(sys.argv[1])");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> bytes = ReadBytes(c.file);
    ASSERT_FALSE(bytes.empty());
    // Declared inside the loop so that a bitmap from the previous case cannot make a refused one
    // look filled.
    PKPictureBytes picture;
    EXPECT_EQ(pkReadPictureBytes(std::string(bytes.begin(), bytes.end()), fpitest::Modules(), picture), c.read);
    EXPECT_EQ(picture.dib.empty(), !c.read);
  }
}

TEST_F(FormatPlugIn, AFailedExportLeavesNoFileUnderTheTargetsName) {
  PkImagePtr image = SampleImage({24, 0, 0});
  for (const char* extension : {"png", "jpg"}) {
    // The folder "missing" is never created, so the save cannot open anything there. The scratch
    // folder must then be empty after both formats, temporaries included.
    const std::string file = File("missing/out.") + extension;
    EXPECT_NE(pktest::CodeOf([&] { ModuleFor(extension)->Export(image.get(), KxFilePath(file.c_str()), 0, 1); }), 0);
  }
  EXPECT_TRUE(scratch_.Files().empty());
}

}  // namespace
