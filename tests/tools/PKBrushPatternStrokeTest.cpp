// Pattern strokes: where stamps are laid along segments (the first pixel of a
// stroke, the interval across segments, the direction-driven start), the value
// functions of each control kind, and a stroke that stops after a failure.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cmath>

#include <memory>
#include <numbers>

#include "BrushTestImages.h"
#include "KxAbort.h"
#include "PKBrushPattern.h"
#include "PKBrushPatternStroke.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageView.h"

using namespace PKTOOL;
using namespace brushtest;

namespace {

int WINAPI AbortAlways() { return 1; }

class PatternStrokeTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsurePool();
    *doc.GetPageInfo() = PKPageInfo(600.0, 200, 120);
    layer.reset(doc.AddLayer(200, 120, 8, 600.0, nullptr, kLayerRaster, -1));
    ASSERT_TRUE(layer && layer->GetImage());
  }
  // A pattern of width x height pixels of value 255 in rows [inkTop, inkBottom).
  void SetPattern(int width, int height, int inkTop = 0, int inkBottom = -1) {
    auto image = MakeImage(8, width, height);
    FillRect(image.get(), 0, inkTop, width, inkBottom < 0 ? height : inkBottom, 255);
    pattern.SetImage(image.release());
    settings.patterns = &pattern;
    settings.patternCount = 1;
  }
  int Segment(KxPoint a, KxPoint b, float p0 = 1, float p1 = 1, float angle0 = 0, float angle1 = 0,
              uint32_t color = 0xFF000000u, int flags = kStampAddInk) {
    const KxPoint points[2] = {a, b};
    const float pressures[2] = {p0, p1}, tilts[2] = {0, 0}, angles[2] = {angle0, angle1}, unused[2] = {1, 1};
    KxRect out;
    return stroke.DrawSegment(out, points, pressures, tilts, angles, unused, color, flags);
  }
  uint32_t At(int x, int y) { return Get(layer->GetImage(), x, y); }

  PKPageDocument doc;
  std::unique_ptr<PKLayer> layer;
  PKPageView view;  // no page bound: page and layer pixels coincide
  PKBrushPattern pattern;
  PKBrushPatternStrokeSettings settings;
  PKBrushPatternStroke stroke;
};

TEST_F(PatternStrokeTest, FirstSegmentStampsOnceThenTheIntervalRunsAcrossSegments) {
  SetPattern(1, 1);
  settings.intervalOn = 1;
  settings.interval = 10;
  stroke.Begin(&view, layer.get(), nullptr, settings);
  EXPECT_EQ(Segment({10, 10}, {50, 10}), 1);
  EXPECT_EQ(InkOf(layer->GetImage()).count, 1);
  EXPECT_EQ(At(10, 10), 255u);
  EXPECT_DOUBLE_EQ(stroke.GetStrokeLength(), 40.0);
  // Stamps every 10 pixels of stroke length; the segment's end pixel is the
  // next segment's first.
  EXPECT_EQ(Segment({50, 10}, {90, 10}), 1);
  const Ink ink = InkOf(layer->GetImage());
  EXPECT_EQ(ink.count, 5);
  for (int x : {10, 50, 60, 70, 80}) EXPECT_EQ(At(x, 10), 255u) << x;
  EXPECT_EQ(At(90, 10), 0u);
}

TEST_F(PatternStrokeTest, DirectionDrivenAngleStartsWithoutAStampAtThePenDown) {
  SetPattern(1, 1);
  settings.intervalOn = 1;
  settings.interval = 10;
  settings.angleControl = kPatternControlDirection;
  stroke.Begin(&view, layer.get(), nullptr, settings);
  EXPECT_EQ(Segment({10, 10}, {50, 10}), 1);
  EXPECT_EQ(At(10, 10), 0u);
  for (int x : {20, 30, 40}) EXPECT_EQ(At(x, 10), 255u) << x;
  EXPECT_EQ(InkOf(layer->GetImage()).count, 3);
}

TEST_F(PatternStrokeTest, AClickIsOneStampAndLaterZeroLengthSegmentsDrawNothing) {
  SetPattern(3, 3);
  stroke.Begin(&view, layer.get(), nullptr, settings);
  EXPECT_EQ(Segment({20, 20}, {20, 20}), 1);
  EXPECT_EQ(InkOf(layer->GetImage()).count, 9);
  EXPECT_EQ(At(20, 20), 255u);
  EXPECT_EQ(Segment({20, 20}, {20, 20}), 0);
  EXPECT_EQ(InkOf(layer->GetImage()).count, 9);
}

TEST_F(PatternStrokeTest, IntervalOffStampsEveryWalkedPixel) {
  SetPattern(1, 1);
  stroke.Begin(&view, layer.get(), nullptr, settings);
  Segment({5, 5}, {6, 5});
  EXPECT_EQ(Segment({10, 20}, {30, 20}), 1);
  // 20 steps along x, the end pixel left for the next segment.
  EXPECT_EQ(InkOf(layer->GetImage()).count, 1 + 20);
  EXPECT_EQ(At(10, 20), 255u);
  EXPECT_EQ(At(29, 20), 255u);
  EXPECT_EQ(At(30, 20), 0u);
}

TEST_F(PatternStrokeTest, WithoutScatterOnePlaceTakesOneStampWhateverTheCount) {
  SetPattern(1, 1);
  settings.opacity = 50;
  settings.stampCount = 5;
  settings.stampCountMinimum = 5;
  stroke.Begin(&view, layer.get(), nullptr, settings);
  Segment({10, 10}, {20, 10});
  // One add-ink stamp of opacity 50 adds (255 x 51 + 1) >> 8 = 50.
  EXPECT_EQ(At(10, 10), 50u);
  settings.scatterOn = 1;
  settings.scatterSize = 0;
  stroke.Begin(&view, layer.get(), nullptr, settings);
  Segment({40, 10}, {50, 10});
  EXPECT_EQ(At(40, 10), 250u);
}

// Scatter moves a stamp by two about-normal offsets within half the scatter
// size (a sum of twelve uniform values: spread a sixth of the half), turned
// by a random angle; by pressure the size scales with it; off, nothing moves.
TEST_F(PatternStrokeTest, ScatterSpreadsAroundThePlaceWithinHalfItsSize) {
  std::srand(7);
  auto spread = [&](double pressure, double* sd, double* farthest, double* meanX) {
    const int n = 4000;
    double sx = 0, sxx = 0, far = 0;
    for (int i = 0; i < n; ++i) {
      const KxPoint q = stroke.ScatterPosition(KxPoint(100, 200), pressure);
      const double dx = q.x - 100, dy = q.y - 200;
      sx += dx;
      sxx += dx * dx;
      far = std::max(far, std::hypot(dx, dy));
    }
    *meanX = sx / n;
    *sd = std::sqrt(sxx / n - *meanX * *meanX);
    *farthest = far;
  };
  settings.scatterOn = 1;
  settings.scatterSize = 60;
  stroke.Begin(&view, layer.get(), nullptr, settings);
  double sd = 0, far = 0, mean = 0;
  spread(0.3, &sd, &far, &mean);
  EXPECT_NEAR(mean, 0, 0.5);
  EXPECT_NEAR(sd, 30.0 / 6, 1.0);
  EXPECT_LE(far, 30 * std::sqrt(2.0) + 1);
  EXPECT_GT(far, 10);
  settings.scatterSizeControl = kPatternControlPressure;
  stroke.Begin(&view, layer.get(), nullptr, settings);
  spread(0.5, &sd, &far, &mean);
  EXPECT_NEAR(sd, 15.0 / 6, 0.6);
  EXPECT_LE(far, 15 * std::sqrt(2.0) + 1);
  settings.scatterOn = 0;
  stroke.Begin(&view, layer.get(), nullptr, settings);
  EXPECT_EQ(stroke.ScatterPosition(KxPoint(100, 200), 1.0), KxPoint(100, 200));
}

TEST_F(PatternStrokeTest, RemoveModeIgnoresTheColoursAlpha) {
  SetPattern(1, 1);
  settings.opacity = 100;
  FillRect(layer->GetImage(), 0, 0, 60, 20, 200);
  stroke.Begin(&view, layer.get(), nullptr, settings);
  Segment({10, 10}, {20, 10}, 1, 1, 0, 0, 0x00000000u, kStampRemoveInk);
  EXPECT_EQ(At(10, 10), 100u);
  // Adding with a transparent colour scales the opacity to 0: (255 + 1) >> 8 = 1.
  stroke.Begin(&view, layer.get(), nullptr, settings);
  Segment({40, 10}, {50, 10}, 1, 1, 0, 0, 0x00000000u, kStampAddInk);
  EXPECT_EQ(At(40, 10), 201u);
}

TEST_F(PatternStrokeTest, AnglesInterpolateTheShorterWayRound) {
  // A 1 x 9 bar inked in its top four rows shows which way it points.
  SetPattern(1, 9, 0, 4);
  settings.angleRange = static_cast<float>(2 * std::numbers::pi);
  stroke.Begin(&view, layer.get(), nullptr, settings);
  Segment({0, 50}, {1, 50});
  const float deg = static_cast<float>(std::numbers::pi / 180);
  // 350 to 10 degrees passes 0 halfway: the bar still points up there.
  Segment({10, 50}, {30, 50}, 1, 1, 350 * deg, 10 * deg);
  EXPECT_EQ(At(20, 47), 255u);
  EXPECT_EQ(At(20, 53), 0u);
}

TEST_F(PatternStrokeTest, ValueFunctionsByControlKind) {
  settings.interval = 20;
  settings.intervalMinimum = 2;
  settings.intervalOn = 1;
  settings.intervalControl = kPatternControlSpeed;
  settings.sizeControl = kPatternControlSpeed;
  stroke.Begin(&view, layer.get(), nullptr, settings);
  // Speed-driven size: 1 below 1/20 inch, then 1 / (20 x speed).
  EXPECT_DOUBLE_EQ(stroke.GetSizeFactor(kPatternControlSpeed, 1, 1, 0.04), 1.0);
  EXPECT_DOUBLE_EQ(stroke.GetSizeFactor(kPatternControlSpeed, 1, 1, 0.1), 0.5);
  EXPECT_DOUBLE_EQ(stroke.GetSizeFactor(kPatternControlPressure, 0.3, 0.7, 1), 0.3);
  EXPECT_DOUBLE_EQ(stroke.GetSizeFactor(kPatternControlTilt, 0.3, 0.7, 1), 0.7);
  EXPECT_DOUBLE_EQ(stroke.GetSizeFactor(0, 0.3, 0.7, 1), 1.0);
  // Speed-driven interval grows from the minimum by (interval - minimum) x 10 x speed.
  EXPECT_EQ(stroke.GetInterval(0), 2);
  EXPECT_EQ(stroke.GetInterval(0.05), 11);
  EXPECT_EQ(stroke.GetInterval(0.5), 20);
  // Stamp counts: 1 without scatter; by pressure, never below 1.
  EXPECT_EQ(stroke.GetStampCount(1), 1);
  settings.scatterOn = 1;
  settings.stampCount = 8;
  settings.stampCountControl = kPatternControlPressure;
  stroke.Begin(&view, layer.get(), nullptr, settings);
  EXPECT_EQ(stroke.GetStampCount(0.5), 4);
  EXPECT_EQ(stroke.GetStampCount(0.01), 1);
  // Angle limits: within the range it stays, beyond it is held at the range;
  // steps cut toward zero; the base angle is added last.
  settings.angleRange = 0.5f;
  settings.angleStep = 0.2f;
  settings.baseAngle = 1.0f;
  stroke.Begin(&view, layer.get(), nullptr, settings);
  EXPECT_NEAR(stroke.GetAngle(0.45), 1.4, 1e-6);
  EXPECT_NEAR(stroke.GetAngle(2.0), 1.4, 1e-6);  // held at 0.5, stepped to 0.4
  // Past a half turn but within the range the angle keeps its value in 0..2 pi.
  EXPECT_NEAR(stroke.GetAngle(2 * std::numbers::pi - 0.3), 5.8 + 1.0, 1e-6);
  EXPECT_NEAR(stroke.GetAngle(2 * std::numbers::pi - 1.0), 1.0 - 0.4, 1e-6);
  // Random kinds stay within their ends.
  settings.angleControl = kPatternControlRandom;
  settings.roundnessControl = kPatternControlRandom;
  settings.roundness = 1.0f;
  settings.roundnessMinimum = 0.25f;
  stroke.Begin(&view, layer.get(), nullptr, settings);
  for (int i = 0; i < 200; ++i) {
    const double a = stroke.GetAngle(0) - 1.0;
    EXPECT_GE(a, -0.5 - 1e-6);
    EXPECT_LE(a, 0.5 + 1e-6);
    const double r = stroke.GetRoundness(1, 1);
    EXPECT_GE(r, 0.25);
    EXPECT_LE(r, 1.0);
  }
}

TEST_F(PatternStrokeTest, FailedSegmentStopsTheRestOfTheStroke) {
  SetPattern(1, 1);
  stroke.Begin(&view, layer.get(), nullptr, settings);
  KxAbort::SetCallback(&AbortAlways);
  EXPECT_EQ(Segment({10, 10}, {20, 10}), 0);
  KxAbort::SetCallback(nullptr);
  EXPECT_TRUE(stroke.IsStopped());
  EXPECT_EQ(Segment({20, 10}, {40, 10}), 0);
  EXPECT_EQ(InkOf(layer->GetImage()).count, 0);
  // A new stroke draws again.
  stroke.Begin(&view, layer.get(), nullptr, settings);
  EXPECT_EQ(Segment({20, 10}, {40, 10}), 1);
}

TEST_F(PatternStrokeTest, MissingFirstPatternImageDrawsNothingAndKeepsTheLength) {
  settings.patterns = &pattern;
  settings.patternCount = 1;
  stroke.Begin(&view, layer.get(), nullptr, settings);
  EXPECT_EQ(Segment({10, 10}, {50, 10}), 0);
  EXPECT_DOUBLE_EQ(stroke.GetStrokeLength(), 0.0);
}

}  // namespace
