// Brush strokes through a recording canvas: which segments are drawn where and
// with which values, the held-back first segment, the click dot, tapers that
// settle into the current layer, the head following the stroke's direction and
// the pen turned over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "PKBrushStroke.h"
#include "RulerFakes.h"

using namespace PKTOOL;

namespace {

struct Call {
  PKBrushStrokeCanvas::Target target;
  KxPoint a, b;
  float v0, v1, angle0, angle1;
  uint32_t color;
  int32_t flags;
  KxRect rect;
};

// Records every call; a segment's rectangle is its points' box grown by 2.
struct RecordingCanvas : PKBrushStrokeCanvas {
  std::vector<Call> calls;
  std::vector<KxRect> cleared, reported, redrawn;
  int DrawSegment(Target target, const KxPoint points[2], const float values[2], const float angles[2],
                  const float[2], const PKBrushStamp&, uint32_t color, int32_t flags, KxRect& out) override {
    out = KxRect(std::min(points[0].x, points[1].x) - 2, std::min(points[0].y, points[1].y) - 2,
                 std::max(points[0].x, points[1].x) + 3, std::max(points[0].y, points[1].y) + 3);
    calls.push_back({target, points[0], points[1], values[0], values[1], angles[0], angles[1], color, flags, out});
    return 1;
  }
  int DrawCurve(Target target, const _VCURVE& c, const _VVPRESSURE* e, int count, const PKBrushStamp&, uint32_t color,
                int32_t flags, KxRect& out) override {
    out = KxRect(std::min(c.startX, c.endX) - 2, std::min(c.startY, c.endY) - 2, std::max(c.startX, c.endX) + 3,
                 std::max(c.startY, c.endY) + 3);
    const float v0 = count > 0 ? e[0].pressure : 1, v1 = count > 0 ? e[count - 1].pressure : 1;
    calls.push_back({target, KxPoint(c.startX, c.startY), KxPoint(c.endX, c.endY), v0, v1, 0, 0, color, flags, out});
    curves.push_back(calls.size() - 1);
    return 1;
  }
  std::vector<size_t> curves;  // calls that drew curves
  int ClearScratch(const KxRect& rect) override {
    cleared.push_back(rect);
    return 1;
  }
  void ReportChanged(const KxRect& rect) override { reported.push_back(rect); }
  void Redraw(const KxRect& rect) override { redrawn.push_back(rect); }
  std::vector<Call> On(Target t) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.target == t) out.push_back(c);
    return out;
  }
};

PKBrushStrokeSettings Pen() {
  PKBrushStrokeSettings s;
  s.color = 0xFF000000u;
  s.color2 = 0xFF000000u;
  s.flags = s.flags2 = 1;
  return s;
}

// Down at (0, 0), drags along x every 10 pixels up to `to`, up there.
void StraightStroke(PKBrushStroke& stroke, const PKBrushStrokeSettings& s, int to, float value = 1.0f) {
  stroke.Begin(s, KxPoint(0, 0), value, 0, 0);
  for (int x = 10; x <= to; x += 10) stroke.Drag(KxPoint(x, 0), value, value, 0, 0);
  stroke.End(KxPoint(to, 0), value, 0, 0);
}

TEST(BrushStroke, FirstDragPointOnlyStartsTheLineAndSegmentsJoinUp) {
  RecordingCanvas canvas;
  PKBrushStroke stroke(&canvas);
  stroke.Begin(Pen(), KxPoint(0, 0), 1, 0, 0);
  stroke.Drag(KxPoint(10, 0), 1, 1, 0, 0);
  EXPECT_TRUE(canvas.calls.empty());  // the first stamped point is held back
  stroke.Drag(KxPoint(20, 0), 1, 1, 0, 0);
  ASSERT_EQ(canvas.calls.size(), 1u);
  stroke.Drag(KxPoint(30, 0), 1, 1, 0, 0);
  stroke.Drag(KxPoint(30, 0), 1, 1, 0, 0);  // the same point again draws nothing
  EXPECT_EQ(canvas.calls.size(), 2u);
  stroke.End(KxPoint(40, 0), 1, 0, 0);
  EXPECT_FALSE(stroke.IsRunning());
  const auto drawn = canvas.On(PKBrushStrokeCanvas::kCurrentLayer);
  ASSERT_GE(drawn.size(), 4u);
  for (size_t i = 1; i < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i].a, drawn[i - 1].b) << i;
    EXPECT_GE(drawn[i].b.x, drawn[i].a.x) << i;
  }
  EXPECT_EQ(drawn.back().b.y, 0);
  EXPECT_LE(drawn.back().b.x, 40);
  // Every drawn rectangle went to the undo item and the screen.
  EXPECT_EQ(canvas.reported.size(), drawn.size());
  EXPECT_EQ(stroke.DirtyRect().left, drawn.front().rect.left);
  EXPECT_EQ(stroke.DirtyRect().right, drawn.back().rect.right);
}

TEST(BrushStroke, ClickLeavesOneDotAndAZeroLengthClosingSegment) {
  RecordingCanvas canvas;
  PKBrushStroke stroke(&canvas);
  stroke.Begin(Pen(), KxPoint(50, 60), 0.5f, 0, 0);
  stroke.End(KxPoint(50, 60), 0.5f, 0, 0);
  ASSERT_EQ(canvas.calls.size(), 2u);
  for (const Call& c : canvas.calls) {
    EXPECT_EQ(c.a, KxPoint(50, 60));
    EXPECT_EQ(c.b, KxPoint(50, 60));
    EXPECT_FLOAT_EQ(c.v0, 0.5f);
    EXPECT_FLOAT_EQ(c.v1, 0.5f);
  }
  EXPECT_EQ(stroke.SegmentCounter(), PKBrushStroke::kClosingSegment);
}

TEST(BrushStroke, ValuesFollowTheMovingAverage) {
  RecordingCanvas canvas;
  PKBrushStroke stroke(&canvas);
  stroke.Begin(Pen(), KxPoint(0, 0), 0.0f, 0, 0);
  for (int i = 1; i <= 10; ++i) stroke.Drag(KxPoint(10 * i, 0), 1, 1.0f, 0, 0);
  // The average of the six newest values: pen-down 0, then ones.
  const auto drawn = canvas.On(PKBrushStrokeCanvas::kCurrentLayer);
  ASSERT_GE(drawn.size(), 5u);
  EXPECT_NEAR(drawn[0].v0, 0.5f, 1e-6);   // (0 + 1) / 2
  EXPECT_NEAR(drawn[0].v1, 2.0f / 3, 1e-6);
  EXPECT_FLOAT_EQ(drawn.back().v1, 1.0f);
  // Positions lag behind the pen by the average too.
  EXPECT_EQ(drawn[0].a, KxPoint(5, 0));
}

TEST(BrushStroke, OutTaperDrawsProvisionallyThenSettlesEachPieceOnceFallingToZero) {
  RecordingCanvas canvas;
  PKBrushStroke stroke(&canvas);
  PKBrushStrokeSettings s = Pen();
  s.outTaper = 30;
  StraightStroke(stroke, s, 200);
  const auto scratch = canvas.On(PKBrushStrokeCanvas::kScratchLayer);
  const auto drawn = canvas.On(PKBrushStrokeCanvas::kCurrentLayer);
  ASSERT_FALSE(scratch.empty());
  // The settled pieces reach the current layer once each, as one unbroken chain
  // over the whole provisional path (pieces split where the taper starts).
  ASSERT_GE(drawn.size(), 2u);
  EXPECT_EQ(drawn.front().a, scratch.front().a);
  EXPECT_EQ(drawn.back().b, scratch.back().b);
  for (size_t i = 0; i + 1 < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i].b, drawn[i + 1].a) << i;
    EXPECT_LT(drawn[i].a.x, drawn[i + 1].a.x) << i;
  }
  // Full size before the last 30 pixels, falling to 0 at the end.
  EXPECT_FLOAT_EQ(drawn.front().v0, 1.0f);
  EXPECT_NEAR(drawn.back().v1, 0.0f, 1e-6);
  for (size_t i = 1; i < drawn.size(); ++i) EXPECT_LE(drawn[i].v1, drawn[i - 1].v1 + 1e-6) << i;
  // The scratch layer was emptied under the settled pieces.
  EXPECT_FALSE(canvas.cleared.empty());
}

TEST(BrushStroke, ShortStrokeWithBothTapersRisesAndFalls) {
  RecordingCanvas canvas;
  PKBrushStroke stroke(&canvas);
  PKBrushStrokeSettings s = Pen();
  s.inTaper = 100;
  s.outTaper = 100;
  StraightStroke(stroke, s, 60);
  const auto drawn = canvas.On(PKBrushStrokeCanvas::kCurrentLayer);
  ASSERT_GE(drawn.size(), 3u);
  EXPECT_NEAR(drawn.front().v0, 0.0f, 1e-6);
  EXPECT_NEAR(drawn.back().v1, 0.0f, 1e-6);
  float peak = 0;
  for (const Call& c : drawn) peak = std::max({peak, c.v0, c.v1});
  EXPECT_NEAR(peak, 1.0f, 1e-6);
  // Nothing was committed before the stroke ended: it was shorter than both tapers.
  EXPECT_EQ(canvas.reported.size(), 1u);
}

TEST(BrushStroke, HeadFollowingTheDirectionSkipsTheFirstSegmentAndTurnsGradually) {
  RecordingCanvas canvas;
  PKBrushStroke stroke(&canvas);
  PKBrushStrokeSettings s = Pen();
  s.headFollows = 1;
  stroke.Begin(s, KxPoint(0, 0), 1, 0, 0);
  const KxPoint p0(0, 0), p1(10, 0);
  const float v[2] = {1, 1}, a[2] = {0, 0}, t[2] = {1, 1};
  const KxPoint seg[2] = {p0, p1};
  stroke.DrawSegment(seg, v, a, t, PKBrushStroke::kFirst);
  EXPECT_TRUE(canvas.calls.empty());
  // Counter 1: the first drawn segment sets the angle outright. Moving along +x
  // with y up, minus a quarter turn: 3/2 pi.
  const float right = stroke.FollowDirection(p0, p1, 0.3f);
  EXPECT_NEAR(right, 1.5 * std::numbers::pi, 1e-6);
  stroke.DrawSegment(seg, v, a, t, PKBrushStroke::kMiddle);
  ASSERT_EQ(stroke.SegmentCounter(), 2);
  const double deg = std::numbers::pi / 180;
  // 4 degrees off: ignored.
  const KxPoint slight(100, -7);  // atan(7/100) = 4.0 degrees
  EXPECT_FLOAT_EQ(stroke.FollowDirection(p0, slight, right), right);
  // 30 degrees off over a 3-pixel segment: turns 3 degrees.
  const KxPoint turned(3 * std::cos(30 * deg) + 0.5, -(3 * std::sin(30 * deg)) - 0.5);
  const double step = std::remainder(stroke.FollowDirection(p0, turned, right) - right, 2 * std::numbers::pi);
  EXPECT_GT(step, 0.9 * deg);
  EXPECT_LE(step, 3.01 * deg);
  // Reversed: flips at once.
  EXPECT_NEAR(stroke.FollowDirection(p1, p0, right), 0.5 * std::numbers::pi, 1e-6);
}

TEST(BrushStroke, PenTurnedOverErasesTheRestOfTheStroke) {
  RecordingCanvas canvas;
  PKBrushStroke stroke(&canvas);
  PKBrushStrokeSettings s = Pen();
  s.outTaper = 40;
  stroke.Begin(s, KxPoint(0, 0), 1, 0, 0);
  stroke.InvertPen();
  for (int x = 10; x <= 80; x += 10) stroke.Drag(KxPoint(x, 0), 1, 1, 0, 0);
  stroke.End(KxPoint(80, 0), 1, 0, 0);
  ASSERT_FALSE(canvas.calls.empty());
  for (const Call& c : canvas.calls) {
    EXPECT_EQ(c.target, PKBrushStrokeCanvas::kCurrentLayer);  // no taper any more
    EXPECT_EQ(c.color, 0u);
    EXPECT_EQ(c.flags, 0);
  }
  EXPECT_TRUE(stroke.IsInverted());
}

TEST(BrushStroke, VanishingPointHoldsPointsUntilTheDirectionIsDecided) {
  RecordingCanvas canvas;
  PKBrushStroke stroke(&canvas);
  brushtest::FakeSource source;
  source.rulers = 0;
  brushtest::FakeRuler vanish(kRulerVanishV3, false, {});
  vanish.vanishDirection = KxPointD(100, 0);  // the ruler picks a horizontal line
  source.special[6] = {&vanish};
  source.active[6] = 1;
  stroke.Guide().SetSource(&source);
  stroke.Begin(Pen(), KxPoint(100, 100), 1, 0, 1000);
  EXPECT_EQ(stroke.Guide().mode, PKRulerGuide::kVanishPoint);
  // Within 32 pixels and 200 ms: only provisional lines in the scratch layer.
  stroke.Drag(KxPoint(105, 103), 1, 1, 0, 1050);
  stroke.Drag(KxPoint(110, 106), 1, 1, 0, 1100);
  EXPECT_TRUE(canvas.On(PKBrushStrokeCanvas::kCurrentLayer).empty());
  EXPECT_EQ(canvas.On(PKBrushStrokeCanvas::kScratchLayer).size(), 1u);
  // Time runs out: the provisional lines vanish and the held points are drawn
  // on the vanishing line through the first queued point (105, 103).
  stroke.Drag(KxPoint(115, 109), 1, 1, 0, 1301);
  EXPECT_EQ(canvas.cleared.size(), 2u);
  for (int x = 120; x <= 200; x += 10) stroke.Drag(KxPoint(x, 100 + (x - 100) / 2), 1, 1, 0, 1400);
  stroke.End(KxPoint(200, 150), 1, 0, 1500);
  const auto drawn = canvas.On(PKBrushStrokeCanvas::kCurrentLayer);
  ASSERT_GE(drawn.size(), 3u);
  for (const Call& c : drawn) {
    EXPECT_EQ(c.a.y, 103);
    EXPECT_EQ(c.b.y, 103);
  }
  EXPECT_EQ(drawn.back().b.x, 200);
}

TEST(BrushStroke, SnapLineStrokeContinuesFreelyOnceItLeavesTheLine) {
  RecordingCanvas canvas;
  PKBrushStroke stroke(&canvas);
  brushtest::FakeSource source;
  source.rulers = 0;
  source.guides = 1;
  source.lines = {{1.0, 1}};  // x = 600
  stroke.Guide().SetSource(&source);
  PKBrushStrokeSettings s = Pen();
  s.correction = 0.5f;  // a guided stroke draws uncorrected
  stroke.Begin(s, KxPoint(595, 0), 1, 0, 0);
  EXPECT_EQ(stroke.Settings().correction, 0.0f);
  for (int y = 10; y <= 50; y += 10) stroke.Drag(KxPoint(598 + y / 10, y), 1, 1, 0, 0);
  for (const Call& c : canvas.calls) EXPECT_EQ(c.b.x, 600) << c.b.y;
  stroke.Drag(KxPoint(640, 60), 1, 1, 0, 0);
  EXPECT_EQ(stroke.Guide().mode, PKRulerGuide::kNone);
  EXPECT_EQ(canvas.calls.back().b, KxPoint(640, 60));
}

TEST(BrushStroke, CorrectedStrokeDrawsSmoothedCurvesOnceAndClearsItsPreview) {
  RecordingCanvas canvas;
  PKBrushStroke stroke(&canvas);
  PKBrushStrokeSettings s = Pen();
  s.correction = 4 * 4 * 0.0725f;
  s.fitTolerance = 3 * s.correction + 1;
  stroke.Begin(s, KxPoint(0, 0), 1, 0, 0);
  for (int i = 1; i <= 60; ++i) stroke.Drag(KxPoint(10 * i, (i % 2) * 3 + (i > 30 ? 10 * (i - 30) : 0)), 1, 1, 0, 0);
  stroke.End(KxPoint(600, 300), 1, 0, 0);
  // Raw segments only ever went to the scratch layer as a preview; the
  // current layer received curves.
  std::vector<Call> finalCurves;
  for (size_t i : canvas.curves)
    if (canvas.calls[i].target == PKBrushStrokeCanvas::kCurrentLayer) finalCurves.push_back(canvas.calls[i]);
  ASSERT_GE(finalCurves.size(), 2u);
  for (const Call& c : canvas.calls)
    if (c.target == PKBrushStrokeCanvas::kCurrentLayer) {
      EXPECT_NE(std::find(canvas.curves.begin(), canvas.curves.end(), &c - canvas.calls.data()), canvas.curves.end());
    }
  // The curves (the newest of each batch is drawn with the next one) join up
  // into one chain from the start to the release, each used once.
  std::vector<bool> used(finalCurves.size(), false);
  KxPoint at = finalCurves.front().a;
  for (const Call& c : finalCurves)
    if (std::none_of(finalCurves.begin(), finalCurves.end(), [&](const Call& o) { return o.b == c.a; })) at = c.a;
  for (size_t step = 0; step < finalCurves.size(); ++step) {
    const auto next = std::find_if(finalCurves.begin(), finalCurves.end(),
                                   [&](const Call& c) { return c.a == at && !used[&c - finalCurves.data()]; });
    ASSERT_NE(next, finalCurves.end()) << "chain broken at " << at.x << "," << at.y;
    used[next - finalCurves.begin()] = true;
    at = next->b;
  }
  EXPECT_NEAR(at.x, 600, 4);
  EXPECT_NEAR(at.y, 300, 4);
  // Everything shown in the scratch layer was cleared again.
  KxRect previews(1, 1, 0, 0);
  for (const Call& c : canvas.calls)
    if (c.target == PKBrushStrokeCanvas::kScratchLayer) previews = previews.IsRectEmpty() ? c.rect : (previews | c.rect);
  KxRect cleared(1, 1, 0, 0);
  for (const KxRect& r : canvas.cleared) cleared = cleared.IsRectEmpty() ? r : (cleared | r);
  EXPECT_EQ(cleared | previews, cleared);
}

}  // namespace
