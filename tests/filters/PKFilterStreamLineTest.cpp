// The stream-line filter: the paste mode a layer of each depth takes, and its
// settings record written and read back, with a damaged lag table refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKBitmapLayer.h"
#include "PKFilterStreamLine.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"

using namespace PKTOOL;

TEST(StreamLineFilter, PasteModeFollowsTheLayersDepth) {
  // Rows: stored mode; columns: what a 2-bit layer and any other layer take.
  struct Case {
    int32_t stored, twoBit, other;
  } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 2}, {3, 3, 3}, {4, 4, 3}, {5, 5, 0}, {-1, -1, 0}};
  PKBitmapLayer layer;
  PKFilterStreamLine filter;
  filter.SetLayer(&layer);
  for (const Case& c : cases) {
    filter.settings.Color = c.stored;
    layer.SetBitDepth(2);
    EXPECT_EQ(filter.GetPasteModeForLayer(), c.twoBit) << c.stored;
    for (int depth : {1, 8, 32}) {
      layer.SetBitDepth(depth);
      EXPECT_EQ(filter.GetPasteModeForLayer(), c.other) << c.stored << " at " << depth << " bits";
    }
  }
}

TEST(StreamLineFilter, SettingsRecordRoundTripsAndABadLagTableIsRefused) {
  PKFilterStreamLine in;
  in.settings.LineCount = 21;
  in.settings.Angle = 33.5;
  in.settings.Color = 4;
  in.settings.CenterX = -120;
  in.settings.RandomBase = 0xDEADBEEF;
  in.settings.ArrangeType = 2;
  in.settings.OverSampling = 1;
  for (int i = 0; i < _STREAMLINE_DATA::kLagCount; ++i) in.settings.LagTable[i] = i * 0.5;
  KxArchiveMem ar(KxArchive::kSaving, 0);
  in.Serialize(ar);
  ar.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  std::vector<char> bytes(ar.GetImageEnd());
  ar.Read(bytes.data(), uint32_t(bytes.size()));

  auto readBack = [](const std::vector<char>& data, PKFilterStreamLine& out) {
    KxArchiveMem src(KxArchive::kSaving, 0);
    src.Write(data.data(), uint32_t(data.size()));
    src.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
    out.Serialize(src);
  };
  PKFilterStreamLine back;
  readBack(bytes, back);
  EXPECT_EQ(back.settings.LineCount, 21);
  EXPECT_DOUBLE_EQ(back.settings.Angle, 33.5);
  EXPECT_EQ(back.settings.Color, 4);
  EXPECT_EQ(back.settings.CenterX, -120);
  EXPECT_EQ(back.settings.RandomBase, 0xDEADBEEFu);
  EXPECT_EQ(back.settings.ArrangeType, 2);
  EXPECT_EQ(back.settings.OverSampling, 1);
  EXPECT_DOUBLE_EQ(back.settings.LagTable[511], 255.5);

  // A record whose lag count claims more than its nested section holds: only
  // what the section holds is read, and the fields after it stay in step.
  KxArchiveMem shortLag(KxArchive::kSaving, 0);
  shortLag.BeginSection();
  shortLag << int32_t{9};
  for (int i = 0; i < 11; ++i) shortLag << 1.0;
  for (int i = 0; i < 13; ++i) shortLag << int32_t{0};
  shortLag << uint32_t{77} << int32_t{1} << int32_t{512};
  shortLag.BeginSection();
  for (int i = 0; i < 10; ++i) shortLag << 2.0;
  shortLag.EndSection();
  shortLag << int32_t{1};
  shortLag.EndSection();
  shortLag.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  PKFilterStreamLine wide;
  wide.Serialize(shortLag);
  EXPECT_EQ(wide.settings.LineCount, 9);
  EXPECT_EQ(wide.settings.RandomBase, 77u);
  EXPECT_DOUBLE_EQ(wide.settings.LagTable[9], 2.0);
  EXPECT_DOUBLE_EQ(wide.settings.LagTable[10], 0.0);
  EXPECT_EQ(wide.settings.OverSampling, 1);

  // A record cut short throws and leaves the filter as it was.
  std::vector<char> cut(bytes.begin(), bytes.end() - 40);
  PKFilterStreamLine keep;
  keep.settings.LineCount = 5;
  EXPECT_THROW(readBack(cut, keep), KxException);
  EXPECT_EQ(keep.settings.LineCount, 5);
  EXPECT_DOUBLE_EQ(keep.settings.LagTable[0], 0.0);
}

TEST(StreamLineFilter, NewFiltersStartFromTheDefaultsAndCopyAnotherFilter) {
  PKFilterStreamLine a;
  EXPECT_EQ(a.settings.LineCount, 8);
  EXPECT_DOUBLE_EQ(a.settings.LineLength, 30.0);
  EXPECT_EQ(a.settings.RandomBase, 257u);
  EXPECT_EQ(a.GetEditMode(), PKFilterStreamLine::kEditHand);
  a.settings.LineCount = 40;
  std::strcpy(a.settings.Name, "rain");
  PKFilterStreamLine b;
  b.CopyFrom(a);
  EXPECT_EQ(b.settings.LineCount, 40);
  EXPECT_STREQ(b.settings.Name, "rain");
}

TEST(StreamLineFilter, NameAndOffsetAppliedAtTheCoordinateResolution) {
  PKFilterStreamLine filter;
  KxString name;
  filter.GetName(name);
  EXPECT_EQ(pkAnsiToUtf8(name.GetStr()), "流线");
  // Coordinates at 600 dpi; an offset of (10, -7) given at 350 dpi moves the
  // centre by trunc(10 / 350 x 600) = 17 and trunc(-7 / 350 x 600) = -12.
  filter.Begin(nullptr, nullptr, nullptr, KxRect(), 600);
  filter.settings.CenterX = 100;
  filter.settings.CenterY = 50;
  filter.SetOffset(10, -7);
  EXPECT_EQ(filter.ApplyOffset(350), 1);
  EXPECT_EQ(filter.settings.CenterX, 117);
  EXPECT_EQ(filter.settings.CenterY, 38);
  EXPECT_EQ(filter.savedSettings.CenterX, 117);
}

namespace {
// Keeps the process's last-used settings and sets as the test found them.
struct StreamLineProcessState : ::testing::Test {
  StreamLineProcessState() : lastUsed(GetLastUsedStreamLine()), sets(GetStreamLineSets()) {}
  ~StreamLineProcessState() override {
    GetLastUsedStreamLine() = lastUsed;
    GetStreamLineSets() = sets;
  }
  KxFilePath File(const char* name) const { return KxFilePath(dir.File(name).c_str()); }
  _STREAMLINE_DATA lastUsed;
  std::vector<_STREAMLINE_DATA> sets;
  pktest::ScratchFolder dir{"slpref", "/tmp"};
};

// Writes what fill puts into a preference file at path.
template <class Fill>
void WritePrefs(const KxFilePath& path, Fill fill) {
  KxPreferenceFile file;
  ASSERT_EQ(file.OpenPreferenceFile(1, path), 1);
  fill(file);
  file.ClosePreferenceFile();
}
}  // namespace

using StreamLinePrefs = StreamLineProcessState;

TEST_F(StreamLinePrefs, KeysRoundTripExactlyAndMissingKeysKeepTheDefaults) {
  _STREAMLINE_DATA in;
  SetStreamLineDefaults(in);
  in.LineCount = 17;
  in.LineWidth = 0.25;  // a one-decimal number format would give 0.2 back
  in.DisturbCenterLength = 0.37;
  in.Angle = -12.125;
  in.CenterX = -300;
  in.CenterY = 4096;
  in.RandomBase = 0xFFFFFFF0u;
  in.Color = 3;
  in.ArrangeType = 2;
  in.OverSampling = 1;
  in.LagCheck = 1;
  in.InLineCheck = 0;
  std::strcpy(in.Name, "rain over the roofs");
  for (int i = 0; i < _STREAMLINE_DATA::kLagCount; ++i) in.LagTable[i] = i * 0.25 - 3;
  const KxFilePath path = File("SLine.wpf");
  WritePrefs(path, [&](KxPreferenceFile& f) { WriteStreamLineKeys(f, in); });

  KxPreferenceFile file;
  ASSERT_EQ(file.OpenPreferenceFile(0, path), 1);
  _STREAMLINE_DATA back;
  std::memset(&back, 0x5A, sizeof back);
  ASSERT_EQ(ReadStreamLineKeys(file, back), 1);
  EXPECT_EQ(std::memcmp(&back, &in, offsetof(_STREAMLINE_DATA, Name)), 0) << "every field but the name";
  EXPECT_STREQ(back.Name, in.Name);

  // A file with only some keys; the lag count without its table.
  const KxFilePath partial = File("partial.wpf");
  WritePrefs(partial, [](KxPreferenceFile& f) {
    f.SetPreferenceFile("SLFilterLineCount", 3);
    f.SetPreferenceFile("SLFilterAngle", 45.0);
    f.SetPreferenceFile("SLFilterLagTableCount", 512);
  });
  KxPreferenceFile some;
  ASSERT_EQ(some.OpenPreferenceFile(0, partial), 1);
  _STREAMLINE_DATA r = in;
  ASSERT_EQ(ReadStreamLineKeys(some, r), 1);
  _STREAMLINE_DATA expected;
  SetStreamLineDefaults(expected);
  expected.LineCount = 3;
  expected.Angle = 45.0;
  EXPECT_EQ(std::memcmp(&r, &expected, sizeof r), 0);
}

TEST_F(StreamLinePrefs, LagTablesOfOtherLengthsAreCutOrFilledWithZero) {
  // Stored count : values kept. More than 512 is cut; fewer leave zeros; a
  // blob that does not match its count leaves the whole table at zero.
  struct Case {
    int count, blobValues, kept;
  } cases[] = {{600, 600, 512}, {20, 20, 20}, {512, 20, 0}, {-4, 0, 0}};
  for (const Case& c : cases) {
    const KxFilePath path = File("lag.wpf");
    WritePrefs(path, [&](KxPreferenceFile& f) {
      f.SetPreferenceFile("SLFilterLagTableCount", c.count);
      KxArchiveMem ar(KxArchive::kSaving | KxArchive::kBigEndian, 0);
      for (int i = 0; i < c.blobValues; ++i) ar << double(i + 1);
      ar.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
      std::vector<char> blob(ar.GetImageEnd());
      if (!blob.empty()) ar.Read(blob.data(), uint32_t(blob.size()));
      if (!blob.empty()) f.SetPreferenceFile("SLFilterLagTable", int(blob.size()), static_cast<const void*>(blob.data()));
    });
    KxPreferenceFile file;
    ASSERT_EQ(file.OpenPreferenceFile(0, path), 1);
    _STREAMLINE_DATA r;
    ASSERT_EQ(ReadStreamLineKeys(file, r), 1) << c.count;
    for (int i = 0; i < _STREAMLINE_DATA::kLagCount; ++i)
      ASSERT_DOUBLE_EQ(r.LagTable[i], i < c.kept ? double(i + 1) : 0.0) << c.count << " at " << i;
  }
}

TEST_F(StreamLinePrefs, LastUsedSettingsAndSavedSetsGoThroughTheirFiles) {
  GetLastUsedStreamLine().LineCount = 55;
  std::strcpy(GetLastUsedStreamLine().Name, "last");
  const KxFilePath last = File("SLine.wpf");
  WritePrefs(last, [](KxPreferenceFile& f) { WriteLastUsedStreamLine(f); });
  ResetLastUsedStreamLine();
  EXPECT_EQ(GetLastUsedStreamLine().LineCount, 8);
  {
    KxPreferenceFile f;
    ASSERT_EQ(f.OpenPreferenceFile(0, last), 1);
    ASSERT_EQ(ReadLastUsedStreamLine(f), 1);
  }
  EXPECT_EQ(GetLastUsedStreamLine().LineCount, 55);
  EXPECT_STREQ(GetLastUsedStreamLine().Name, "last");

  auto& sets = GetStreamLineSets();
  sets.clear();
  _STREAMLINE_DATA a;
  SetStreamLineDefaults(a);
  a.LineCount = 1;
  std::strcpy(a.Name, "one");
  sets.push_back(a);
  a.LineCount = 2;
  std::strcpy(a.Name, "two");
  sets.push_back(a);
  const KxFilePath files[] = {File("SLine000.wpf"), File("SLine001.wpf")};
  for (int i = 0; i < 2; ++i) WritePrefs(files[i], [&](KxPreferenceFile& f) { EXPECT_EQ(WriteStreamLineSet(f, i), 1); });
  {
    KxPreferenceFile f;
    ASSERT_EQ(f.OpenPreferenceFile(1, File("SLine002.wpf")), 1);
    EXPECT_EQ(WriteStreamLineSet(f, 2), 0);
    EXPECT_EQ(WriteStreamLineSet(f, -1), 0);
  }
  sets.clear();
  for (const KxFilePath& path : files) {
    KxPreferenceFile f;
    ASSERT_EQ(f.OpenPreferenceFile(0, path), 1);
    EXPECT_EQ(ReadStreamLineSet(f), 1);
  }
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].LineCount, 1);
  EXPECT_STREQ(sets[1].Name, "two");
}

TEST_F(StreamLinePrefs, FiltersTakeAndGiveTheLastUsedSettings) {
  GetLastUsedStreamLine().LineCount = 33;
  PKFilterStreamLine filter;
  EXPECT_EQ(filter.settings.LineCount, 33);
  filter.settings.LineCount = 70;
  filter.SetClearLayer(1);
  filter.ResetSettings();
  EXPECT_EQ(filter.settings.LineCount, 33);
  EXPECT_EQ(filter.GetClearLayer(), 0);
  EXPECT_EQ(filter.IsChanged(), 1);

  // StoreSettings(0) puts back what ApplyOffset kept; (1) hands the settings on.
  filter.settings.LineCount = 12;
  filter.ApplyOffset(0);
  filter.settings.LineCount = 13;
  filter.StoreSettings(0);
  EXPECT_EQ(filter.settings.LineCount, 12);
  EXPECT_EQ(GetLastUsedStreamLine().LineCount, 33);
  filter.StoreSettings(1);
  EXPECT_EQ(GetLastUsedStreamLine().LineCount, 12);

  // ScaleCenter: trunc(num / den x centre + offset).
  filter.settings.CenterX = 101;
  filter.settings.CenterY = -50;
  filter.ScaleCenter(2.0, 3.0, KxPoint(5, 1));
  EXPECT_EQ(filter.settings.CenterX, 72);   // 67.33 + 5
  EXPECT_EQ(filter.settings.CenterY, -32);  // -33.33 + 1
}

TEST(StreamLineFilter, AnOlderLayerRecordDrawsCentredAndOversampledAndNoNameSurvives) {
  KxArchiveMem ar(KxArchive::kSaving, 0);
  ar.BeginSection();
  ar << int32_t{6};
  for (int i = 0; i < 11; ++i) ar << 1.5;
  for (int i = 0; i < 13; ++i) ar << int32_t{1};
  ar << uint32_t{99};
  ar.EndSection();
  ar.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  PKFilterStreamLine filter;
  filter.settings.ArrangeType = 2;
  filter.settings.OverSampling = 0;
  filter.settings.LagTable[3] = 4.0;
  std::strcpy(filter.settings.Name, "kept?");
  filter.Serialize(ar);
  EXPECT_EQ(filter.settings.LineCount, 6);
  EXPECT_EQ(filter.settings.RandomBase, 99u);
  EXPECT_EQ(filter.settings.ArrangeType, 0);
  EXPECT_EQ(filter.settings.OverSampling, 1);
  EXPECT_DOUBLE_EQ(filter.settings.LagTable[3], 0.0);
  EXPECT_STREQ(filter.settings.Name, "");
}
