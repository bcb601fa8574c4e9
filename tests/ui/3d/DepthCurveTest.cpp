#include <gtest/gtest.h>

#include <vector>

#include "PKDepthCurve.h"

using namespace PKTOOL;

namespace {

std::vector<float> Sample(const std::vector<PK3DCurvePoint>& points, int n, float fill = -9.0f) {
  std::vector<float> out(size_t(n) + 1, fill);
  EXPECT_EQ(SampleDepthCurve(points.data(), int(points.size()), out.data(), n), 1);
  return out;
}

}  // namespace

TEST(DepthCurveSampling, ValuesAtChosenEntries) {
  struct Case {
    const char* what;
    std::vector<PK3DCurvePoint> points;
    int entry;
    float expected;
  };
  const std::vector<PK3DCurvePoint> line = {{0, 0.5f}, {1, 0.025f}};
  const std::vector<PK3DCurvePoint> standard = {{0, 0.5f}, {0.02f, 0.04f}, {1, 0.025f}};
  const std::vector<PK3DCurvePoint> peak = {{0, 0}, {0.5f, 1}, {1, 0}};
  const Case cases[] = {
      {"line start", line, 0, 0.5f},
      {"line middle", line, 500, 0.2625f},
      {"line end", line, 1000, 0.025f},
      {"spline starts on the first point", standard, 0, 0.5f},
      {"spline ends on the last point", standard, 1000, 0.025f},
      // One span: S(1/2) = A/8 + 3B/4 + C/8 with A = (-0.5, -1), C = (1.5, -1).
      {"spline middle of one span", peak, 500, 0.5f},
  };
  for (const Case& c : cases) EXPECT_NEAR(Sample(c.points, 1000)[size_t(c.entry)], c.expected, 2e-4) << c.what;
  // The default curve bends toward its inner point (0.02, 0.04) without reaching it.
  const float bend = Sample(standard, 1000)[20];
  EXPECT_GT(bend, 0.04f);
  EXPECT_LT(bend, 0.5f);
}

TEST(DepthCurveSampling, PointsOnALineGiveTheLineAtEveryEntry) {
  // The reflected end control points make a quadratic B-spline over collinear,
  // evenly spaced points the straight line itself. Each entry takes the value
  // of a point at most half a step from its own depth.
  const std::vector<float> t = Sample({{0, 0}, {0.25f, 0.25f}, {0.5f, 0.5f}, {0.75f, 0.75f}, {1, 1}}, 200);
  for (int k = 0; k <= 200; ++k) ASSERT_NEAR(t[size_t(k)], k / 200.0f, 0.5 / 200 + 1e-5) << k;
}

TEST(DepthCurveSampling, RefusesPointCountsOutsideTwoToThirtyTwo) {
  std::vector<PK3DCurvePoint> many(33, PK3DCurvePoint{0.5f, 0.5f});
  float out[4] = {7, 7, 7, 7};
  EXPECT_EQ(SampleDepthCurve(many.data(), 1, out, 3), 0);
  EXPECT_EQ(SampleDepthCurve(many.data(), 33, out, 3), 0);
  for (float v : out) EXPECT_EQ(v, 7);
  int pixels[4] = {7, 7, 7, 7};
  const POINT p[2] = {{0, 0}, {3, 3}};
  EXPECT_EQ(SampleDepthCurvePixels(p, 1, pixels, 3), 0);
  for (int v : pixels) EXPECT_EQ(v, 7);
  EXPECT_EQ(SampleDepthCurve(many.data(), 32, out, 3), 1);  // the most allowed
}

TEST(DepthCurveSampling, CurveWithoutDepthRangeIsItsFirstPointAndEnds) {
  // Stored points may come from a file: three points at one depth must not hang the sampler.
  const std::vector<float> t = Sample({{0.3f, 0.2f}, {0.3f, 0.9f}, {0.3f, 0.4f}}, 10);
  for (float v : t) EXPECT_FLOAT_EQ(v, 0.2f);
}

TEST(DepthCurveSampling, PixelVariantTruncatesAndKeepsItsRanges) {
  std::vector<int> two(11, -1);
  const POINT line[2] = {{0, 10}, {4, 0}};
  ASSERT_EQ(SampleDepthCurvePixels(line, 2, two.data(), 10), 1);
  // Entries 0 .. 4 with the entry number as x: 10, 7.5, 5, 2.5, 0.
  EXPECT_EQ(two, (std::vector<int>{10, 7, 5, 2, 0, -1, -1, -1, -1, -1, -1}));

  std::vector<int> three(101, -1);
  const POINT bend[3] = {{0, 100}, {50, 0}, {100, 100}};
  ASSERT_EQ(SampleDepthCurvePixels(bend, 3, three.data(), 100), 1);
  EXPECT_EQ(three[0], 100);
  EXPECT_EQ(three[50], 50);  // A/8 + 3B/4 + C/8 of the one span
  for (int k = 0; k < 100; ++k) ASSERT_NE(three[size_t(k)], -1) << k;
  EXPECT_EQ(three[100], -1);  // entries 0 .. n - 1 only
}

TEST(DepthCurveSampling, SplineWritesEveryEntryFromFirstToLastPoint) {
  const std::vector<std::vector<PK3DCurvePoint>> curves = {
      {{0, 0.5f}, {0.02f, 0.04f}, {1, 0.025f}},
      {{0, 0.1f}, {0.13f, 0.9f}, {0.4f, 0.3f}, {0.41f, 0.7f}, {0.77f, 0.2f}, {1, 1}},
      {{0.2f, 0.3f}, {0.3f, 0.3f}, {0.3f, 0.8f}, {0.9f, 0.6f}},
  };
  for (size_t c = 0; c < curves.size(); ++c)
    for (int n : {1000, 37, 3}) {
      const std::vector<float> t = Sample(curves[c], n);
      for (int k = 0; k <= n; ++k) ASSERT_NE(t[size_t(k)], -9.0f) << "curve " << c << " n " << n << " entry " << k;
      EXPECT_NEAR(t[size_t(n)], curves[c].back().y, 1e-4) << "curve " << c << " n " << n;
    }
}
