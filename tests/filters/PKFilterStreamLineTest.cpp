// The stream-line filter: the paste mode a layer of each depth takes, and its
// settings record written and read back, with a damaged lag table refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <set>
#include <vector>

#include "EffectLineCanvas.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKFilterStreamLine.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PkImagePool.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"
#include "win32/user_wnd.h"

#ifdef PK_TEST_OPENCV
#include <opencv2/imgproc.hpp>
#endif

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

namespace {
template <class T>
struct StreamLineKey {
  const char* key;
  T _STREAMLINE_DATA::*field;
};
}  // namespace

// The settings file holds every key in the order and the form it always had:
// whole numbers, exact doubles, the seed unsigned, the name as text and the
// lag table as big-endian doubles after its count.
TEST_F(StreamLinePrefs, KeysKeepTheirOrderAndForm) {
  using D = _STREAMLINE_DATA;
  const StreamLineKey<int32_t> ints[] = {
      {"SLFilterLengthCheck", &D::LengthCheck}, {"SLFilterWidthCheck", &D::WidthCheck},
      {"SLFilterAngleCheck", &D::AngleCheck},   {"SLFilterLagCheck", &D::LagCheck},
      {"SLFilterCurveCheck", &D::CurveCheck},   {"SLFilterCenterLengthCheck", &D::CenterLengthCheck},
      {"SLFilterInLineCheck", &D::InLineCheck}, {"SLFilterOutLineCheck", &D::OutLineCheck},
      {"SLFilterColor", &D::Color},             {"SLFilterInLineRate", &D::InLineRate},
      {"SLFilterOutLineRate", &D::OutLineRate}, {"SLFilterLineCount", &D::LineCount}};
  const StreamLineKey<int32_t> trailing[] = {{"SLFilterOverSampling", &D::OverSampling},
                                             {"SLFilterArrangeType", &D::ArrangeType}};
  const StreamLineKey<double> doubles[] = {
      {"SLFilterLineLength", &D::LineLength},     {"SLFilterDisturbLength", &D::DisturbLength},
      {"SLFilterLineWidth", &D::LineWidth},       {"SLFilterDisturbLineWidth", &D::DisturbLineWidth},
      {"SLFilterAngle", &D::Angle},               {"SLFilterDisturbAngle", &D::DisturbAngle},
      {"SLFilterCurve", &D::Curve},               {"SLFilterDisturbCurve", &D::DisturbCurve},
      {"SLFilterCenterLength", &D::CenterLength}, {"SLFilterDisturbCenterLength", &D::DisturbCenterLength},
      {"SLFilterLineLag", &D::LineLag}};
  D r;
  SetStreamLineDefaults(r);
  int32_t whole = 1;
  for (const auto& k : ints) r.*k.field = whole++;
  for (const auto& k : trailing) r.*k.field = whole++;
  double fraction = 0.1;
  for (const auto& k : doubles) r.*k.field = fraction += 0.37;
  r.CenterX = -300, r.CenterY = 4096, r.RandomBase = 0xFFFFFFF0u;
  std::strcpy(r.Name, "rain");
  for (int i = 0; i < D::kLagCount; ++i) r.LagTable[i] = i * 0.5 - 7;

  const KxFilePath made = File("made.wpf"), byHand = File("byhand.wpf");
  WritePrefs(made, [&](KxPreferenceFile& f) { WriteStreamLineKeys(f, r); });
  WritePrefs(byHand, [&](KxPreferenceFile& f) {
    for (const auto& k : ints) f.SetPreferenceFile(k.key, int(r.*k.field));
    for (const auto& k : doubles) f.SetPreferenceFile(k.key, r.*k.field, "%.17g");
    f.SetPreferenceFile("SLFilterCenterX", -300);
    f.SetPreferenceFile("SLFilterCenterY", 4096);
    f.SetPreferenceFile("SLFilterRandomBase", 0xFFFFFFF0u);
    f.SetPreferenceFile("SLFilterName", "rain");
    for (const auto& k : trailing) f.SetPreferenceFile(k.key, int(r.*k.field));
    f.SetPreferenceFile("SLFilterLagTableCount", int(D::kLagCount));
    std::string table;
    for (double v : r.LagTable) {
      uint64_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      for (int b = 7; b >= 0; --b) table += char(bits >> (8 * b));
    }
    f.SetPreferenceFile("SLFilterLagTable", int(table.size()), table.data());
  });
  auto bytes = [](const KxFilePath& path) {
    std::ifstream in(path.GetPathString().GetStr(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(bytes(made), bytes(byHand));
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

// ---- The drawn strokes ----

namespace {

class StreamLines : public pktest::EffectLineCanvas<PKFilterStreamLine> {
protected:
  void SetUp() override {
    EffectLineCanvas::SetUp();
    SetStreamLineDefaults(lines.settings);
    lines.settings.CenterX = lines.settings.CenterY = kSize / 2;
  }
  // Plain strokes: constant width, no taper.
  void Untapered() { lines.settings.InLineCheck = lines.settings.OutLineCheck = 0; }
};

void SetShift(bool down) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

}  // namespace

TEST_F(StreamLines, RunParallelInTheStreamsDirectionAsHoughLinesSeeThem) {
#ifndef PK_TEST_OPENCV
  GTEST_SKIP() << "OpenCV is missing";
#else
  lines.settings.LineCount = 5;
  lines.settings.LineLength = 20.0;
  lines.settings.LineWidth = 0.1;  // 2.4 pixels: Hough's lines lie inside the stroke
  lines.settings.CenterLength = 4.0;
  lines.settings.Angle = 30.0;  // up and to the right on the page
  Draw();
  std::vector<uint8_t> pixels = Pixels();
  cv::Mat image(kSize, kSize, CV_8UC1, pixels.data());
  cv::Mat binary = image > 127;
  std::vector<cv::Vec4i> found;
  cv::HoughLinesP(binary, found, 1, CV_PI / 360, 60, 100, 3);
  ASSERT_GE(found.size(), 5u);
  const double c = kSize / 2.0, rad = 30.0 * CV_PI / 180.0;
  const double spacing = (4.0 + 0.1) / 25.4 * 600.0;
  std::set<long> rows;
  for (const cv::Vec4i& l : found) {
    const double dx = l[2] - l[0], dy = l[3] - l[1];
    double degrees = std::atan2(-dy, dx) * 180.0 / CV_PI;
    if (degrees < 0) degrees += 180.0;
    EXPECT_NEAR(degrees, 30.0, 2.0) << l[0] << "," << l[1] << " " << l[2] << "," << l[3];
    // The place across the row: along the normal of the stream's direction.
    const double mx = (l[0] + l[2]) / 2.0 - c, my = (l[1] + l[3]) / 2.0 - c;
    const double across = mx * std::sin(rad) + my * std::cos(rad);
    rows.insert(std::lround(across / spacing - 0.5));
  }
  EXPECT_EQ(rows.size(), 5u) << "five strokes, side by side";
#endif
}

// Without variation stroke i lies at icy + (LineCount / 2 - i) x (S + W) - W / 2
// (vector units), the first lowest on the page; the arrangement puts the
// stroke's start, middle or end on the centre.
TEST_F(StreamLines, StrokesLieAcrossTheRowAndStandOnTheCentreAsArranged) {
  Untapered();
  lines.settings.LineCount = 4;
  lines.settings.LineLength = 10.0;  // 236 pixels
  lines.settings.LineWidth = 0.3;    // 56 units, 7 pixels
  lines.settings.CenterLength = 2.0;  // 377 units
  const int rows[4] = {3238 / 8, 2805 / 8, 2372 / 8, 1939 / 8};
  struct Case {
    int32_t arrange;
    bool left, right;  // ink 100 px left / right of the centre
  } cases[] = {{0, true, true}, {1, false, true}, {2, true, false}};
  for (const Case& k : cases) {
    Fresh();
    lines.settings.ArrangeType = k.arrange;
    Draw();
    const std::vector<uint8_t> p = Pixels();
    for (int y : rows) {
      EXPECT_EQ(At(p, kSize / 2 - 100, y) == 255, k.left) << k.arrange << " row " << y;
      EXPECT_EQ(At(p, kSize / 2 + 100, y) == 255, k.right) << k.arrange << " row " << y;
      EXPECT_EQ(At(p, kSize / 2 + (k.arrange == 2 ? -100 : 100), y + 8), 0) << "wider than the line at " << y;
    }
    EXPECT_EQ(At(p, kSize / 2 + 100, (rows[0] + rows[1]) / 2), 0) << "between two strokes";
    EXPECT_EQ(At(p, kSize / 2 + 200, rows[0]), k.arrange == 1 ? 255 : 0);
    EXPECT_EQ(At(p, kSize / 2 + 250, rows[0]), 0) << "beyond the length";
  }
}

// The lag table pushes each stroke along its direction by the millimetre it
// stands on; strokes above the centre (negative places) read the table's top
// end. Here only the top stroke (about -2.4 mm) is pushed, by 5 mm.
TEST_F(StreamLines, TheLagTablePushesStrokesAndNegativePlacesReadTheTopOfTheTable) {
  Untapered();
  lines.settings.LineCount = 4;
  lines.settings.LineLength = 5.0;  // 118 pixels
  lines.settings.LineWidth = 0.3;
  lines.settings.CenterLength = 2.0;
  lines.settings.ArrangeType = 1;
  for (int i = 505; i < 512; ++i) lines.settings.LagTable[i] = 5.0;
  Draw();
  const std::vector<uint8_t> p = Pixels();
  const int top = 1939 / 8, next = 2372 / 8;
  EXPECT_EQ(At(p, kSize / 2 + 150, top), 255);
  EXPECT_EQ(At(p, kSize / 2 + 40, top), 0);
  EXPECT_EQ(At(p, kSize / 2 + 40, next), 255);
  EXPECT_EQ(At(p, kSize / 2 + 150, next), 0);
}

// A whole turn draws the strokes unturned even when the angle variation
// would give another angle; the same settings always draw the same strokes;
// no strokes with a filled background still fill the area.
TEST_F(StreamLines, FullTurnsSeedsAndBackgrounds) {
  lines.settings.LineCount = 6;
  lines.settings.LengthCheck = lines.settings.WidthCheck = lines.settings.CenterLengthCheck = 1;
  lines.settings.DisturbLength = lines.settings.DisturbLineWidth = lines.settings.DisturbCenterLength = 1.5;
  lines.settings.LineLag = 3.0;
  Draw();
  const std::vector<uint8_t> level = Pixels();
  Draw();
  EXPECT_EQ(Pixels(), level) << "drawn twice from the image Begin kept";

  lines.settings.Angle = 360.0;
  lines.settings.AngleCheck = 1;
  lines.settings.DisturbAngle = 0.5;
  Fresh();
  Draw();
  EXPECT_EQ(Pixels(), level);
  lines.settings.Angle = 90.0;
  Fresh();
  Draw();
  EXPECT_NE(Pixels(), level);

  lines.settings.LineCount = 0;
  lines.settings.Color = 4;  // an 8-bit layer has no white: black background
  Fresh();
  Draw();
  const std::vector<uint8_t> filled = Pixels();
  EXPECT_EQ(At(filled, 0, 0), 255);
  EXPECT_EQ(At(filled, kSize - 1, kSize / 2), 255);
}

// Only the applied effect is oversampled: its edges come out grey.
TEST_F(StreamLines, OnlyTheFinalDrawingIsOversampled) {
  // At 300 dpi the work layer is four times finer.
  lines.settings.OverSampling = 1;
  lines.settings.Angle = 20.0;
  auto greys = [&](int preview) {
    Fresh(300.0);
    Begin(300.0);
    lines.Render(preview, 0);
    lines.End();
    int n = 0, inked = 0;
    for (uint8_t v : Pixels()) {
      n += v != 0 && v != 255;
      inked += v != 0;
    }
    EXPECT_GT(inked, 0) << preview;
    return n;
  };
  EXPECT_EQ(greys(1), 0);
  EXPECT_GT(greys(0), 50);
}

// Reshaping: the handlers take the pointer in edit mode 2 only. A drag
// writes the millimetres along the strokes into the millimetres across the
// row it covers, on a straight line between its points; with Shift held the
// drag is one straight segment from where Shift went down.
TEST_F(StreamLines, DraggingOnThePageDrawsTheLagTable) {
  Begin();
  int cursor = 0;
  EXPECT_EQ(lines.OnButtonDown(10, 10, nullptr), 0);
  EXPECT_EQ(lines.GetCursor(10, 10, cursor, nullptr), 0);
  lines.SetEditMode(PKFilterStreamLine::kEditMoveDrawing);
  EXPECT_EQ(lines.GetCursor(10, 10, cursor, nullptr), 1);
  EXPECT_EQ(cursor, 464);

  const double mm = 25.4 / 600.0;
  const double* t = lines.settings.LagTable;
  const int c = kSize / 2;
  SetShift(false);
  lines.SetChanged(0);
  // 2.5 mm across / 5 mm along to 7.5 mm across / 10 mm along.
  ASSERT_EQ(lines.OnButtonDown(c + 118, c + 59, nullptr), 1);
  EXPECT_NEAR(t[2], 118 * mm, 1e-9);
  EXPECT_EQ(lines.OnPointerMove(c + 236, c + 177, nullptr), 1);
  for (int k = 2; k <= 7; ++k) EXPECT_NEAR(t[k], 118 * mm + 118 * mm * (k - 2) / 5.0, 1e-9) << k;
  EXPECT_DOUBLE_EQ(t[8], 0.0);
  // Above the centre: the negative places wrap to the table's top.
  EXPECT_EQ(lines.OnPointerMove(c + 100, c - 24, nullptr), 1);
  EXPECT_NEAR(t[511], 100 * mm, 1e-9);
  EXPECT_NEAR(t[3], (100 + 136 * 4 / 8.0) * mm, 1e-9);
  EXPECT_EQ(lines.OnButtonUp(c + 100, c - 24, nullptr), 1);
  EXPECT_EQ(lines.IsChanged(), 1);

  // Shift down during the drag: the freehand part since then is undone and
  // one straight segment runs from where Shift went down.
  for (double& v : lines.settings.LagTable) v = 0.0;
  ASSERT_EQ(lines.OnButtonDown(c, c, nullptr), 1);  // across 0, along 0
  SetShift(true);
  lines.OnPointerMove(c + 50, c + 354, nullptr);   // 15 mm across
  lines.OnPointerMove(c + 200, c + 236, nullptr);  // 10 mm across
  SetShift(false);
  for (int k = 0; k <= 10; ++k) EXPECT_NEAR(t[k], 200 * mm * k / 10.0, 1e-9) << k;
  EXPECT_DOUBLE_EQ(t[13], 0.0) << "the first straight segment stays";
  lines.OnButtonUp(c + 200, c + 236, nullptr);
  lines.End();
}
