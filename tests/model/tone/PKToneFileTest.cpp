// Tone files: the document form byte for byte, the older chunked form, damaged
// files, byte orders and the data read on demand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "KxArchiveMem.h"
#include "KxVOffscreenAutoLock.h"
#include "KxZLib.h"
#include "PKJpegImage.h"
#include "PKTone.h"
#include "ToneTestSupport.h"
#include "kxErrorCodes.h"
#include "qzw/qzMemory.h"
#include "win32/windows.h"

using PKTOOL::PKTone;
using namespace tonetest;

namespace {

// The letters P, K, T, N from the highest byte down. A little-endian file therefore starts with
// 0x4E, while a big-endian archive starts with a readable PKTN.
constexpr uint32_t kPKTN = 0x504B544E;

// There is no bounds check, so the caller must first make sure that at + n lies inside b.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& b, size_t at, size_t n) {
  return std::vector<uint8_t>(b.begin() + at, b.begin() + at + n);
}

// A 24-bit JPEG file of w x h pixels of one colour.
void MakeJpeg(const KxFilePath& path, int w, int h, uint32_t colour) {
  KxVOffscreen* image = NewImage(24, w, h);
  image->RectFill(image->GetRect(), 0, colour);
  PKTOOL::WriteOffscreenAsJpegFile(path, 0, image, 100);
  KxVOffscreen::DeleteOffscreen(image);
}

// A fatal assertion ends only this helper, so the calling test runs on after a failed save. The
// path is copied because OnSaveDocument takes a pointer it could write through.
void Save(PKTone& tone, const KxFilePath& path) {
  KxFilePath p = path;
  ASSERT_EQ(tone.OnSaveDocument(&p), 1);
}

// Nothing is caught here: a refused file has to reach the test as a thrown code, which the
// damaged-file test picks up with CodeOf.
void Open(PKTone& tone, const KxFilePath& path) {
  KxFilePath p = path;
  tone.OnOpenDocument(p);
}

// A document-form file of a dot-screen tone with the given header and
// parameter sections.
std::vector<uint8_t> DocumentForm(const Bytes& header, const Bytes& params, uint16_t version = 512,
                                  uint32_t kindCode = kPKTN) {
  Bytes icon;
  icon.i32(4).u32(0);
  Bytes blocks;
  blocks.i32(1).section(icon);
  Bytes file;
  file.u32(kindCode).u16(version).section(blocks).section(header).section(params);
  return file.data;
}

// All twelve fields, 56 bytes. The last two are the resolution mode and the screen resolution, the
// ones an otherwise valid section may lack.
Bytes FullParams() {
  Bytes p;
  p.i32(3).i32(40).f64(75.0).i32(15).i32(0).i32(2).u32(0xFFFFFF).i32(10).i32(120).i32(-5).i32(2).f64(1200.0);
  return p;
}

// A chunked file: version word, the ignored word from major 6, total length, chunks.
std::vector<uint8_t> ChunkedFile(uint32_t version, const std::vector<std::pair<uint32_t, Bytes>>& chunks) {
  Bytes file;
  file.u32(version);
  if ((version >> 16) >= 6) file.u32(0);
  uint32_t total = 0;
  // The total counts each chunk's data plus its eight bytes of id and size, but neither the
  // version word nor the words after it. One chunk of 4 bytes gives 12.
  for (const auto& c : chunks) total += static_cast<uint32_t>(c.second.data.size()) + 8;
  file.u32(total);
  for (const auto& c : chunks) file.u32(c.first).u32(static_cast<uint32_t>(c.second.data.size())).raw(c.second.data);
  return file.data;
}

// The header chunk of a chunked file of major version major.
Bytes HeaderChunk(int major, int kind, const char* label, int colourCode, int displayMode) {
  // The three lengths come first and do not count the zero byte that ends each string. The icon
  // has no bitmap header: 30 rows of 92 bytes (30 pixels of 3 bytes, padded to a multiple of 4)
  // make 2760. Its bytes count up modulo 256, so the icon test can work out any of them.
  Bytes b;
  const int n = static_cast<int>(std::strlen(label));
  b.i32(3).i32(n).i32(2760);
  b.u8('a').u8('b').u8('c').u8(0);
  for (int i = 0; i < n; ++i) b.u8(static_cast<uint8_t>(label[i]));
  b.u8(0);
  for (int i = 0; i < 2760; ++i) b.u8(static_cast<uint8_t>(i));
  b.i32(kind).i32(55).f64(65.0).i32(20).i32(3).i32(colourCode).i32(displayMode);
  // Each later major only appends fields, so the version decides how far the chunk may be read. A
  // major 4 chunk ends with the display mode and leaves the angle at its default of 45.
  if (major >= 5) b.i32(30);
  if (major >= 6) b.i32(0);
  if (major >= 7) b.i32(9).i32(9);
  if (major >= 8) b.i32(200).i32(-40);
  return b;
}

// 32 pairs are written whatever count says. With a count of 33 the chunk keeps its normal size, so
// the count itself has to be what gets the file refused.
Bytes GradationChunk(int count) {
  Bytes b;
  b.i32(count);
  for (int i = 0; i < 32; ++i) b.i32(i * 8).i32(255 - i * 8);
  b.i32(77).i32(135).i32(2).i32(2).f64(2.5).f64(150.0);
  return b;
}

}  // namespace

// The icon's pixels are taken from the written file, as the test does not predict the drawing. Its
// bitmap header is checked on its own, and everything around it is compared byte for byte.
TEST(ToneFile, DotScreenIsWrittenInTheDocumentLayout) {
  Folder dir;
  PKTone tone;
  tone.density = 40;
  tone.noiseSize = 120;
  Save(tone, dir.PathOf("dots.tne"));
  const std::vector<uint8_t> bytes = ReadAll(dir.File("dots.tne"));
  // The icon starts at 22: kind code 4, version 2, then four words of 4 bytes (length of the
  // blocks section, block count, length of the icon section, icon size). It takes 40 bytes of
  // header and 2760 of pixels. Slice relies on this check.
  ASSERT_GE(bytes.size(), 22u + 2800u);
  const std::vector<uint8_t> icon = Slice(bytes, 22, 2800);

  // A standard 40-byte bitmap header: 30 x 30 pixels, one plane, 24 bits, and the remaining six
  // words zero.
  Bytes iconHead;
  iconHead.u32(40).i32(30).i32(30).u16(1).u16(24);
  for (int i = 0; i < 6; ++i) iconHead.u32(0);
  EXPECT_EQ(Slice(icon, 0, 40), iconHead.data);

  Bytes iconSection;
  iconSection.i32(2800).raw(icon);
  Bytes blocks;
  blocks.i32(1).section(iconSection);
  Bytes header;
  // The tone was given no description, so saving makes one up from its 60 lines and 40 percent.
  header.str("60L 40%").i32(1).i32(0);
  Bytes params;
  // Only density 40 and noise size 120 were set by the test. The other ten values are what a new
  // tone starts with, so a changed default breaks this line.
  params.i32(1).i32(40).f64(60.0).i32(45).i32(1).i32(1).u32(0).i32(0).i32(120).i32(0).i32(1).f64(600.0);
  Bytes expected;
  expected.u32(kPKTN).u16(512).section(blocks).section(header).section(params);
  EXPECT_EQ(bytes, expected.data);
  // Saving also updates the tone in memory: it now knows where its icon lies in the file and
  // carries the made-up description.
  EXPECT_EQ(tone.iconOffset, 22u);
  EXPECT_EQ(tone.iconSize, 2800u);
  EXPECT_STREQ(tone.description.GetStr(), "60L 40%");
}

// Each tone is saved, opened into a fresh object and saved again, and the two files must be equal.
// A field lost or altered on either path shows up without being named here, as long as it differs
// from its default.
TEST(ToneFile, EveryKindRoundTripsByteForByte) {
  Folder dir;
  MakeJpeg(dir.PathOf("brick.jpg"), 37, 21, 0x00336699);
  std::vector<PKTone> tones(5);
  tones[0].dotShape = PKTone::kNoise;
  tones[0].resolutionMode = 2;
  tones[0].screenResolution = 1200.0;
  tones[1].kind = PKTone::kGradation;
  tones[1].gradationPointCount = 3;
  // With a count of 3, the first two points are the ones a new tone already has; only the third is
  // set here.
  tones[1].gradationPoints[2] = {128, 100};
  tones[1].gradationLength = 2.5;
  tones[1].rotation = 30;
  tones[2].SetPatternFromFile(dir.PathOf("brick.jpg"));
  tones[2].contrast = -20;
  tones[2].description = "brick wall";
  tones[3].kind = PKTone::kGrey;
  tones[3].color = 0xFFFFFF;
  KxVOffscreen* image = NewImage(24, 300, 40);
  image->RectFill(KxRect(0, 0, 300, 40), 0, 0x00102030);
  KxVOffscreen* mask = NewImage(1, 300, 40);
  mask->RectFill(KxRect(260, 0, 300, 40), 0, 0xFF000000);
  tones[4].SetImageTemplate(image, mask);
  tones[4].description = "template";

  for (size_t i = 0; i < tones.size(); ++i) {
    const std::string a = "a" + std::to_string(i) + ".tne";
    const std::string b = "b" + std::to_string(i) + ".tne";
    Save(tones[i], dir.PathOf(a.c_str()));
    PKTone back;
    Open(back, dir.PathOf(a.c_str()));
    EXPECT_EQ(back.kind, tones[i].kind);
    Save(back, dir.PathOf(b.c_str()));
    const std::vector<uint8_t> first = ReadAll(dir.File(a));
    // Two empty files would be equal as well, so the size is checked before the comparison means
    // anything.
    EXPECT_GT(first.size(), 100u);
    EXPECT_EQ(first, ReadAll(dir.File(b))) << "kind " << tones[i].kind;
  }

  // What was read back is what was written.
  PKTone grad;
  Open(grad, dir.PathOf("a1.tne"));
  EXPECT_EQ(grad.gradationPointCount, 3);
  EXPECT_EQ(grad.gradationPoints[2].value, 100);
  // Made up on saving again, but by kind: a gradation names its length where a dot screen names
  // its density.
  EXPECT_STREQ(grad.description.GetStr(), "60L 2.50cm");
  PKTone noise;
  Open(noise, dir.PathOf("a0.tne"));
  EXPECT_EQ(noise.resolutionMode, 2);
  EXPECT_EQ(noise.screenResolution, 1200.0);
  // The noise dot shape has its own wording: density, noise size and noise stretch instead of
  // lines per inch.
  EXPECT_STREQ(noise.description.GetStr(), "30% 100% 0");

  PKTone pattern;
  Open(pattern, dir.PathOf("a2.tne"));
  // A description set by the caller is kept; the made-up one is only for tones without any. The
  // pattern name is the file name without its extension.
  EXPECT_STREQ(pattern.description.GetStr(), "brick wall");
  EXPECT_STREQ(pattern.patternName.GetStr(), "brick");
  EXPECT_EQ(pattern.contrast, -20);
  EXPECT_EQ(pattern.toneImage, nullptr);  // only positions are read
  ASSERT_TRUE(pattern.LoadPatternData());
  // The tone file holds the JPEG file as it was, not a decoded or recompressed picture, so the
  // sizes agree exactly.
  EXPECT_EQ(pattern.patternData.GetSize(), ReadAll(dir.File("brick.jpg")).size());
  KxVOffscreen* decoded = pattern.GetPatternImage();
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(pattern.tileRect, KxRect(0, 0, 37, 21));
  KxVOffscreen* thumb = pattern.GetThumbnailImage();
  ASSERT_NE(thumb, nullptr);
  // The thumbnail has its fixed 80 x 60 frame although the picture is only 37 x 21.
  EXPECT_EQ(thumb->GetWidth(), 80);
  EXPECT_EQ(thumb->GetHeight(), 60);

  PKTone templ;
  Open(templ, dir.PathOf("a4.tne"));
  ASSERT_TRUE(templ.LoadToneImage());
  ASSERT_TRUE(templ.LoadMaskImage());
  EXPECT_EQ(templ.toneImage->GetWidth(), 300);
  EXPECT_EQ(templ.maskImage->GetBitCount(), 1);
  {
    KxVOffscreenAutoLock lock(templ.toneImage, 0);
    // The last pixel of the 300 x 40 image, so a wrong row length or a block cut short would show
    // here.
    templ.toneImage->MoveCursor(299, 39);
    EXPECT_EQ(templ.toneImage->Get24BitColor() & 0xFFFFFF, 0x102030u);
  }
}

TEST(ToneFile, ShortSectionsTakeTheirDefaults) {
  Folder dir;
  Bytes header;
  header.str("old").i32(1);  // ends after the kind
  Bytes params;
  params.i32(3).i32(40).f64(75.0).i32(15).i32(0).i32(2).u32(0xFFFFFF).i32(10).i32(120).i32(-5);
  WriteAll(dir.File("short.tne"), DocumentForm(header, params));
  PKTone tone;
  // These three start away from their defaults. Otherwise a loader that left missing fields
  // untouched would pass as well.
  tone.optimizeOnImport = 1;
  tone.resolutionMode = 2;
  tone.screenResolution = 300.0;
  Open(tone, dir.PathOf("short.tne"));
  EXPECT_EQ(tone.optimizeOnImport, 0);
  EXPECT_EQ(tone.resolutionMode, 1);
  EXPECT_EQ(tone.screenResolution, 600.0);
  EXPECT_EQ(tone.density, 40);
  EXPECT_EQ(tone.linesPerInch, 75.0);
  EXPECT_EQ(tone.color, 0xFFFFFFu);
  EXPECT_EQ(tone.noiseStretch, -5);

  // Resolution mode present, screen resolution missing: both fall back.
  Bytes withMode;
  // The section now ends after 48 bytes, with mode 2 in the file but no resolution behind it.
  withMode.i32(3).i32(40).f64(75.0).i32(15).i32(0).i32(2).u32(0).i32(10).i32(120).i32(-5).i32(2);
  WriteAll(dir.File("mode.tne"), DocumentForm(header, withMode));
  Open(tone, dir.PathOf("mode.tne"));
  // The stored 2 is dropped: a mode counts only together with its resolution.
  EXPECT_EQ(tone.resolutionMode, 1);

  Bytes fullHeader;
  fullHeader.str("new").i32(1).i32(1);
  WriteAll(dir.File("full.tne"), DocumentForm(fullHeader, FullParams()));
  Open(tone, dir.PathOf("full.tne"));
  EXPECT_EQ(tone.optimizeOnImport, 1);
  // The counterpart to the two short files: with all 56 bytes present the stored values win over
  // the defaults.
  EXPECT_EQ(tone.resolutionMode, 2);
  EXPECT_EQ(tone.screenResolution, 1200.0);
}

// Every case must end in its own error code and leave the tone untouched, however far the reading
// got before the damage was met.
TEST(ToneFile, DamagedFilesAreRefusedAndLeaveTheToneAsItWas) {
  Folder dir;
  Bytes header;
  header.str("x").i32(1).i32(0);
  Bytes gradHeader;
  gradHeader.str("g").i32(2).i32(0);
  Bytes gradation;
  gradation.i32(1).f64(5.0).i32(1).i32(80).f64(100.0).i32(33);
  // 40 pairs follow a count of 33, so the data does not run out and the refusal can come only from
  // the limit of 32.
  for (int i = 0; i < 40; ++i) gradation.i32(i).i32(i);
  std::vector<uint8_t> tooManyPoints = DocumentForm(gradHeader, FullParams());
  Bytes tail;
  tail.section(gradation);
  tooManyPoints.insert(tooManyPoints.end(), tail.data.begin(), tail.data.end());

  std::vector<uint8_t> truncated = DocumentForm(header, FullParams());
  // The cut falls inside the final eight-byte resolution. Unlike a short section, whose own length
  // is right, this one promises more bytes than the file has.
  truncated.resize(truncated.size() - 6);
  Bytes shortParams;
  // The section stops after the density. Only the trailing resolution fields have defaults;
  // without the lines per inch the file is refused.
  shortParams.i32(1).i32(2);
  Bytes badKind;
  badKind.str("x").i32(9).i32(0);

  // The usual version 512 is 0x0200, so 0x0300 counts as newer. That is the one case with the
  // version code; the rest are format errors.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int code;
  } cases[] = {
      {"another kind code", DocumentForm(header, FullParams(), 512, 0x504B5458), KXERR_FILE_FORMAT},
      {"a newer version", DocumentForm(header, FullParams(), 0x0300), KXERR_FILE_VERSION},
      {"more than 32 gradation points", tooManyPoints, KXERR_FILE_FORMAT},
      {"a cut-off file", truncated, KXERR_FILE_FORMAT},
      {"a parameter section too short", DocumentForm(header, shortParams), KXERR_FILE_FORMAT},
      {"an unknown kind", DocumentForm(badKind, FullParams()), KXERR_FILE_FORMAT},
      // A version word past the chunked form's is not taken for one.
      {"a chunked file of major 9", ChunkedFile(0x90000, {{1, HeaderChunk(8, 1, "n", 1, 1)}}), KXERR_FILE_FORMAT},
      {"an unknown chunk", ChunkedFile(0x80000, {{1, HeaderChunk(8, 1, "n", 1, 1)}, {5, Bytes().i32(1)}}),
       KXERR_FILE_FORMAT},
      {"more than 32 chunked gradation points",
       ChunkedFile(0x80000, {{1, HeaderChunk(8, 2, "g", 1, 1)}, {2, GradationChunk(33)}}), KXERR_FILE_FORMAT},
      {"a chunk longer than the file", [] {
         std::vector<uint8_t> b = ChunkedFile(0x80000, {{1, HeaderChunk(8, 1, "n", 1, 1)}});
         // The total and the chunk size still state the old lengths, so the header chunk now
         // reaches ten bytes past the end of the file.
         b.resize(b.size() - 10);
         return b;
       }(), KXERR_FILE_FORMAT},
  };
  for (const auto& c : cases) {
    WriteAll(dir.File("bad.tne"), c.bytes);
    PKTone tone;
    // Neither value occurs in the damaged files: most of them hold density 40 or 55. A loader that
    // fills the tone while it is still checking would be caught here.
    tone.density = 77;
    tone.description = "kept";
    EXPECT_EQ(CodeOf([&] { Open(tone, dir.PathOf("bad.tne")); }), c.code) << c.what;
    EXPECT_EQ(tone.density, 77) << c.what;
    EXPECT_STREQ(tone.description.GetStr(), "kept") << c.what;
  }
}

TEST(ToneFile, ChunkedFilesCarryMoreFieldsFromVersionToVersion) {
  Folder dir;
  for (int major = 4; major <= 8; ++major) {
    // The version word has the major in its upper half and 3 in the lower, 0x40003 for major 4.
    // Chunk 8 has to be accepted without effect on the fields checked below, whereas the unknown
    // chunk 5 above gets a file refused.
    WriteAll(dir.File("old.tne"), ChunkedFile(uint32_t(major) << 16 | 3, {{1, HeaderChunk(major, 1, "Old dots", 3, 4)},
                                                                           {8, Bytes().i32(0).i32(0)}}));
    PKTone tone;
    Open(tone, dir.PathOf("old.tne"));
    EXPECT_EQ(tone.oldFormatVersion, uint32_t(major) << 16 | 3);
    EXPECT_STREQ(tone.description.GetStr(), "Old dots");
    // Smaller by 40 than in the document form, because the chunked icon has no bitmap header.
    EXPECT_EQ(tone.iconSize, 2760u);
    EXPECT_EQ(tone.density, 55);
    EXPECT_EQ(tone.linesPerInch, 65.0);
    EXPECT_EQ(tone.rotation, 20);
    EXPECT_EQ(tone.dotShape, 3);
    // The chunked form stores a code for the colour, translated on reading: 3 becomes 0xFF here
    // and 2 becomes white below. Display modes 4 and 5 both turn into 1.
    EXPECT_EQ(tone.color, 0xFFu) << "colour code 3";
    EXPECT_EQ(tone.displayMode, 1) << "display mode 4";
    EXPECT_EQ(tone.angle, major >= 5 ? 30 : 45) << major;
    EXPECT_EQ(tone.angleFollowsPage, major >= 6 ? 0 : 1) << major;
    EXPECT_EQ(tone.noiseSize, major >= 8 ? 200 : 100) << major;
    EXPECT_EQ(tone.noiseStretch, major >= 8 ? -40 : 0) << major;
    EXPECT_EQ(tone.GetEndianMode(1), 4u);
  }

  // Gradation: all 32 pairs are stored, the count says how many are used.
  WriteAll(dir.File("grad.tne"), ChunkedFile(0x80000, {{1, HeaderChunk(8, 2, "g", 2, 5)}, {2, GradationChunk(4)}}));
  PKTone grad;
  Open(grad, dir.PathOf("grad.tne"));
  EXPECT_EQ(grad.color, 0xFFFFFFu);
  EXPECT_EQ(grad.displayMode, 1);
  EXPECT_EQ(grad.gradationPointCount, 4);
  // Pair 31 holds 31 * 8 = 248. It is kept although only four points are in use.
  EXPECT_EQ(grad.gradationPoints[31].position, 248);
  EXPECT_EQ(grad.gradationReserved, 77);
  // The header chunk said 30. The gradation chunk's own angle replaces it.
  EXPECT_EQ(grad.angle, 135);
  EXPECT_EQ(grad.gradationShape, 2);
  EXPECT_EQ(grad.gradationLength, 2.5);
  EXPECT_EQ(grad.gradationAspect, 150.0);

  // Writing it again gives the document form.
  Save(grad, dir.PathOf("grad2.tne"));
  // Saving makes this a document-form tone, so the remembered chunked version is cleared.
  EXPECT_EQ(grad.oldFormatVersion, 0u);
  PKTone again;
  Open(again, dir.PathOf("grad2.tne"));
  EXPECT_EQ(again.gradationPointCount, 4);
  EXPECT_EQ(again.gradationLength, 2.5);
  // The low byte of the kind code. A chunked file of major 8 would begin with 0x00, the low byte
  // of its version word.
  EXPECT_EQ(ReadAll(dir.File("grad2.tne"))[0], 0x4E);
}

// A chunked pattern tone keeps its thumbnail as a 24-bit bitmap block with four
// more bytes between the header and the pixels; the pixels start after them.
// The same block without the four bytes is a document-form thumbnail.
TEST(ToneFile, ChunkedPatternThumbnailsSkipTheirFourExtraBytes) {
  Folder dir;
  Bytes head;
  head.u32(40).i32(2).i32(1).u16(1).u16(24);
  for (int i = 0; i < 6; ++i) head.u32(0);
  // Two pixels of three bytes, padded with two zeros to a row of eight.
  const Bytes pixels = Bytes().u8(0x10).u8(0x20).u8(0x30).u8(0x40).u8(0x50).u8(0x60).u8(0).u8(0);
  for (int major : {4, 8}) {
    SCOPED_TRACE("major " + std::to_string(major));
    Bytes thumbnail;
    // Taken for pixels, the four filler bytes would make the first pixel 0xEEEEEE instead of
    // 0x102030.
    thumbnail.raw(head.data).u8(0xEE).u8(0xEE).u8(0xEE).u8(0xEE).raw(pixels.data);
    Bytes pattern;
    pattern.f64(1.0).i32(0).i32(2).i32(1).i32(0).i32(0).i32(3).i32(static_cast<int32_t>(thumbnail.data.size()));
    // The three pattern bytes are no JPEG, so the thumbnail has to be found by its position alone,
    // without decoding the pattern. Its stated size of 52 is 40 + 4 + 8.
    pattern.u8(1).u8(2).u8(3).raw(thumbnail.data);
    WriteAll(dir.File("pattern.tne"),
             ChunkedFile(uint32_t(major) << 16, {{1, HeaderChunk(major, 3, "pat", 1, 1)}, {4, pattern}}));
    PKTone tone;
    Open(tone, dir.PathOf("pattern.tne"));
    ASSERT_EQ(tone.kind, PKTone::kImagePattern);
    KxVOffscreen* thumb = tone.GetThumbnailImage();
    ASSERT_NE(thumb, nullptr);
    ASSERT_EQ(thumb->GetWidth(), 2);
    KxVOffscreenAutoLock lock(thumb, 0);
    thumb->MoveCursor(0, 0);
    EXPECT_EQ(thumb->Get24BitColor() & 0xFFFFFF, 0x102030u);
    thumb->MoveCursor(1, 0);
    EXPECT_EQ(thumb->Get24BitColor() & 0xFFFFFF, 0x405060u);
  }
}

TEST(ToneFile, ChunkedImageTemplatesAreBuiltFromTheirRows) {
  Folder dir;
  // 3 x 2 pixels of 8 bits: rows of 4 bytes, top row first.
  const std::vector<uint8_t> rows = {10, 20, 30, 0, 40, 50, 60, 0};
  // 9 x 1 pixels of 1 bit: a row of 4 bytes.
  const std::vector<uint8_t> maskRows = {0xA0, 0x80, 0, 0};
  for (int major : {6, 7}) {
    Bytes image;
    image.f64(300.0).i32(0).i32(0).i32(3).i32(2).i32(8).i32(4).i32(8).i32(1);
    std::vector<uint8_t> stored = rows;
    // From major 7 on the image rows are compressed, and two more words, the first being the
    // compressed size, come before them. The mask rows follow uncompressed in either version.
    if (major >= 7) {
      void* block = nullptr;
      uint32_t written = 0;
      KxZLib zlib;
      zlib.Compress(&block, const_cast<uint8_t*>(rows.data()), 8, &written, 0);
      // Compress allocated the block, so its bytes are copied out before it is released.
      stored.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + written);
      qzFreePtr(block);
      image.i32(static_cast<int>(stored.size())).i32(0);
    }
    image.raw(stored).raw(maskRows);
    WriteAll(dir.File("image.tne"),
             ChunkedFile(uint32_t(major) << 16, {{1, HeaderChunk(major, 5, "img", 1, 1)}, {22, image}}));
    PKTone tone;
    Open(tone, dir.PathOf("image.tne"));
    EXPECT_EQ(tone.imageRect, KxRect(0, 0, 3, 2));
    EXPECT_EQ(tone.scale, 300.0);
    ASSERT_TRUE(tone.LoadToneImage()) << major;
    EXPECT_EQ(tone.toneImage->GetWidth(), 3);
    EXPECT_EQ(tone.toneImage->GetHeight(), 2);
    EXPECT_EQ(tone.toneImage->GetResolution(), 300.0);
    {
      KxVOffscreenAutoLock lock(tone.toneImage, 0);
      tone.toneImage->MoveCursor(1, 0);
      // Read bottom row first, this pixel would be 50. The one below would also be 50 if the
      // padding byte of each row were counted as a pixel.
      EXPECT_EQ(tone.toneImage->Get8BitColor(), 20);
      tone.toneImage->MoveCursor(2, 1);
      EXPECT_EQ(tone.toneImage->Get8BitColor(), 60);
    }
    // Loading the tone image does not bring the mask along; LoadMaskImage was not called.
    EXPECT_EQ(tone.maskImage, nullptr);
  }
}

TEST(ToneFile, EmbeddedTonesFollowTheLayerFileByteOrder) {
  PKTone tone;
  tone.isEmbedded = 1;
  tone.kind = PKTone::kGradation;
  tone.gradationLength = 7.0;
  KxArchiveMem out(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  tone.Serialize(out);
  const uint32_t n = out.GetImageEnd();
  std::vector<uint8_t> bytes(static_cast<const uint8_t*>(out.Lock()), static_cast<const uint8_t*>(out.Lock()) + n);
  // One Unlock for each of the two Lock calls above, after the bytes have been copied.
  out.Unlock();
  out.Unlock();
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{'P', 'K', 'T', 'N'}));

  QZHANDLE h = qzAlloc(n, 0, nullptr);
  std::memcpy(qzLock(h), bytes.data(), n);
  qzUnlock(h);
  KxArchiveMem in;
  in.Attach(h, n);
  // The reading side must be given the same byte order as the writing side, or the kind code would
  // come out reversed.
  in.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  PKTone back;
  back.isEmbedded = 1;
  back.Serialize(in);
  EXPECT_EQ(back.kind, PKTone::kGradation);
  EXPECT_EQ(back.gradationLength, 7.0);
  EXPECT_EQ(back.isEmbedded, 1);

  // On-demand reads of an embedded tone use the process-wide order, except
  // for tone files and tones of the chunked form.
  const uint32_t before = PKTone::SetEmbeddedToneEndianMode(8, 1);
  EXPECT_EQ(before, 4u);
  EXPECT_EQ(back.GetEndianMode(1), 8u);
  EXPECT_EQ(back.GetEndianMode(0), 4u);
  back.SetDocumentFilePath(KxFilePath("/tmp/layer.qtn"));
  EXPECT_EQ(back.GetEndianMode(1), 8u);
  back.SetDocumentFilePath(KxFilePath("/tmp/tone.TNE"));
  // The extension is compared without regard to case, so .TNE is a tone file too.
  EXPECT_EQ(back.GetEndianMode(1), 4u);
  back.SetDocumentFilePath(KxFilePath("/tmp/layer.qtn"));
  // The path is again one for which the setting applied, so the 4 below comes from the chunked
  // version alone.
  back.oldFormatVersion = 0x70000;
  EXPECT_EQ(back.GetEndianMode(1), 4u);
  PKTone standAlone;
  EXPECT_EQ(standAlone.GetEndianMode(1), 4u);
  EXPECT_EQ(PKTone::SetEmbeddedToneEndianMode(before, 1), 8u);
}

TEST(ToneFile, DataOfADeletedFileIsMissingNotAnError) {
  Folder dir;
  MakeJpeg(dir.PathOf("p.jpg"), 8, 8, 0);
  PKTone tone;
  tone.SetPatternFromFile(dir.PathOf("p.jpg"));
  Save(tone, dir.PathOf("p.tne"));
  PKTone back;
  Open(back, dir.PathOf("p.tne"));
  // Opening notes only where the data lies. Deleting the file now, before the first load, is what
  // makes it missing; data already loaded would not need the file.
  EXPECT_TRUE(back.HasPatternData());
  std::remove(dir.File("p.tne").c_str());
  EXPECT_FALSE(back.LoadPatternData());
  EXPECT_EQ(back.GetPatternImage(), nullptr);
  EXPECT_EQ(back.GetThumbnailImage(), nullptr);

  // A file that does not exist leaves the tone alone.
  PKTone plain;
  plain.SetPatternFromFile(dir.PathOf("missing.jpg"));
  EXPECT_EQ(plain.kind, PKTone::kDotScreen);
}

TEST(ToneFile, APatternFromAJpegFile) {
  Folder dir;
  MakeJpeg(dir.PathOf("wide.jpg"), 160, 40, 0x00FFFFFF);
  PKTone tone;
  tone.SetPatternFromFile(dir.PathOf("wide.jpg"));
  EXPECT_EQ(tone.kind, PKTone::kImagePattern);
  EXPECT_STREQ(tone.patternName.GetStr(), "wide");
  EXPECT_EQ(tone.patternDataSize, ReadAll(dir.File("wide.jpg")).size());
  EXPECT_EQ(tone.patternWidth, 160);
  EXPECT_EQ(tone.tileRect, KxRect(0, 0, 160, 40));
  ASSERT_NE(tone.thumbnailImage, nullptr);
  // 160 x 40 fits 80 x 60 as 80 x 20, centred: black above and below, white inside.
  KxVOffscreenAutoLock lock(tone.thumbnailImage, 0);
  // The 20 picture rows lie at 20 to 39, so row 5 is in the black band and row 30 in the picture.
  tone.thumbnailImage->MoveCursor(40, 5);
  EXPECT_EQ(tone.thumbnailImage->Get24BitColor() & 0xFFFFFF, 0u);
  tone.thumbnailImage->MoveCursor(40, 30);
  // JPEG is lossy and the picture was scaled, so white is checked with some room. The painted band
  // must be exactly black.
  EXPECT_GT(tone.thumbnailImage->Get24BitColor() & 0xFF, 0xF0u);
}

// The list icon of either form: the stored rows shown upright (a chunked
// file keeps its rows top first, the document form bottom first as the
// bitmap does), inside a one-pixel black frame.
TEST(ToneFile, IconBitmapsShowTheStoredRowsInAFrame) {
  Folder dir;
  PKTone saved;
  Save(saved, dir.PathOf("doc.tne"));
  const std::vector<uint8_t> docBytes = ReadAll(dir.File("doc.tne"));
  WriteAll(dir.File("old.tne"), ChunkedFile(0x80000, {{1, HeaderChunk(8, 1, "Old", 1, 1)}}));
  struct Case {
    const char* file;
    bool chunked;
  } cases[] = {{"doc.tne", false}, {"old.tne", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    PKTone tone;
    Open(tone, dir.PathOf(c.file));
    // Row r of the bitmap's memory (bottom row first) as the file stores it.
    const auto stored = [&](int r, int byte) -> uint8_t {
      // For r = 1 and byte 3 this is 28 * 92 + 3 = 2579, which is 19 as a byte.
      if (c.chunked) return static_cast<uint8_t>((29 - r) * 92 + byte);  // the header chunk's icon bytes
      // The 40 skipped bytes are the bitmap header.
      return docBytes[tone.iconOffset + 40 + size_t(r) * 92 + byte];
    };
    HBITMAP bitmap = tone.CreateIconBitmap();
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof ds, &ds), int(sizeof ds));
    const auto* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
    ASSERT_NE(bits, nullptr);
    // Rows 0 and 29 belong to the frame. Byte 86 is the last one of pixel 28, just inside the
    // right edge.
    for (int r : {1, 5, 28})
      for (int byte : {3, 40, 86}) EXPECT_EQ(bits[size_t(r) * 92 + byte], stored(r, byte)) << r << " " << byte;
    // Bytes 0 to 2 are the left corner pixel and 87 to 89 the right one; 90 and 91 are only row
    // padding.
    for (int byte : {0, 1, 2, 45, 87, 88, 89}) {
      EXPECT_EQ(bits[byte], 0) << "bottom edge " << byte;
      EXPECT_EQ(bits[29 * 92 + byte], 0) << "top edge " << byte;
    }
    EXPECT_EQ(bits[10 * 92 + 0], 0) << "left edge";
    EXPECT_EQ(bits[10 * 92 + 87], 0) << "right edge";
    // The bits belong to the bitmap, so it is deleted only after the last comparison.
    DeleteObject(bitmap);
  }
}
