// Concentration lines: the settings record in layer files (older records,
// oversized tables), the paste mode each layer depth takes, and the drawn
// lines themselves: they meet at their centre (judged by OpenCV's Hough
// transform), the first points up, a given seed always gives the same
// pattern, and an interval of 0 draws nothing instead of never ending.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "EffectLineCanvas.h"
#include "KxArchiveMem.h"
#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKEffectFilters.h"
#include "PKFilterConcentrateLine.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PkImagePool.h"
#include "PkScratchFolder.h"

#ifdef PK_TEST_OPENCV
#include <opencv2/imgproc.hpp>
#endif

using namespace PKTOOL;

namespace {

std::vector<char> Saved(const _CONCENTRATELINE_DATA& r) {
  KxArchiveMem ar(KxArchive::kSaving, 0);
  WriteConcentrateLineRecord(ar, r);
  ar.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  std::vector<char> bytes(ar.GetImageEnd());
  ar.Read(bytes.data(), uint32_t(bytes.size()));
  return bytes;
}

void Load(const std::vector<char>& bytes, _CONCENTRATELINE_DATA& out) {
  KxArchiveMem src(KxArchive::kSaving, 0);
  src.Write(bytes.data(), uint32_t(bytes.size()));
  src.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  ReadConcentrateLineRecord(src, out);
}

_CONCENTRATELINE_DATA Defaults() {
  _CONCENTRATELINE_DATA r;
  SetConcentrateLineDefaults(r);
  return r;
}

}  // namespace

TEST(ConcentrateLineRecord, RoundTripsOlderRecordsAndOversizedTables) {
  _CONCENTRATELINE_DATA in = Defaults();
  in.LineLength = 33.5;
  in.Curve = -40.0;
  in.CurveCheck = 1;
  in.DisturbAngle = 2.5;
  in.Color = 4;
  in.CenterX = -120;
  in.CenterY = 7000;
  in.RandomBase = 0xBEEF;
  in.OverSampling = 1;
  for (int i = 0; i < 512; ++i) in.LagTable[i] = i * 0.25;
  std::snprintf(in.Name, sizeof in.Name, "kept in memory only");
  _CONCENTRATELINE_DATA back = Defaults();
  Load(Saved(in), back);
  EXPECT_DOUBLE_EQ(back.LineLength, 33.5);
  EXPECT_DOUBLE_EQ(back.Curve, -40.0);
  EXPECT_EQ(back.CurveCheck, 1);
  EXPECT_DOUBLE_EQ(back.DisturbAngle, 2.5);
  EXPECT_EQ(back.Color, 4);
  EXPECT_EQ(back.CenterX, -120);
  EXPECT_EQ(back.CenterY, 7000);
  EXPECT_EQ(back.RandomBase, 0xBEEFu);
  EXPECT_EQ(back.OverSampling, 1);
  EXPECT_DOUBLE_EQ(back.LagTable[511], 127.75);
  EXPECT_STREQ(back.Name, "");

  // With LagCheck set no table is stored: it comes back filled with LineLag.
  in.LagCheck = 1;
  in.LineLag = 12.5;
  Load(Saved(in), back);
  EXPECT_EQ(back.LagCheck, 1);
  EXPECT_EQ(back.OverSampling, 1);
  for (double v : {back.LagTable[0], back.LagTable[300], back.LagTable[511]}) EXPECT_DOUBLE_EQ(v, 12.5);

  // An older record ends after RandomBase and has one common variation factor.
  KxArchiveMem older(KxArchive::kSaving, 0);
  older.BeginSection();
  for (double v : {15.0, 0.5, 1.0, 8.0, 3.0, 1.5}) older << v;
  for (int i = 0; i < 12; ++i) older << int32_t{i == 4 ? 1 : 0};  // AngleCheck set
  older << uint32_t{99};
  older.EndSection();
  older.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  _CONCENTRATELINE_DATA old = Defaults();
  old.Curve = 50.0;
  old.CurveCheck = 1;
  ReadConcentrateLineRecord(older, old);
  EXPECT_DOUBLE_EQ(old.LineLength, 15.0);
  EXPECT_EQ(old.AngleCheck, 1);
  EXPECT_EQ(old.RandomBase, 99u);
  EXPECT_DOUBLE_EQ(old.Curve, 0.0);
  EXPECT_EQ(old.CurveCheck, 0);
  for (double v : {old.DisturbLength, old.DisturbLineWidth, old.DisturbCurve, old.DisturbCenterLength,
                   old.DisturbAngle})
    EXPECT_DOUBLE_EQ(v, 1.5);
  EXPECT_DOUBLE_EQ(old.LagTable[200], 8.0);

  // A table count above 512: only 512 entries are kept, and the fields after
  // the table are still read in step.
  KxArchiveMem big(KxArchive::kSaving, 0);
  big.BeginSection();
  for (int i = 0; i < 6; ++i) big << 1.0;
  for (int i = 0; i < 12; ++i) big << int32_t{0};
  big << uint32_t{5};
  for (int i = 0; i < 6; ++i) big << 0.0;
  big << int32_t{0} << int32_t{600};
  big.BeginSection();
  for (int i = 0; i < 600; ++i) big << double(i);
  big.EndSection();
  big << int32_t{1};
  big.EndSection();
  big.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  _CONCENTRATELINE_DATA wide = Defaults();
  ReadConcentrateLineRecord(big, wide);
  EXPECT_DOUBLE_EQ(wide.LagTable[511], 511.0);
  EXPECT_EQ(wide.OverSampling, 1);
}

TEST(ConcentrateLineRecord, ThePasteModeFollowsTheTargetsDepth) {
  pktest::EnsurePool();
  PKPageInfo page{600, 64, 64};
  struct Case {
    int32_t stored, twoBit, other;
  } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 2}, {3, 3, 3}, {4, 4, 3}, {7, 7, 0}};
  for (int depth : {1, 2, 8}) {
    std::unique_ptr<PKBitmapLayer> layer(static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, 1, &page)));
    layer->CreateImage(16, 16, depth, 600.0, "l");
    PKFilterConcentrateLine lines;
    lines.Begin(layer.get(), nullptr, nullptr, KxRect(0, 0, 16, 16), 600.0);
    for (const Case& c : cases) {
      lines.settings.Color = c.stored;
      EXPECT_EQ(lines.GetEffectiveDrawMode(), depth == 2 ? c.twoBit : c.other) << c.stored << " at " << depth;
    }
    lines.End();
  }
}

namespace {

class ConcentrateLines : public pktest::EffectLineCanvas<PKFilterConcentrateLine> {
protected:
  void SetUp() override {
    EffectLineCanvas::SetUp();
    lines.settings = Defaults();
    lines.settings.CenterX = lines.settings.CenterY = kSize / 2;
    lines.settings.LagCheck = 1;
    lines.settings.LineLag = 3.0;
    lines.settings.LineLength = 8.0;
    lines.settings.LineWidth = 0.3;
  }
};

}  // namespace

TEST_F(ConcentrateLines, MeetAtTheirCentreAsHoughLinesSeeThem) {
#ifndef PK_TEST_OPENCV
  GTEST_SKIP() << "OpenCV is missing";
#else
  lines.settings.Angle = 30.0;  // twelve lines
  lines.settings.LineWidth = 0.1;  // 2.4 pixels: Hough's lines lie inside the stroke
  Draw();
  std::vector<uint8_t> pixels = Pixels();
  cv::Mat image(kSize, kSize, CV_8UC1, pixels.data());
  cv::Mat binary = image > 127;
  std::vector<cv::Vec4i> found;
  cv::HoughLinesP(binary, found, 1, CV_PI / 360, 40, 60, 3);
  ASSERT_GE(found.size(), 12u);
  std::set<int> directions;
  const double c = kSize / 2.0;
  for (const cv::Vec4i& l : found) {
    const double dx = l[2] - l[0], dy = l[3] - l[1];
    const double length = std::hypot(dx, dy);
    // The distance of the centre from the found line.
    const double off = std::abs(dx * (l[1] - c) - dy * (l[0] - c)) / length;
    EXPECT_LT(off, 3.5) << l[0] << "," << l[1] << " " << l[2] << "," << l[3];
    const double mx = (l[0] + l[2]) / 2.0 - c, my = (l[1] + l[3]) / 2.0 - c;
    const int degrees = int(std::lround(std::atan2(-my, mx) * 180.0 / CV_PI / 30.0)) * 30;
    directions.insert((degrees + 360) % 360);
  }
  EXPECT_EQ(directions.size(), 12u);
#endif
}

TEST_F(ConcentrateLines, TheFirstPointsUpAndTheLoopStopsAtTheFullTurn) {
  lines.settings.Angle = 40.0;  // 90, 130, ..., 50 degrees: nothing straight down
  Draw();
  const std::vector<uint8_t> p = Pixels();
  auto at = [&](int x, int y) { return p[size_t(y) * kSize + size_t(x)]; };
  const int r = int(std::lround((3.0 + 4.0) / 25.4 * 600.0));  // the middle of a line
  EXPECT_EQ(at(kSize / 2, kSize / 2 - r), 255);
  EXPECT_EQ(at(kSize / 2, kSize / 2 + r), 0);
  EXPECT_EQ(at(kSize / 2, kSize / 2), 0);  // the start distance stays free
  // Nothing drawn beyond the line's length.
  EXPECT_EQ(at(kSize / 2, kSize / 2 - int((3.0 + 8.5) / 25.4 * 600.0)), 0);
}

TEST_F(ConcentrateLines, ASeedAlwaysGivesItsPatternAndRegenerateMovesOn) {
  lines.settings.Angle = 10.0;
  lines.settings.LengthCheck = lines.settings.WidthCheck = lines.settings.AngleCheck = 1;
  lines.settings.DisturbLength = lines.settings.DisturbLineWidth = lines.settings.DisturbAngle = 2.0;
  Draw();
  const std::vector<uint8_t> first = Pixels();
  Draw();  // from the same image kept by Begin: the same pattern again
  EXPECT_EQ(Pixels(), first);
  const uint32_t seed = lines.settings.RandomBase;
  lines.NewRandomPattern();
  EXPECT_NE(lines.settings.RandomBase, seed);
  EXPECT_EQ(lines.IsChanged(), 1);
  Fresh();
  Draw();
  EXPECT_NE(Pixels(), first);
  EXPECT_GT(Inked(Pixels()), 0);
}

// The ink a set of lines lays grows with the line width, and the tapers
// thin both ends: a tapered line lays about half the ink of a full one (the
// taper covers the whole line here), a line tapered at one end in between.
TEST_F(ConcentrateLines, TheWidthAndTheTapersSetTheInkOfEachLine) {
  lines.settings.Angle = 30.0;
  lines.settings.InLineRate = lines.settings.OutLineRate = 50.0;
  struct Case {
    double width;
    int in, out;
  };
  auto ink = [&](const Case& c) {
    lines.settings.LineWidth = c.width;
    lines.settings.InLineCheck = c.in;
    lines.settings.OutLineCheck = c.out;
    Fresh();
    Draw();
    return Inked(Pixels());
  };
  const int thin = ink({0.3, 0, 0}), wide = ink({0.6, 0, 0});
  // Twelve lines of 8 mm by 0.3 mm at 600 dpi, give or take their ends.
  const double px = 600.0 / 25.4;
  EXPECT_NEAR(thin, 12 * 8.0 * px * 0.3 * px, 12 * 8.0 * px * 0.3 * px * 0.12);
  EXPECT_GT(wide, thin * 17 / 10);
  EXPECT_LT(wide, thin * 23 / 10);
  const int oneEnd = ink({0.6, 1, 0}), bothEnds = ink({0.6, 1, 1});
  EXPECT_LT(oneEnd, wide * 9 / 10);
  EXPECT_LT(bothEnds, oneEnd * 9 / 10);
  EXPECT_GT(bothEnds, wide * 4 / 10);
  // The out taper alone is the in taper mirrored along the line.
  const int otherEnd = ink({0.6, 0, 1});
  EXPECT_NEAR(otherEnd, oneEnd, oneEnd / 20);
}

TEST_F(ConcentrateLines, AnIntervalOfZeroOrBelowDrawsNothing) {
  for (double angle : {0.0, -2.5}) {
    lines.settings.Angle = angle;
    Draw();
    EXPECT_EQ(Inked(Pixels()), 0) << angle;
  }
}

TEST_F(ConcentrateLines, TransparentLinesOnBlackFillTheAreaFirst) {
  lines.settings.Angle = 30.0;
  lines.settings.Color = 4;  // an 8-bit layer has no white: black background
  Draw();
  const std::vector<uint8_t> p = Pixels();
  const int r = int(std::lround(7.0 / 25.4 * 600.0));
  EXPECT_EQ(p[size_t(kSize / 2 - r) * kSize + kSize / 2], 0);  // a line: cut out
  EXPECT_EQ(p[0], 255);                                        // the rest: black
}

// The start-distance outline drawn on the page: a segment gives every
// direction it covers the distance where its ray meets it (ends included),
// directions it misses keep theirs, and distances stop at 150 mm.
TEST_F(ConcentrateLines, ASegmentOnThePageBecomesTheStartDistancesOfTheDirectionsItCovers) {
  lines.settings.LagCheck = 0;
  for (double& d : lines.settings.LagTable) d = 4.0;
  lines.Begin(layer.get(), nullptr, nullptr, KxRect(0, 0, kSize, kSize), 600.0);
  const int c = kSize / 2;
  // A vertical segment 236 px (9.99 mm) right of the centre, from -45 to +45 degrees.
  lines.DrawLagSegment(KxPoint(c + 236, c + 236), KxPoint(c + 236, c - 236));
  const double near = 236 * 25.4 / 600.0;
  const double* t = lines.settings.LagTable;
  EXPECT_NEAR(t[0], near, 0.01);
  EXPECT_NEAR(t[32], near / std::cos(22.5 * 3.14159265358979 / 180.0), 0.01);
  EXPECT_NEAR(t[480], near / std::cos(22.5 * 3.14159265358979 / 180.0), 0.01);
  EXPECT_NEAR(t[64], near * std::sqrt(2.0), 0.01) << "the end's own direction";
  EXPECT_NEAR(t[448], near * std::sqrt(2.0), 0.01);
  EXPECT_DOUBLE_EQ(t[65], 4.0) << "a direction beyond the segment changed";
  EXPECT_DOUBLE_EQ(t[256], 4.0);
  // Far away: clamped.
  lines.DrawLagSegment(KxPoint(c - 6000, c), KxPoint(c - 6000, c));
  EXPECT_DOUBLE_EQ(t[256], 150.0);
  lines.End();
}

// Reshaping the outline: Ctrl scales it by the ratio of the distances,
// Shift turns it by the directions between the press and the point, and a
// plain drag stretches it along the press's direction only.
TEST_F(ConcentrateLines, ReshapingScalesTurnsOrStretchesTheOutlineKeptAtThePress) {
  lines.settings.LagCheck = 0;
  for (int k = 0; k < 512; ++k) lines.settings.LagTable[k] = k < 256 ? 10.0 : 5.0;
  lines.Begin(layer.get(), nullptr, nullptr, KxRect(0, 0, kSize, kSize), 600.0);
  lines.SetEditMode(PKFilterConcentrateLine::kEditShapeLag);
  const int c = kSize / 2;
  const KxPoint anchor(c + 100, c);
  ASSERT_EQ(lines.OnButtonDown(anchor.x, anchor.y, nullptr), 1);
  const double* t = lines.settings.LagTable;
  lines.ReshapeLag(anchor, KxPoint(c + 200, c), PKFilterConcentrateLine::kCtrlKey);
  EXPECT_DOUBLE_EQ(t[10], 20.0);
  EXPECT_DOUBLE_EQ(t[300], 10.0);
  // A quarter turn: the long half moves by 128 directions.
  lines.ReshapeLag(anchor, KxPoint(c, c + 100), PKFilterConcentrateLine::kShiftKey);
  EXPECT_DOUBLE_EQ(t[128 + 10], 10.0);
  EXPECT_DOUBLE_EQ(t[10], 5.0);
  // A circle stretched twice along +x: 20 mm there, still 10 mm across.
  lines.OnButtonUp(anchor.x, anchor.y, nullptr);
  for (double& d : lines.settings.LagTable) d = 10.0;
  ASSERT_EQ(lines.OnButtonDown(anchor.x, anchor.y, nullptr), 1);
  lines.ReshapeLag(anchor, KxPoint(c + 200, c), 0);
  EXPECT_NEAR(t[0], 20.0, 0.2);
  EXPECT_NEAR(t[256], 20.0, 0.2);
  EXPECT_NEAR(t[128], 10.0, 0.2);
  EXPECT_NEAR(t[384], 10.0, 0.2);
  lines.End();
}

// The handlers take the events only in modes 3 and 4, and change the outline
// only while it (not the fixed distance) gives the start; a drag in mode 3
// draws, the release marks the settings changed.
TEST_F(ConcentrateLines, TheOutlineHandlersAnswerInModesThreeAndFourOnly) {
  lines.Begin(layer.get(), nullptr, nullptr, KxRect(0, 0, kSize, kSize), 600.0);
  int cursor = 0;
  EXPECT_EQ(lines.OnButtonDown(10, 10, nullptr), 0);
  EXPECT_EQ(lines.GetCursor(10, 10, cursor, nullptr), 0);
  lines.SetEditMode(PKFilterConcentrateLine::kEditDrawLag);
  EXPECT_EQ(lines.GetCursor(10, 10, cursor, nullptr), 1);
  EXPECT_EQ(cursor, 464);
  const double before = lines.settings.LagTable[0];
  const int c = kSize / 2;
  // LagCheck set: answered, nothing drawn.
  EXPECT_EQ(lines.OnButtonDown(c + 200, c, nullptr), 1);
  EXPECT_EQ(lines.OnButtonUp(c + 200, c, nullptr), 1);
  EXPECT_DOUBLE_EQ(lines.settings.LagTable[0], before);
  lines.settings.LagCheck = 0;
  lines.SetChanged(0);
  EXPECT_EQ(lines.OnButtonDown(c + 200, c - 50, nullptr), 1);
  EXPECT_EQ(lines.OnPointerMove(c + 200, c, nullptr), 1);
  EXPECT_EQ(lines.OnButtonUp(c + 200, c + 50, nullptr), 1);
  EXPECT_NEAR(lines.settings.LagTable[0], 200 * 25.4 / 600.0, 0.01);
  EXPECT_EQ(lines.IsChanged(), 1);
  lines.SetEditMode(PKFilterConcentrateLine::kEditShapeLag);
  EXPECT_EQ(lines.GetCursor(10, 10, cursor, nullptr), 1);
  EXPECT_EQ(cursor, 328);
  lines.End();
}

TEST(ConcentrateLineFilter, TheRegistryMakesItByKind) {
  std::unique_ptr<PKFilter> made(pkMakeEffectFilter(PKFilter::kConcentrateLine));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetKind(), uint32_t(PKFilter::kConcentrateLine));
  EXPECT_EQ(made->GetBitmapId(), 606);
  EXPECT_EQ(std::unique_ptr<PKFilter>(pkMakeEffectFilter(9)), nullptr);
}

// The preference-file form: a record written and read back (the table in
// big-endian bytes); written with LagCheck set it has no table and reads
// back filled with LineLag; a table key missing its bytes gives the defaults.
TEST(ConcentrateLinePreferences, RoundTripAndTheTableOnlyWithoutLagCheck) {
  const pktest::ScratchFolder dir("clprefs");
  // A file opened for writing keeps the entries it held: each case has its own.
  KxFilePath path(dir.File("CLine.pff").c_str());
  _CONCENTRATELINE_DATA in = Defaults();
  in.LineLength = 42.5;
  in.Angle = 3.5;
  in.Color = 3;
  in.CenterX = -7;
  in.RandomBase = 4321;
  in.OverSampling = 1;
  std::snprintf(in.Name, sizeof in.Name, "设置1");
  for (int i = 0; i < 512; ++i) in.LagTable[i] = 1.0 + i / 8.0;
  auto write = [&](const _CONCENTRATELINE_DATA& r) {
    KxPreferenceFile f;
    ASSERT_EQ(f.OpenPreferenceFile(1, path), 1);
    WriteConcentrateLinePreferences(f, r);
    f.ClosePreferenceFile();
  };
  auto read = [&](_CONCENTRATELINE_DATA& out) {
    KxPreferenceFile f;
    EXPECT_TRUE(f.OpenPreferenceFile(0, path));
    return ReadConcentrateLinePreferences(f, out);
  };
  write(in);
  _CONCENTRATELINE_DATA back = Defaults();
  ASSERT_EQ(read(back), 1);
  EXPECT_DOUBLE_EQ(back.LineLength, 42.5);
  EXPECT_DOUBLE_EQ(back.Angle, 3.5);
  EXPECT_EQ(back.Color, 3);
  EXPECT_EQ(back.CenterX, -7);
  EXPECT_EQ(back.RandomBase, 4321u);
  EXPECT_EQ(back.OverSampling, 1);
  EXPECT_STREQ(back.Name, "设置1");
  EXPECT_DOUBLE_EQ(back.LagTable[0], 1.0);
  EXPECT_DOUBLE_EQ(back.LagTable[511], 1.0 + 511 / 8.0);

  in.LagCheck = 1;
  in.LineLag = 6.0;
  path = KxFilePath(dir.File("CLine2.pff").c_str());
  write(in);
  {
    KxPreferenceFile f;
    ASSERT_TRUE(f.OpenPreferenceFile(0, path));
    EXPECT_FALSE(f.HasPreference("CLFilterLagTable"));
  }
  ASSERT_EQ(read(back), 1);
  EXPECT_DOUBLE_EQ(back.LagTable[100], 6.0);

  path = KxFilePath(dir.File("CLine3.pff").c_str());
  {
    KxPreferenceFile f;
    ASSERT_EQ(f.OpenPreferenceFile(1, path), 1);
    f.SetPreferenceFile("CLFilterLineLength", 99.0);
    f.SetPreferenceFile("CLFilterLagTableCount", 512);
    f.ClosePreferenceFile();
  }
  EXPECT_EQ(read(back), 0);
  EXPECT_DOUBLE_EQ(back.LineLength, 20.0);
}
