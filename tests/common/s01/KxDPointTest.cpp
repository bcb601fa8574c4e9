/*
 * Checks a list of at most ten points, each held in floating and in pixel form, together with an
 * angle, an opacity and a colour. The first tests work on the list in memory and on archive
 * streams in both byte orders; the later ones save and open real files in a scratch folder.
 * Serialize carries an optional header, the points and the angle, and SerializeEx a
 * length-prefixed section with opacity and colour, which old files lack. An archive is written
 * first and then switched to loading with SetMode, so reads must follow the order of the writes.
 * Input that is refused has to leave the list as it was.
 */
#include "PkScratchFolder.h"
#include "PkThrownCode.h"
#include "KxDPoint.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "KxArchiveMem.h"
#include "KxException.h"

namespace {

using pktest::CodeOf;

TEST(KxDPoint, DefaultsAndPixelPoints) {
  KxDPoint list;
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetAngle(), 5);
  EXPECT_EQ(list.GetOpacity(), 100);
  EXPECT_EQ(list.GetColor(), 0x00969696u);
  EXPECT_EQ(list.GetResolution(), 90.0);

  list.SetPoint(tagPOINTD{1.5, 2.25}, 0);
  tagPOINT px{};
  list.GetPoint(px, 0);
  // Pixels are inches times resolution, cut to whole numbers: 1.5 * 90 = 135, and 2.25 * 90 =
  // 202.5 becomes 202.
  EXPECT_EQ(px.x, 135);
  EXPECT_EQ(px.y, 202);
  EXPECT_EQ(list.GetCount(), 0);  // setting does not add

  // These give -0.9 and 1.8 pixels; rounding down would turn the first into -1 instead of 0.
  list.SetPoint(tagPOINTD{-0.01, 0.02}, 1);
  list.GetPoint(px, 1);
  EXPECT_EQ(px.x, 0);  // truncated toward zero
  EXPECT_EQ(px.y, 1);

  // The pixel form is worked out when the point is set, so a later resolution of 10 does not turn
  // 135 into 15.
  list.SetResolution(10);
  list.GetPoint(px, 0);
  EXPECT_EQ(px.x, 135);  // not recomputed
}

TEST(KxDPoint, AddsAtMostTenAndRemoves) {
  KxDPoint list;
  // The eleventh point is dropped without an error, and slot 9 still holds the tenth.
  for (int i = 0; i < 11; ++i) list.AddPoint(tagPOINTD{double(i), 0});
  EXPECT_EQ(list.GetCount(), 10);
  tagPOINTD p{};
  list.GetPoint(p, 9);
  EXPECT_EQ(p.x, 9);

  KxDPoint three;
  for (int i = 0; i < 3; ++i) three.AddPoint(tagPOINTD{double(i), double(i)});
  // Removal closes the gap in both forms: point (2, 2) moves to slot 1 and brings its pixel value
  // 2 * 90 = 180 along.
  three.RemovePoint(0);
  EXPECT_EQ(three.GetCount(), 2);
  three.GetPoint(p, 0);
  EXPECT_EQ(p.x, 1);
  three.GetPoint(p, 1);
  EXPECT_EQ(p.x, 2);
  tagPOINT px{};
  three.GetPoint(px, 1);
  EXPECT_EQ(px.x, 180);
  three.RemovePoint(5);  // not a point in use
  three.RemovePoint(-3);
  EXPECT_EQ(three.GetCount(), 2);
  // -1 stands for the whole list, while other negative indexes such as -3 are ignored.
  three.RemovePoint(-1);
  EXPECT_EQ(three.GetCount(), 0);
  three.RemovePoint(0);  // empty list: nothing
  EXPECT_EQ(three.GetCount(), 0);

  tagPOINT untouched{42, 42};
  // Valid slots are 0 to 9; for any other index the output is not written, so the caller's 42
  // stays.
  three.GetPoint(untouched, 10);
  three.GetPoint(untouched, -1);
  EXPECT_EQ(untouched.x, 42);

  KxDPoint pixels;
  // A tagPOINT is already in pixels and is stored without scaling by the resolution.
  pixels.AddPoint(tagPOINT{7, 8});
  pixels.GetPoint(px, 0);
  EXPECT_EQ(pixels.GetCount(), 1);
  EXPECT_EQ(px.y, 8);
}

TEST(KxDPoint, OffsetMovesFloatingAndPixelPoints) {
  KxDPoint list;
  list.AddPoint(tagPOINTD{1, 1});
  list.AddPoint(tagPOINTD{2, 2});
  // Index -1 moves every point, and the pixel form follows: (2 + 0.5) * 90 = 225.
  list.Offset(tagPOINTD{0.5, 0}, -1);
  tagPOINT px{};
  list.GetPoint(px, 1);
  EXPECT_EQ(px.x, 225);
  list.Offset(tagPOINT{1, 1}, 0);
  list.GetPoint(px, 0);
  // The first point stood at 1.5 * 90 = 135 pixels before the pixel offset of 1.
  EXPECT_EQ(px.x, 136);
  tagPOINTD p{};
  list.GetPoint(p, 0);
  EXPECT_EQ(p.x, 1.5);  // the pixel form moves only pixels
  list.Offset(tagPOINTD{1, 1}, 12);  // outside the arrays: nothing
  list.Offset(tagPOINT{1, 1}, -7);
  list.GetPoint(p, 0);
  EXPECT_EQ(p.x, 1.5);

  KxDPoint copy(&list);
  copy.GetPoint(p, 1);
  EXPECT_EQ(p.x, 2.5);
  EXPECT_EQ(copy.GetCount(), 2);
}

// The bytes are copied while the archive is locked, so the result does not depend on the pointer
// after Unlock.
std::vector<uint8_t> Bytes(KxArchiveMem& ar) {
  auto* p = static_cast<uint8_t*>(ar.Lock());
  std::vector<uint8_t> bytes(p, p + ar.GetImageEnd());
  ar.Unlock();
  return bytes;
}

TEST(KxDPoint, StreamFormBigEndian) {
  KxDPoint list;
  list.AddPoint(tagPOINTD{1.0, -2.0});
  list.SetAngle(7);
  list.SetOpacity(50);
  list.SetColor(0x00112233);
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  list.Serialize(ar, 1);
  list.SerializeEx(ar);
  // The doubles are IEEE 754 with the sign byte first. The 8 that opens the section counts the two
  // 4-byte fields after it, not itself.
  const std::vector<uint8_t> expected = {
      'W', 'D', 'P', 'F', 0, 0, 0, 1,                  // magic, count
      0x3F, 0xF0, 0, 0, 0, 0, 0, 0,                    // x = 1.0
      0xC0, 0x00, 0, 0, 0, 0, 0, 0,                    // y = -2.0
      0, 0, 0, 7,                                      // angle
      0, 0, 0, 8, 0, 0, 0, 50, 0x00, 0x11, 0x22, 0x33  // section: opacity, colour
  };
  EXPECT_EQ(Bytes(ar), expected);

  ar.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  KxDPoint back;
  // This point must be gone after reading: a list with a header replaces the content, so the count
  // becomes 1 and not 2.
  back.AddPoint(tagPOINTD{9, 9});
  back.Serialize(ar, 1);
  back.SerializeEx(ar);
  EXPECT_EQ(back.GetCount(), 1);
  EXPECT_EQ(back.GetAngle(), 7);
  EXPECT_EQ(back.GetOpacity(), 50);
  EXPECT_EQ(back.GetColor(), 0x00112233u);
  tagPOINT px{};
  back.GetPoint(px, 0);
  // Loading also rebuilds the pixel form: -2.0 * 90 = -180.
  EXPECT_EQ(px.y, -180);
}

// Writes a header form with the given magic and points, then the angle.
void WriteList(KxArchive& ar, uint32_t magic, int count, int written) {
  // The announced count and the number of points written are separate, so that a stream can
  // promise more than it holds.
  ar << static_cast<unsigned int>(magic) << count;
  for (int i = 0; i < written; ++i) ar << double(i) << double(-i);
  ar << 3;
}

TEST(KxDPoint, ReadingDropsPointsPastTheTenthAndAppendsWithoutHeader) {
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  // All twelve points must be consumed though only ten are kept; stopping at ten would take the
  // angle from the bytes of the eleventh and misplace the list that follows.
  WriteList(ar, KxDPoint::kFileType, 12, 12);
  ar << 2 << 5.0 << 5.0 << 6.0 << 6.0 << 9;  // a headerless list
  ar.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  KxDPoint list;
  list.Serialize(ar, 1);
  EXPECT_EQ(list.GetCount(), 10);
  EXPECT_EQ(list.GetAngle(), 3);
  tagPOINTD p{};
  list.GetPoint(p, 9);
  EXPECT_EQ(p.x, 9);

  KxDPoint two;
  two.AddPoint(tagPOINTD{1, 1});
  // With 0 no magic is expected and the points are appended, 1 + 2 = 3, while the angle is still
  // replaced.
  two.Serialize(ar, 0);
  EXPECT_EQ(two.GetCount(), 3);
  two.GetPoint(p, 2);
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(two.GetAngle(), 9);
}

TEST(KxDPoint, BadStreamsThrowAndChangeNothing) {
  struct Case {
    const char* name;
    uint32_t magic;
    int count, written;
    int code;
  } cases[] = {
      {"wrong magic", 0x57505053, 1, 1, 0x2001000B},
      {"negative count", KxDPoint::kFileType, -1, 0, 0x2001000B},
      {"count beyond the stream", KxDPoint::kFileType, 1000000, 2, 0x2001000B},
      {"count beyond the stream, small", KxDPoint::kFileType, 3, 2, 0x2001000B},
  };
  // In the small case 2 * 16 + 4 = 36 bytes follow the count, less than the 3 * 16 = 48 that three
  // points need. That is reported as a format error, not as a failed read.
  for (const Case& c : cases) {
    KxArchiveMem ar(KxArchive::kSaving | KxArchive::kBigEndian, 0);
    WriteList(ar, c.magic, c.count, c.written);
    ar.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
    KxDPoint list;
    list.AddPoint(tagPOINTD{4, 4});
    list.SetAngle(11);
    EXPECT_EQ(CodeOf([&] { list.Serialize(ar, 1); }), c.code) << c.name;
    EXPECT_EQ(list.GetCount(), 1) << c.name;
    EXPECT_EQ(list.GetAngle(), 11) << c.name;
  }

  // Truncated inside the angle: the archive's own read error, nothing changed.
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  // The one point is complete, but only two of the angle's four bytes follow. The point may enter
  // the list only once the angle has been read too.
  ar << static_cast<unsigned int>(KxDPoint::kFileType) << 1 << 1.0 << 2.0 << static_cast<unsigned short>(0);
  ar.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  KxDPoint list;
  EXPECT_THROW(list.Serialize(ar, 1), KxException);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(KxDPoint, ShortExtensionSectionKeepsMissingFields) {
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  // The section is 4 bytes long, so the reader must stop at its end and leave the colour alone
  // rather than read past it.
  ar.BeginSection();
  ar << 40;  // opacity only
  ar.EndSection();
  ar.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  KxDPoint list;
  list.SerializeEx(ar);
  EXPECT_EQ(list.GetOpacity(), 40);
  EXPECT_EQ(list.GetColor(), 0x00969696u);
}

}  // namespace

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "KxFilePath.h"

namespace {

// A private folder for one test, removed with everything in it.
class PointListFiles : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body; with an empty folder name PathOf
  // would point into the root directory.
  void SetUp() override { ASSERT_FALSE(m_dir.empty()); }
  std::string PathOf(const char* name) const { return m_dir + "/" + name; }
  std::vector<uint8_t> Read(const char* name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const char* name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(PathOf(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  size_t EntryCount() const {
    return size_t(std::distance(std::filesystem::directory_iterator(m_dir), {}));
  }

  // Must stay declared before m_dir, which is initialised from it; members are built in order of
  // declaration.
  pktest::ScratchFolder m_scratch{"kxdpoint", "/tmp"};
  std::string m_dir = m_scratch.Path();
};

TEST_F(PointListFiles, SaveThenOpenRoundTrips) {
  KxDPoint list;
  list.AddPoint(tagPOINTD{0.5, 1.25});
  list.AddPoint(tagPOINTD{2, 3});
  list.SetAngle(30);
  list.SetOpacity(70);
  list.SetColor(0x00ABCDEF);
  const KxFilePath path(PathOf("list.dat").c_str());
  list.Save(path, 0x504B5444);

  const std::vector<uint8_t> bytes = Read("list.dat");
  // Magic, count, two points of 16 bytes, angle, then the section of a length and two fields: 56
  // bytes.
  ASSERT_EQ(bytes.size(), 4u + 4 + 32 + 4 + 12);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{'W', 'D', 'P', 'F'}));
  EXPECT_EQ(EntryCount(), 1u);  // no temporary file left behind

  KxDPoint back;
  back.Open(path);
  EXPECT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back.GetAngle(), 30);
  EXPECT_EQ(back.GetOpacity(), 70);
  EXPECT_EQ(back.GetColor(), 0x00ABCDEFu);
  tagPOINT px{};
  back.GetPoint(px, 1);
  EXPECT_EQ(px.x, 180);
  EXPECT_EQ(px.y, 270);
}

TEST_F(PointListFiles, OldFileWithoutExtensionTakesDefaults) {
  Write("old.dat", {'W', 'D', 'P', 'F', 0, 0, 0, 1, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0,
                    0, 0, 0, 12});
  KxDPoint list;
  // Values other than the defaults show that opening an old file resets both fields instead of
  // keeping them.
  list.SetOpacity(5);
  list.SetColor(0x123);
  list.Open(KxFilePath(PathOf("old.dat").c_str()));
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetAngle(), 12);
  EXPECT_EQ(list.GetOpacity(), 100);
  EXPECT_EQ(list.GetColor(), 0x00969696u);
}

TEST_F(PointListFiles, BadFilesThrowAndChangeNothing) {
  // Complete apart from its magic: no points and an angle of 1.
  Write("wrong.dat", {'W', 'P', 'P', 'S', 0, 0, 0, 0, 0, 0, 0, 1});
  // Two points are announced, but only two bytes of the first one follow.
  Write("short.dat", {'W', 'D', 'P', 'F', 0, 0, 0, 2, 0x3F, 0xF0});
  KxDPoint list;
  list.AddPoint(tagPOINTD{1, 1});
  EXPECT_EQ(CodeOf([&] { list.Open(KxFilePath(PathOf("wrong.dat").c_str())); }), 0x2001000B);
  EXPECT_EQ(CodeOf([&] { list.Open(KxFilePath(PathOf("short.dat").c_str())); }), 0x2001000B);
  EXPECT_NE(CodeOf([&] { list.Open(KxFilePath(PathOf("missing.dat").c_str())); }), 0);
  EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(PointListFiles, FailedSaveLeavesTheTargetWhole) {
  Write("keep.dat", {1, 2, 3});
  KxDPoint list;
  // A target inside a missing folder cannot get its temporary file.
  EXPECT_THROW(list.Save(KxFilePath(PathOf("nowhere/list.dat").c_str()), 0), KxException);
  EXPECT_EQ(Read("keep.dat"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(EntryCount(), 1u);
}

// Every cut of a valid file either reads (the whole file, or the old form that
// ends after the angle) or throws and leaves the list as it was.
TEST_F(PointListFiles, EveryTruncationIsRefusedOrReadWhole) {
  KxDPoint list;
  list.AddPoint(tagPOINTD{0.5, 1.25});
  list.AddPoint(tagPOINTD{2, 3});
  list.SetOpacity(70);
  list.Save(KxFilePath(PathOf("full.dat").c_str()), 0);
  const std::vector<uint8_t> full = Read("full.dat");
  // 44 bytes, the end of the angle; the section brings the whole file to 56.
  const size_t oldForm = 4 + 4 + 2 * 16 + 4;
  ASSERT_EQ(full.size(), oldForm + 12);

  for (size_t cut = 0; cut <= full.size(); ++cut) {
    Write("cut.dat", std::vector<uint8_t>(full.begin(), full.begin() + cut));
    KxDPoint target;
    target.AddPoint(tagPOINTD{9, 9});
    target.SetOpacity(1);
    const int code = CodeOf([&] { target.Open(KxFilePath(PathOf("cut.dat").c_str())); });
    if (cut == full.size() || cut == oldForm) {
      EXPECT_EQ(code, 0) << cut;
      EXPECT_EQ(target.GetCount(), 2) << cut;
      EXPECT_EQ(target.GetOpacity(), cut == oldForm ? 100 : 70) << cut;
    } else {
      EXPECT_NE(code, 0) << cut;
      // A cut at 50, for example, holds both points and the angle but a torn section; even then
      // nothing of it may reach the list.
      EXPECT_EQ(target.GetCount(), 1) << cut;
      EXPECT_EQ(target.GetOpacity(), 1) << cut;
    }
  }
}

}  // namespace
