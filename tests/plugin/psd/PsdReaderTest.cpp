// The PSD reader: what it takes from hand-made files (names, groups, masks,
// resources, the channel encodings and depths) and how it refuses files that
// lie about their counts and lengths.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "KxArchiveFile.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKPSDFile.h"
#include "PkScratchFolder.h"
#include "PkThrownCode.h"
#include "PsdBuilder.h"
#include "kxErrorCodes.h"
#include "win32/codepage.h"

using namespace psdtest;
using PKTOOL::PKPSDFile;

namespace {

// Tests call Read first and then Pixels, which reopens the file named by m_last. Pixels therefore
// always works on the file most recently read with success.
class PsdReaderTest : public ::testing::Test {
protected:
  void SetUp() override { pktest::EnsurePool(); }

  std::string Write(const Bytes& bytes) {
    // The counter gives each file its own name, f0.psd, f1.psd and so on, so one written later
    // never replaces one that is still open.
    const std::string path = m_scratch.File("f" + std::to_string(m_count++) + ".psd");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is handed out.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  // Header and layer records; throws what the reader throws.
  std::unique_ptr<PKPSDFile> Read(const Bytes& bytes) {
    auto file = std::make_unique<PKPSDFile>();
    KxArchiveFile ar(10, 512000);
    ar.FileOpen(KxFilePath(Write(bytes).c_str()), 1, 1, 3, 0);
    file->ReadHeader(ar);
    file->ReadLayerAndMaskInfo(ar);
    // Writes a second copy for Pixels, while ar still holds the first. This is reached only if
    // nothing above threw; after a refused file m_last keeps its former value.
    m_last = Write(bytes);
    return file;
  }
  // The working image of one layer (or of the merged image), as colour words.
  std::vector<uint32_t> Pixels(PKPSDFile& file, int index) {
    KxArchiveFile ar(10, 512000);
    ar.FileOpen(KxFilePath(m_last.c_str()), 1, 1, 3, 0);
    // A file without layers gets one record spanning the whole canvas, and m_mergedOnly marks it
    // as the merged picture. This alters the passed file, so a second call finds the record in
    // place and adds no other.
    if (file.m_layers.empty()) {
      PKPSDFile::LayerRecord merged;
      merged.bottom = file.m_rows, merged.right = file.m_columns;
      // Colour mode 3 takes three channels, others one; extra alpha channels in the file are not
      // counted.
      merged.channelCount = file.m_colorMode == 3 ? 3 : 1;
      file.m_layers.push_back(merged);
      file.m_mergedOnly = 1;
    }
    std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image(
        file.MakeWorkingImage(ar, index, file.WorkingDepth()), &KxVOffscreen::DeleteOffscreen);
    std::vector<uint32_t> out;
    KxVOffscreenAutoLock lock(image.get(), 0);
    for (int y = 0; y < image->GetHeight(); ++y)
      for (int x = 0; x < image->GetWidth(); ++x) {
        image->MoveCursor(x, y);
        // Pixels are appended row by row, so (x, y) is found at y * width + x. One-bit images give
        // 0 or 1 instead of a colour word.
        out.push_back(image->GetBitCount() == 1 ? image->Get1BitColor() : image->Get32BitColor());
      }
    return out;
  }

  pktest::ScratchFolder m_scratch{"psdreader"};
  int m_count = 0;
  std::string m_last;
};

// An RGB layer of 2 x 2 pixels at (1, 1) with transparency.
Layer RgbLayer(const std::string& name, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  Layer l;
  // Bottom and right are exclusive: edges 1 and 3 enclose two rows and two columns.
  l.top = 1, l.left = 1, l.bottom = 3, l.right = 3;
  l.name = name;
  // Channel -1 is the transparency, 0 to 2 are red, green and blue.
  l.channels = {{-1, Raw(Fill(2, 2, a))}, {0, Raw(Fill(2, 2, r))}, {1, Raw(Fill(2, 2, g))}, {2, Raw(Fill(2, 2, b))}};
  return l;
}

TEST(PackBits, RowsDecodeAndNeverRunPastTheRowOrTheSource) {
  // A header n from 0 to 127 copies n + 1 bytes, a negative n repeats the next byte 1 - n times:
  // -3 gives four. The consumed count includes headers and covers the whole packet even when the
  // row cuts it: header 4 with five bytes fills a row of 2 yet consumes 6. If the source ends
  // first, only the bytes present count.
  struct Case {
    const char* what;
    Bytes source;
    uint32_t rowLength;
    Bytes row;
    uint32_t consumed;
  } cases[] = {
      {"literal", {2, 'a', 'b', 'c'}, 3, {'a', 'b', 'c'}, 4},
      {"run", {uint8_t(-3), 7}, 4, {7, 7, 7, 7}, 2},
      {"-128 is no operation", {0x80, 0, 9}, 1, {9}, 3},
      {"a run longer than the row is cut", {uint8_t(-127), 5}, 3, {5, 5, 5}, 2},
      {"a literal longer than the row is cut", {4, 1, 2, 3, 4, 5}, 2, {1, 2}, 6},
      {"a literal past the source stops there", {9, 1, 2}, 4, {1, 2, 0, 0}, 3},
      {"a run without its byte", {uint8_t(-5)}, 2, {0, 0}, 1},
  };
  for (const Case& c : cases) {
    // Zeroed beforehand, so bytes the decoder could not fill show up as 0 in the expected rows.
    Bytes row(c.rowLength, 0);
    EXPECT_EQ(PKPSDFile::DecodePackBitsRow(c.source.data(), uint32_t(c.source.size()), row.data(), c.rowLength),
              c.consumed)
        << c.what;
    EXPECT_EQ(row, c.row) << c.what;
  }
}

TEST_F(PsdReaderTest, HeaderResolutionAfterOddResourcesAndLayerNames) {
  File f;
  Writer odd;  // an odd-length name and an odd data size, each padded
  odd.tag("8BIM"), odd.u16(1000), odd.u8(1), odd.u8('n'), odd.u32(3), odd.u8(1), odd.u8(2), odd.u8(3), odd.u8(0);
  // The name field, length byte included, is 3 bytes and padded to 4; the single data byte is
  // padded to 2. Skipping either pad would put the reader out of step before it reached the
  // resolution of 300.
  odd.tag("8BIM"), odd.u16(1001), odd.u8(2), odd.u8('a'), odd.u8('b'), odd.u8(0), odd.u32(1), odd.u8(9), odd.u8(0);
  f.resourcesBefore = odd.b;
  f.resolution = 300;
  // With their length byte these names take 4, 5 and 1 bytes, and are padded to 4, 8 and 4. A
  // wrong padding would misplace the blocks or the records that follow.
  f.layers = {RgbLayer("abc", 1, 2, 3, 255), RgbLayer("abcd", 1, 2, 3, 255), RgbLayer("", 1, 2, 3, 255)};
  f.layers[1].blocks = Unicode(u"\u80cc\u666f");  // the Unicode name wins
  auto file = Read(Build(f));
  EXPECT_EQ(file->m_rows, 4);
  EXPECT_EQ(file->m_colorMode, 3);
  EXPECT_DOUBLE_EQ(file->GetResolution(), 300.0);
  ASSERT_EQ(file->m_layers.size(), 3u);
  EXPECT_STREQ(file->m_layers[0].name, "abc");
  EXPECT_EQ(std::string(file->m_layers[1].name), pkUtf8ToAnsi("背景"));
  EXPECT_STREQ(file->m_layers[2].name, "");
  EXPECT_EQ(Pixels(*file, 1)[5], 0xFF030201u) << "the second layer's channels are found after the first's";
}

TEST_F(PsdReaderTest, NegativeCountAndTheFirst300Records) {
  File f;
  f.negativeCount = 1;
  // Two layers more than are kept. Channel data follows all the layer records, so the records of
  // the last two must still be passed over for the pixels of layer 299 to be found.
  for (int i = 0; i < 302; ++i) f.layers.push_back(RgbLayer("l" + std::to_string(i), uint8_t(i), 0, 0, 255));
  auto file = Read(Build(f));
  EXPECT_EQ(file->m_firstAlphaIsTransparency, 1);
  ASSERT_EQ(file->m_layers.size(), 300u);
  EXPECT_STREQ(file->m_layers[299].name, "l299");
  EXPECT_EQ(Pixels(*file, 299)[5], 0xFF00002Bu) << "299 & 0xFF";
}

TEST_F(PsdReaderTest, GroupsDividersAndSpecialLayers) {
  File f;
  // Records run from the bottom up: a group's end divider comes first, then its members, then the
  // record of the folder itself.
  Layer end = RgbLayer("</Layer group>", 0, 0, 0, 0), member = RgbLayer("member", 9, 9, 9, 255);
  Layer open = RgbLayer("open", 0, 0, 0, 0), closed = RgbLayer("closed", 0, 0, 0, 0);
  Layer plain = RgbLayer("plain", 0, 0, 0, 255), adjust = RgbLayer("levels", 0, 0, 0, 255);
  end.blocks = Section(3);
  open.blocks = Section(1);
  closed.blocks = Section(2);
  plain.blocks = Section(0);  // a section divider of type 0 is an ordinary layer
  Bytes levels(4, 0);
  adjust.blocks = Block("levl", levels);
  // The name and folder blocks come after the adjustment key on purpose: had they been read, the
  // layer would be called "later" and count as a folder.
  for (const Bytes& b : {Unicode(u"later"), Section(1)}) adjust.blocks.insert(adjust.blocks.end(), b.begin(), b.end());
  // Bit 1 of the flags marks the layer as hidden.
  member.flags = 2;
  f.layers = {end, member, open, closed, plain, adjust};
  auto file = Read(Build(f));
  const auto& l = file->m_layers;
  EXPECT_TRUE(l[0].sectionEnd && !l[0].folder);
  EXPECT_TRUE(l[1].IsHidden());
  EXPECT_TRUE(l[2].folder && l[2].folderOpen && !l[2].sectionEnd);
  EXPECT_TRUE(l[3].folder && !l[3].folderOpen);
  EXPECT_FALSE(l[4].folder || l[4].sectionEnd);
  EXPECT_TRUE(l[5].adjustment);
  EXPECT_FALSE(l[5].folder) << "blocks after an adjustment key are not read";
  EXPECT_STREQ(l[5].name, "levels");
}

TEST_F(PsdReaderTest, MaskChannelsOfEveryLengthAreSkippedByTheirTableLengths) {
  // Real files carry masks of 20, 28, 36 and 56 bytes, and layers with both a
  // user and a vector mask: the next layer's pixels must still be found.
  for (uint32_t maskLength : {20u, 28u, 36u, 56u}) {
    File f;
    Layer masked = RgbLayer("masked", 1, 1, 1, 255);
    Writer mask;
    mask.u32(0), mask.u32(0), mask.u32(2), mask.u32(3);  // a 3 x 2 mask rectangle
    while (mask.b.size() < maskLength) mask.u8(0);
    masked.mask = mask.b;
    masked.channels.push_back({-2, Raw(Fill(2, 3, 200))});
    // This second mask is 1 x 5 and PackBits-coded, unlike the 3 x 2 rectangle in the mask data.
    // Its size cannot be worked out from that rectangle; only the length in the channel table
    // leads to the next layer.
    if (maskLength >= 36) masked.channels.push_back({-3, Rle(Fill(1, 5, 100), 5)});
    f.layers = {masked, RgbLayer("next", 40, 50, 60, 128)};
    auto file = Read(Build(f));
    EXPECT_EQ(file->m_layers[0].maskLength, maskLength);
    EXPECT_EQ(file->m_layers[0].maskRight, 3);
    const auto pixels = Pixels(*file, 1);
    EXPECT_EQ(pixels[5], 0x803C3228u) << maskLength;
    EXPECT_EQ(pixels[0], 0x00FFFFFFu) << "outside the layer: the empty value";
  }
}

TEST_F(PsdReaderTest, ChannelEncodingsAndDepthsGiveTheSamePixels) {
  const Bytes grey = {0, 50, 100, 150, 200, 250, 251, 252, 253};  // 3 x 3
  Bytes grey16;
  // Samples are stored high byte first, and the reader must keep that byte: 50 becomes 0x32 0x68
  // and still has to read as 50. Mixing up the bytes would give 0x68.
  for (uint8_t v : grey) grey16.push_back(v), grey16.push_back(uint8_t(v ^ 0x5A));  // low bytes are noise
  struct Case {
    const char* what;
    int16_t depth;
    Bytes data;
  } cases[] = {
      {"raw", 8, Raw(grey)},
      {"PackBits", 8, Rle(grey, 3)},
      {"ZIP", 8, Zip(grey, 3, 0)},
      {"ZIP with prediction", 8, Zip(grey, 3, 1)},
      {"16-bit raw", 16, Raw(grey16)},
      {"16-bit ZIP with prediction", 16, Zip(grey16, 6, 1, 2)},
  };
  for (const Case& c : cases) {
    File f;
    // One grey channel and no transparency channel, so each expected word has alpha 0xFF.
    f.rows = f.columns = 3, f.mode = 1, f.channels = 1, f.depth = c.depth;
    Layer l;
    l.bottom = l.right = 3;
    l.name = "grey";
    l.channels = {{0, c.data}};
    f.layers = {l};
    auto file = Read(Build(f));
    ASSERT_TRUE(file->IsSupported()) << c.what;
    const auto pixels = Pixels(*file, 0);
    for (size_t i = 0; i < grey.size(); ++i)
      ASSERT_EQ(pixels[i], 0xFF000000u | grey[i] * 0x010101u) << c.what << " pixel " << i;
  }
}

TEST_F(PsdReaderTest, MergedImageOfFilesWithoutLayers) {
  // RGB with one extra alpha channel, PackBits; and a bitmap file raw.
  File rgb;
  rgb.rows = 2, rgb.columns = 3, rgb.channels = 4;
  Bytes planes;
  // Four planes of 2 x 3 pixels, one after the other. The value 99 belongs to the extra channel
  // and must not turn up as the alpha of the result, which stays 0xFF.
  for (uint8_t v : {10, 20, 30, 99}) planes.insert(planes.end(), 6, v);
  rgb.merged = Rle(planes, 3);
  auto file = Read(Build(rgb));
  auto pixels = Pixels(*file, 0);
  EXPECT_EQ(pixels[4], 0xFF1E140Au);

  File bits;
  bits.rows = 2, bits.columns = 10, bits.channels = 1, bits.mode = 0, bits.depth = 1;
  // Ten columns take two bytes a row, highest bit first, and a set bit is ink. 0x80 0x40 sets
  // pixels 0 and 9; 0x01 sets pixel 7 of row 2, index 17. The last six bits of each row are
  // padding.
  bits.merged = Raw({0x80, 0x40, 0x01, 0xFF});
  file = Read(Build(bits));
  ASSERT_TRUE(file->IsSupported());
  pixels = Pixels(*file, 0);
  EXPECT_EQ(pixels[0], 1u);
  EXPECT_EQ(pixels[1], 0u);
  EXPECT_EQ(pixels[9], 1u) << "bit 6 of the second byte";
  EXPECT_EQ(pixels[17], 1u) << "row 2: last bit of its first byte";
}

TEST_F(PsdReaderTest, WhatTheImportCannotReadIsRecognised) {
  struct Case {
    const char* what;
    int16_t version, depth, mode;
  } cases[] = {{"large-document variant", 2, 8, 3}, {"32 bits a channel", 1, 32, 3}, {"CMYK", 1, 8, 4},
               {"bitmap at 8 bits", 1, 8, 0}, {"indexed", 1, 8, 2}};
  for (const Case& c : cases) {
    File f;
    f.version = c.version, f.depth = c.depth, f.mode = c.mode;
    auto file = std::make_unique<PKPSDFile>();
    KxArchiveFile ar(10, 512000);
    ar.FileOpen(KxFilePath(Write(Build(f)).c_str()), 1, 1, 3, 0);
    // Only the header is read here. These files have a valid signature, so ReadHeader returns and
    // IsSupported gives the answer; a damaged signature, tried below, throws instead.
    file->ReadHeader(ar);
    EXPECT_FALSE(file->IsSupported()) << c.what;
  }
  Bytes bad = Build(File{});
  bad[0] = 'X';
  EXPECT_EQ(pktest::CodeOf([&] { Read(bad); }), KXERR_FILE_FORMAT);
}

TEST_F(PsdReaderTest, CountsAndLengthsBeyondTheFileAreRefused) {
  File f;
  f.layers = {RgbLayer("a", 1, 2, 3, 255)};
  const Bytes good = Build(f);
  // Where the fields lie: header 26, colour data 4, resources 4 + 28, section 4, info 4, count 2.
  const size_t count = 26 + 4 + 4 + 28 + 4 + 4;
  // The record opens with its rectangle, four 32-bit numbers, so the channel count lies 16 bytes
  // in.
  const size_t channels = count + 2 + 16;
  // The other offsets follow the record: 30 is the resource length after header and colour data,
  // and count + 2 + 8 is the rectangle's bottom. After the channel count come four entries of 6
  // bytes, an id and a length each, then 12 bytes of blend data and the extra data length.
  struct Case {
    const char* what;
    size_t at;
    Bytes value;
  } cases[] = {
      {"resources longer than the file", 30, {0x7F, 0, 0, 0}},
      {"a layer count the section cannot hold", count, {0x10, 0}},
      {"more channels than a layer can have", channels, {0, 25}},
      {"a layer far outside the image", count + 2 + 8, {0x7F, 0, 0, 0}},
      {"an extra data length past the section", channels + 2 + 24 + 12, {0x7F, 0, 0, 0}},
      {"a channel longer than the channel data", channels + 2 + 2, {0x7F, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Each case patches a fresh copy, so exactly one field lies at a time.
    Bytes bad = good;
    std::copy(c.value.begin(), c.value.end(), bad.begin() + long(c.at));
    const int code = pktest::CodeOf([&] {
      auto file = Read(bad);
      // Pixels are read as well, so the refusal may come from either the records or the channel
      // data.
      Pixels(*file, 0);
    });
    EXPECT_EQ(code, KXERR_FILE_FORMAT) << c.what;
  }
  // Every prefix of a good file is read or refused, never read past.
  for (size_t n = 0; n < good.size(); ++n) {
    const int code = pktest::CodeOf([&] {
      auto file = Read(Bytes(good.begin(), good.begin() + long(n)));
      if (!file->m_layers.empty()) Pixels(*file, 0);
    });
    EXPECT_NE(code, -1) << n;
    EXPECT_NE(code, 0) << "a cut file is refused: " << n;
  }
}

}  // namespace
