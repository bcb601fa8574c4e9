// Vanishing-point lines: the record of layer files and recorded steps (older
// records, too many points, damaged counts), the preference keys, the number
// of rays a step gives, and the drawn rays themselves: they pass through
// their points (judged by OpenCV's Hough transform), a step that would never
// finish draws nothing, and a width below one pixel still draws.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "EffectLineCanvas.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKEffectFilters.h"
#include "PKFilterVanishingPoint.h"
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

_VANISHINGPOINT_DATA Defaults() {
  _VANISHINGPOINT_DATA r;
  SetVanishingPointDefaults(r);
  return r;
}

// The bytes of a saving archive, read back by a loading one.
void Reload(KxArchiveMem& saved, _VANISHINGPOINT_DATA& out) {
  saved.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  ReadVanishingPointRecord(saved, out);
}

}  // namespace

TEST(VanishingPointRecord, RoundTripsOlderRecordsAndTooManyPoints) {
  _VANISHINGPOINT_DATA in = Defaults();
  in.LineAngle = 7.25;
  in.LineWidth = 0.35;
  in.ApplyAll = 0;
  in.PointCount = 3;
  const int32_t pts[3][2] = {{10, -20}, {3000, 4000}, {-5, 7}};
  const double steps[3] = {5.5, 12.0, 0.05};
  for (int i = 0; i < 3; ++i) {
    in.Points[i][0] = pts[i][0];
    in.Points[i][1] = pts[i][1];
    in.PointAngles[i] = steps[i];
  }
  KxArchiveMem ar(KxArchive::kSaving, 0);
  WriteVanishingPointRecord(ar, in);
  _VANISHINGPOINT_DATA back = Defaults();
  back.ApplyAll = 1;
  Reload(ar, back);
  EXPECT_DOUBLE_EQ(back.LineAngle, 7.25);
  EXPECT_DOUBLE_EQ(back.LineWidth, 0.35);
  EXPECT_EQ(back.ApplyAll, 1);  // not part of the record
  ASSERT_EQ(back.PointCount, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back.Points[i][0], pts[i][0]);
    EXPECT_EQ(back.Points[i][1], pts[i][1]);
    EXPECT_DOUBLE_EQ(back.PointAngles[i], steps[i]);
  }

  // An older record ends after the points: every point takes the stored
  // whole-degree angle, and so does LineAngle.
  KxArchiveMem older(KxArchive::kSaving, 0);
  older.BeginSection();
  older << int32_t{15} << 0.2 << int32_t{2} << int32_t{1} << int32_t{2} << int32_t{3} << int32_t{4};
  older.EndSection();
  _VANISHINGPOINT_DATA old = Defaults();
  Reload(older, old);
  EXPECT_DOUBLE_EQ(old.LineAngle, 15.0);
  ASSERT_EQ(old.PointCount, 2);
  EXPECT_EQ(old.Points[1][0], 3);
  EXPECT_DOUBLE_EQ(old.PointAngles[0], 15.0);
  EXPECT_DOUBLE_EQ(old.PointAngles[1], 15.0);

  // Twelve points keep the first ten; their steps and the trailing angle are
  // still read in step.
  KxArchiveMem many(KxArchive::kSaving, 0);
  many.BeginSection();
  many << int32_t{9} << 0.1 << int32_t{12};
  for (int i = 0; i < 12; ++i) many << int32_t{i} << int32_t{100 + i};
  for (int i = 0; i < 12; ++i) many << double(i + 1);
  many << 9.5;
  many.EndSection();
  _VANISHINGPOINT_DATA ten = Defaults();
  Reload(many, ten);
  ASSERT_EQ(ten.PointCount, 10);
  EXPECT_EQ(ten.Points[9][1], 109);
  EXPECT_DOUBLE_EQ(ten.PointAngles[9], 10.0);
  EXPECT_DOUBLE_EQ(ten.LineAngle, 9.5);
}

TEST(VanishingPointRecord, DamagedCountsChangeNothingOrHoldNoPoints) {
  // A count larger than the section: the read throws, the record stays.
  KxArchiveMem big(KxArchive::kSaving, 0);
  big.BeginSection();
  big << int32_t{10} << 0.1 << int32_t{1000000} << int32_t{1} << int32_t{2};
  big.EndSection();
  _VANISHINGPOINT_DATA kept = Defaults();
  kept.LineAngle = 3.0;
  kept.PointCount = 1;
  EXPECT_THROW(Reload(big, kept), KxException);
  EXPECT_DOUBLE_EQ(kept.LineAngle, 3.0);
  EXPECT_EQ(kept.PointCount, 1);
  // A negative count holds no points (never a negative PointCount).
  KxArchiveMem negative(KxArchive::kSaving, 0);
  negative.BeginSection();
  negative << int32_t{10} << 0.1 << int32_t{-4} << 4.0;
  negative.EndSection();
  _VANISHINGPOINT_DATA none = Defaults();
  Reload(negative, none);
  EXPECT_EQ(none.PointCount, 0);
  EXPECT_DOUBLE_EQ(none.LineAngle, 4.0);
}

TEST(VanishingPointPreferences, TheKeysRoundTripExactlyAndAMissingKeyGivesTheDefaults) {
  const pktest::ScratchFolder dir("vpprefs");
  _VANISHINGPOINT_DATA& last = GetLastUsedVanishingPoint();
  last = Defaults();
  last.LineAngle = 7.25;  // "%4.1lf" would give 7.2
  last.LineWidth = 0.35;
  last.ApplyAll = 0;
  KxFilePath path(dir.File("VPoint.pff").c_str());
  {
    KxPreferenceFile f;
    ASSERT_EQ(f.OpenPreferenceFile(1, path), 1);
    WriteVanishingPointKeys(f);
    f.ClosePreferenceFile();
  }
  ResetLastUsedVanishingPoint();
  last.PointCount = 4;
  {
    KxPreferenceFile f;
    ASSERT_TRUE(f.OpenPreferenceFile(0, path));
    ReadVanishingPointKeys(f);
  }
  EXPECT_DOUBLE_EQ(last.LineAngle, 7.25);
  EXPECT_DOUBLE_EQ(last.LineWidth, 0.35);
  EXPECT_EQ(last.ApplyAll, 0);
  EXPECT_EQ(last.PointCount, 0);
  // A file with only two of the keys: all three take their defaults.
  KxFilePath partial(dir.File("VPoint2.pff").c_str());
  {
    KxPreferenceFile f;
    ASSERT_EQ(f.OpenPreferenceFile(1, partial), 1);
    f.SetPreferenceFile("VPFilterLineAngle", 20.0, "%.17g");
    f.SetPreferenceFile("VPFilterApplyAll", 0);
    f.ClosePreferenceFile();
  }
  {
    KxPreferenceFile f;
    ASSERT_TRUE(f.OpenPreferenceFile(0, partial));
    ReadVanishingPointKeys(f);
  }
  EXPECT_DOUBLE_EQ(last.LineAngle, 10.0);
  EXPECT_DOUBLE_EQ(last.LineWidth, 0.1);
  EXPECT_EQ(last.ApplyAll, 1);
  ResetLastUsedVanishingPoint();
}

TEST(VanishingPointFilter, MadeByKindStartsWithoutPointsAndStoresNoPoints) {
  _VANISHINGPOINT_DATA& last = GetLastUsedVanishingPoint();
  ResetLastUsedVanishingPoint();
  last.LineAngle = 12.5;
  last.PointCount = 2;  // a played step's points
  std::unique_ptr<PKFilter> made(pkMakeEffectFilter(PKFilter::kVanishingPoint));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetKind(), uint32_t(PKFilter::kVanishingPoint));
  EXPECT_EQ(made->GetBitmapId(), 605);
  auto* filter = static_cast<PKFilterVanishingPoint*>(made.get());
  EXPECT_EQ(filter->settings.PointCount, 0);
  EXPECT_DOUBLE_EQ(filter->settings.LineAngle, 12.5);
  // Reset takes the last-used settings as they are, points included.
  filter->ResetSettings();
  EXPECT_EQ(filter->settings.PointCount, 2);
  EXPECT_EQ(filter->IsChanged(), 1);
  filter->settings.LineWidth = 0.6;
  filter->StoreSettings(1);
  EXPECT_DOUBLE_EQ(last.LineWidth, 0.6);
  EXPECT_EQ(last.PointCount, 0);
  // Scaled and moved: every point in use, truncated.
  filter->settings.PointCount = 2;
  filter->settings.Points[0][0] = 100;
  filter->settings.Points[0][1] = 50;
  filter->settings.Points[1][0] = -30;
  filter->settings.Points[1][1] = 7;
  filter->ScaleCenter(1.0, 2.0, KxPoint(10, 20));
  EXPECT_EQ(filter->settings.Points[0][0], 60);
  EXPECT_EQ(filter->settings.Points[0][1], 45);
  EXPECT_EQ(filter->settings.Points[1][0], -5);
  EXPECT_EQ(filter->settings.Points[1][1], 23);
  ResetLastUsedVanishingPoint();
}

TEST(VanishingPointFilter, TheRayCountOfAStep) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double step;
    int rays;
  } cases[] = {{10.0, 36}, {7.0, 52}, {30.0, 12}, {0.05, 7200}, {360.0, 1}, {400.0, 1},
               {0.0, 0},   {-5.0, 0}, {nan, 0},   {0.01, 0}};
  for (const Case& c : cases) EXPECT_EQ(PKFilterVanishingPoint::RayCount(c.step), c.rays) << c.step;
}

namespace {

class VanishingPoints : public pktest::EffectLineCanvas<PKFilterVanishingPoint> {
protected:
  void SetUp() override {
    EffectLineCanvas::SetUp();
    rays.settings = Defaults();
  }
  void Point(int x, int y, double step) {
    const int i = rays.settings.PointCount++;
    rays.settings.Points[i][0] = x;
    rays.settings.Points[i][1] = y;
    rays.settings.PointAngles[i] = step;
  }
  PKFilterVanishingPoint& rays = lines;
};

}  // namespace

TEST_F(VanishingPoints, PassThroughTheirPointsAsHoughLinesSeeThem) {
#ifndef PK_TEST_OPENCV
  GTEST_SKIP() << "OpenCV is missing";
#else
  rays.settings.LineWidth = 0.1;  // 2 pixels
  const double points[2][2] = {{180, 330}, {430, 220}};
  Point(180, 330, 30.0);  // twelve rays
  Point(430, 220, 45.0);  // eight rays
  Draw();
  std::vector<uint8_t> pixels = Pixels();
  cv::Mat image(kSize, kSize, CV_8UC1, pixels.data());
  cv::Mat binary = image > 127;
  std::vector<cv::Vec4i> found;
  cv::HoughLinesP(binary, found, 1, CV_PI / 360, 60, 80, 3);
  ASSERT_GE(found.size(), 20u);
  int through[2] = {0, 0};
  for (const cv::Vec4i& l : found) {
    const double dx = l[2] - l[0], dy = l[3] - l[1];
    const double length = std::hypot(dx, dy);
    double best = 1e9;
    int which = 0;
    for (int p = 0; p < 2; ++p) {
      const double off = std::abs(dx * (l[1] - points[p][1]) - dy * (l[0] - points[p][0])) / length;
      if (off < best) best = off, which = p;
    }
    // Every line found lies on a ray of one of the points.
    EXPECT_LT(best, 3.0) << l[0] << "," << l[1] << " " << l[2] << "," << l[3];
    ++through[which];
  }
  EXPECT_GT(through[0], 5);
  EXPECT_GT(through[1], 3);
#endif
}

TEST_F(VanishingPoints, TheFirstRayPointsRightAndTheNextTurnsCounterClockwise) {
  Point(300, 300, 90.0);  // right, up, left, down
  rays.settings.LineWidth = 0.2;
  Draw();
  const std::vector<uint8_t> p = Pixels();
  auto at = [&](int x, int y) { return p[size_t(y) * kSize + size_t(x)]; };
  for (auto [x, y] : {std::pair{550, 300}, {300, 50}, {50, 300}, {300, 550}}) EXPECT_EQ(at(x, y), 255) << x << "," << y;
  EXPECT_EQ(at(500, 100), 0);
  // 100 degrees: 0, 100, 200 and 300, turning from +x towards up; the
  // mirrored set (60, 160, 260) is not drawn.
  rays.settings = Defaults();
  layer->CreateImage(kSize, kSize, 8, 600.0, "rays");
  Point(300, 300, 100.0);
  Draw();
  const std::vector<uint8_t> q = Pixels();
  // The square pen hangs right of and below the ray: its middle is one pixel
  // further on.
  auto on = [&](double degrees) {
    const double a = degrees * M_PI / 180.0;
    const int x = 301 + int(std::lround(200 * std::cos(a))), y = 301 - int(std::lround(200 * std::sin(a)));
    return q[size_t(y) * kSize + size_t(x)];
  };
  for (double d : {0.0, 100.0, 200.0, 300.0}) EXPECT_EQ(on(d), 255) << d;
  for (double d : {60.0, 160.0, 260.0}) EXPECT_EQ(on(d), 0) << d;
}

TEST_F(VanishingPoints, NothingIsDrawnWithoutPointsOrWithAStepThatNeverEnds) {
  Draw();
  EXPECT_EQ(Inked(Pixels()), 0);
  for (double step : {0.0, -10.0, std::numeric_limits<double>::quiet_NaN(), 1e-300}) {
    rays.settings.PointCount = 0;
    Point(300, 300, step);
    Draw();
    EXPECT_EQ(Inked(Pixels()), 0) << step;
  }
  // A point above and left of the area: its right and downward rays miss it
  // (nothing left after clipping), the others point away.
  rays.settings.PointCount = 0;
  Point(-100, -100, 90.0);
  Draw();
  EXPECT_EQ(Inked(Pixels()), 0);
  // The other points still draw.
  Point(100, 100, 90.0);
  Draw();
  EXPECT_GT(Inked(Pixels()), 0);
}

TEST_F(VanishingPoints, AWidthBelowOnePixelDrawsOnePixelRays) {
  rays.settings.LineWidth = 0.01;  // 0.24 pixels at 600 dpi
  Point(300, 300, 90.0);
  Draw();
  const std::vector<uint8_t> p = Pixels();
  EXPECT_EQ(p[size_t(300) * kSize + 500], 255);
  EXPECT_EQ(p[size_t(299) * kSize + 500], 0);
  EXPECT_EQ(p[size_t(301) * kSize + 500], 0);
  EXPECT_GT(Inked(p), 4 * 250);
}
