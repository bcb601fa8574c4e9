#include "KxPressure.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

_PRESSURE_INFO Curve(std::initializer_list<tagPOINT> points) {
  KxPressure initial;
  _PRESSURE_INFO info;
  initial.GetPressureInfo(info);
  int i = 0;
  for (const tagPOINT& p : points) info.points[i++] = p;
  info.pointCount = i;
  return info;
}

TEST(KxPressure, InitialCurveIsTheIdentity) {
  KxPressure p;
  for (int i = 0; i < 256; ++i) EXPECT_EQ(p.GetLookUpTable(i), i);
  _PRESSURE_INFO info;
  p.GetPressureInfo(info);
  EXPECT_EQ(info.pointCount, 2);
  EXPECT_EQ(info.points[1].x, 255);
  EXPECT_EQ(info.points[1].y, 255);
  EXPECT_EQ(info.points[2].x, 0);
  EXPECT_EQ(info.points[3].y, 0);
  p.InitLookUpTable();  // rebuilding the identity segment gives the identity
  for (int i = 0; i < 256; ++i) EXPECT_EQ(p.GetLookUpTable(i), i);
  EXPECT_EQ(p.GetLookUpTable(-5), 0);
  EXPECT_EQ(p.GetLookUpTable(999), 255);
}

TEST(KxPressure, StraightSegmentWithFlatEnds) {
  KxPressure p;
  p.SetPressureInfo(Curve({{64, 0}, {192, 255}}));
  EXPECT_EQ(p.GetLookUpTable(100), 100);  // setting does not rebuild
  p.InitLookUpTable();
  const double c = 255.0 / 128.0;
  const double d = -128.0;  // 255 - 192 c = -127.5, rounded away from zero
  for (int i = 0; i < 64; ++i) EXPECT_EQ(p.GetLookUpTable(i), 0) << i;
  // Half a level below zero at the ramp's start is held at 0 rather than wrapping.
  EXPECT_EQ(p.GetLookUpTable(64), 0);
  for (int i = 65; i < 192; ++i) {
    const double exact = i * c + d;
    EXPECT_EQ(p.GetLookUpTable(i), static_cast<int>(exact + (exact >= 0 ? 0.5 : -0.5))) << i;
  }
  EXPECT_EQ(p.GetLookUpTable(191), 253);
  for (int i = 192; i < 256; ++i) EXPECT_EQ(p.GetLookUpTable(i), 255) << i;
}

TEST(KxPressure, SteepSegmentIsCutAt255) {
  KxPressure p;
  p.SetPressureInfo(Curve({{0, 0}, {100, 400}}));
  p.InitLookUpTable();
  EXPECT_EQ(p.GetLookUpTable(10), 40);
  EXPECT_EQ(p.GetLookUpTable(63), 252);
  EXPECT_EQ(p.GetLookUpTable(64), 255);
  EXPECT_EQ(p.GetLookUpTable(99), 255);
}

TEST(KxPressure, BezierCurveRisesWithoutFillingBackwards) {
  KxPressure p;
  p.SetPressureInfo(Curve({{0, 0}, {0, 255}, {255, 255}}));
  p.InitLookUpTable();
  EXPECT_GT(p.GetLookUpTable(16), 100);  // steep start
  EXPECT_EQ(p.GetLookUpTable(255), 255);
  for (int i = 1; i < 256; ++i) EXPECT_GE(p.GetLookUpTable(i), p.GetLookUpTable(i - 1)) << i;

  // Four points, curve flat in the middle: the table follows the samples.
  p.SetPressureInfo(Curve({{32, 10}, {96, 200}, {160, 50}, {224, 240}}));
  p.InitLookUpTable();
  EXPECT_EQ(p.GetLookUpTable(0), 10);
  EXPECT_EQ(p.GetLookUpTable(31), 10);
  EXPECT_EQ(p.GetLookUpTable(224), 240);
  EXPECT_EQ(p.GetLookUpTable(255), 240);
  tagPOINT mid;
  KxPressure::BezPoint(&mid, Curve({{32, 10}, {96, 200}, {160, 50}, {224, 240}}).points, 0.5, 4);
  EXPECT_EQ(mid.x, 128);
  EXPECT_EQ(p.GetLookUpTable(128), mid.y);
}

TEST(KxPressure, BezPointEvaluatesByInterpolation) {
  const tagPOINT line[] = {{0, 0}, {10, 20}};
  tagPOINT out{-1, -1};
  KxPressure::BezPoint(&out, line, 0.25, 2);
  EXPECT_EQ(out.x, 3);  // 2.5 rounds away from zero
  EXPECT_EQ(out.y, 5);
  const tagPOINT quad[] = {{0, 0}, {50, 100}, {100, 0}};
  KxPressure::BezPoint(&out, quad, 0.5, 3);
  EXPECT_EQ(out.x, 50);
  EXPECT_EQ(out.y, 50);
  KxPressure::BezPoint(&out, quad, 0.0, 3);
  EXPECT_EQ(out.x, 0);
  out = {7, 7};
  KxPressure::BezPoint(&out, quad, 0.5, 11);  // beyond the work space: untouched
  EXPECT_EQ(out.x, 7);
}

TEST(KxPressure, PointsOffTheGridNeverWriteOutsideTheTable) {
  KxPressure p;
  for (const auto& info : {Curve({{-500, 3}, {900, 7}}), Curve({{300, 1}, {-40, 2}}),
                           Curve({{-100, 0}, {128, 700}, {400, -9}}), Curve({{5, 5}, {5, 9}})}) {
    p.SetPressureInfo(info);
    p.InitLookUpTable();  // the sanitizer build catches any stray write
  }
  // A count beyond four reads as four, never as points past the record.
  const _PRESSURE_INFO four = Curve({{10, 9}, {60, 90}, {120, 30}, {200, 250}});
  _PRESSURE_INFO bad = four;
  bad.pointCount = 77;
  KxPressure expected;
  expected.SetPressureInfo(four);
  expected.InitLookUpTable();
  p.SetPressureInfo(bad);
  p.InitLookUpTable();
  for (int i = 0; i < 256; ++i) EXPECT_EQ(p.GetLookUpTable(i), expected.GetLookUpTable(i)) << i;
}

}  // namespace

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "KxFilePath.h"
#include "PkScratchFolder.h"
#include "kxErrorCodes.h"
#include "qzw/qzLastError.h"

namespace {

class PressureFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(m_dir.empty()); }
  KxFilePath PathOf(const char* name) const { return KxFilePath((m_dir + "/" + name).c_str()); }
  std::vector<uint8_t> Read(const char* name) const {
    std::ifstream in(m_dir + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const char* name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(m_dir + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  pktest::ScratchFolder m_scratch{"kxpressure", "/tmp"};
  std::string m_dir = m_scratch.Path();
};

TEST_F(PressureFiles, SaveThenOpenGivesTheSameRecord) {
  KxPressure p;
  p.SetPressureInfo(Curve({{10, 20}, {100, 40}, {250, 200}}));
  p.InitLookUpTable();
  _PRESSURE_INFO info;
  p.GetPressureInfo(info);
  ASSERT_TRUE(KxPressure::SavePressureFile(PathOf("curve.prs"), &info, 0x504B5444));

  const std::vector<uint8_t> bytes = Read("curve.prs");
  ASSERT_EQ(bytes.size(), 292u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8), (std::vector<uint8_t>{10, 0, 0, 0, 20, 0, 0, 0}));
  EXPECT_EQ(bytes[32], info.table[0]);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 288, bytes.end()), (std::vector<uint8_t>{3, 0, 0, 0}));

  _PRESSURE_INFO back;
  std::memset(&back, 0xAA, sizeof back);
  ASSERT_TRUE(KxPressure::OpenPressureFile(PathOf("curve.prs"), &back));
  EXPECT_EQ(std::memcmp(&back, &info, sizeof info), 0);
}

// Crash input found by fuzzing: a straight curve from x = INT_MIN to INT_MAX,
// whose x difference overflowed int when the table was built.
TEST_F(PressureFiles, PointsOffTheGridAreRefused) {
  const std::string kept = std::string(PK_TEST_DATA_DIR) + "/readers/pressure-off-grid.prs";
  _PRESSURE_INFO info;
  KxPressure().GetPressureInfo(info);
  EXPECT_FALSE(KxPressure::OpenPressureFile(KxFilePath(kept.c_str()), &info));
  // The record as the file holds it still builds a table without overflow.
  KxPressure p;
  p.SetPressureInfo(Curve({{INT_MIN, 0}, {INT_MAX, 255}}));
  p.InitLookUpTable();
  EXPECT_EQ(p.GetLookUpTable(0), 128);
  EXPECT_EQ(p.GetLookUpTable(255), 128);

  // Each coordinate just off the grid is refused; unused points are not read.
  const _PRESSURE_INFO good = Curve({{0, 0}, {128, 100}, {255, 255}});
  for (int point = 0; point < 4; ++point)
    for (int value : {-1, 256}) {
      for (int axis = 0; axis < 2; ++axis) {
        _PRESSURE_INFO bad = good;
        (axis ? bad.points[point].y : bad.points[point].x) = value;
        ASSERT_TRUE(KxPressure::SavePressureFile(PathOf("bad.prs"), &bad, 0));
        _PRESSURE_INFO back;
        EXPECT_EQ(KxPressure::OpenPressureFile(PathOf("bad.prs"), &back), point >= 3) << point << " " << value;
      }
    }
}

TEST_F(PressureFiles, FailuresAnswerFalse) {
  _PRESSURE_INFO info;
  KxPressure().GetPressureInfo(info);
  EXPECT_FALSE(KxPressure::OpenPressureFile(PathOf("missing.prs"), &info));
  // A failed save says why through the last error.
  qzSetLastError(0);
  EXPECT_FALSE(KxPressure::SavePressureFile(PathOf("no/such/folder.prs"), &info, 0));
  EXPECT_EQ(qzGetLastError(), 2);  // not found (the folder)
  ASSERT_TRUE(KxPressure::SavePressureFile(PathOf("kept.prs"), &info, 0));
  EXPECT_EQ(qzGetLastError(), 0);
  ASSERT_EQ(chmod((m_dir + "/kept.prs").c_str(), 0444), 0);
  EXPECT_FALSE(KxPressure::SavePressureFile(PathOf("kept.prs"), &info, 0));
  EXPECT_EQ(qzGetLastError(), 5);  // access denied
  EXPECT_FALSE(KxPressure::SavePressureFile(PathOf("x.prs"), nullptr, 0));
  EXPECT_EQ(qzGetLastError(), KXERR_INVALID_PARAMETER);
  EXPECT_FALSE(KxPressure::OpenPressureFile(PathOf("x.prs"), nullptr));

  // Cut after the first point: that point is kept, the rest is untouched.
  Write("short.prs", {7, 0, 0, 0, 8, 0, 0, 0, 9, 0});
  _PRESSURE_INFO partial;
  KxPressure().GetPressureInfo(partial);
  EXPECT_FALSE(KxPressure::OpenPressureFile(PathOf("short.prs"), &partial));
  EXPECT_EQ(partial.points[0].x, 7);
  EXPECT_EQ(partial.points[0].y, 8);
  EXPECT_EQ(partial.points[1].x, 255);
  EXPECT_EQ(partial.pointCount, 2);

  // A point count outside 2..4 is refused.
  std::vector<uint8_t> bad(292, 0);
  bad[288] = 9;
  Write("count.prs", bad);
  EXPECT_FALSE(KxPressure::OpenPressureFile(PathOf("count.prs"), &partial));
  EXPECT_EQ(partial.pointCount, 2);
}

}  // namespace
