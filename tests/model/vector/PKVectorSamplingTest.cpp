/*
 * Checks how the pen samples of a stroke are cut into curve pieces with pressure entries. Sampler
 * wraps the class under test: BeginStroke opens the stroke, then Run feeds the samples, copies out
 * what each AddSample call yields and calls Finish. The tests look at the copies in pieces and
 * entries, which share one index. They cover where pieces are cut, how they join, which pressures
 * are kept and how tapers fade; the last test averages samples without a stroke.
 */
#include "PKVectorSampling.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace PKTOOL;

namespace {

// BeginStroke is left to the test, which picks the tapers, and must come before Run. The vectors
// are not emptied between runs, so a second stroke needs a new Sampler.
struct Sampler : PKVectorSampling {
  Sampler() { Initialize(); }
  std::vector<_VCURVE> pieces;
  std::vector<std::vector<_VVPRESSURE>> entries;
  // Feeds the samples (first kind 1, last kind 2) and gathers every piece.
  void Run(const std::vector<std::pair<int, int>>& pts, std::vector<float> pressures = {}) {
    for (size_t i = 0; i < pts.size(); ++i) {
      bool first = i == 0, last = i + 1 == pts.size();
      float p = pressures.empty() ? 1.0f : pressures[i];
      int n = AddSample(pts[i].first, pts[i].second, p, 0, 1, last ? kLastSampleNo : int(i), first ? 1 : last ? 2 : 0);
      for (int k = 0; k < n; ++k) {
        // The n new pieces lie at the front of Curves(), and pressureStart indexes Pressures() as
        // it stands after this call, so both are copied before the next sample goes in.
        const _VCURVE& c = Curves()[k];
        pieces.push_back(c);
        entries.emplace_back(Pressures().begin() + c.pressureStart,
                             Pressures().begin() + c.pressureStart + c.pressureCount);
      }
    }
    Finish();
  }
};

}  // namespace

TEST(PKVectorSampling, TwoSamplesGiveOneStraightPiece) {
  Sampler s;
  ASSERT_TRUE(s.BeginStroke(20, 0, 0, 0.1f, 10));
  EXPECT_FALSE(s.BeginStroke(20, 0, 0, 0.1f, 10));  // already active
  s.Run({{0, 0}, {1000, 0}});
  ASSERT_EQ(s.pieces.size(), 1u);
  const _VCURVE& c = s.pieces[0];
  EXPECT_EQ(c.startX, 0);
  EXPECT_EQ(c.endX, 1000);
  EXPECT_EQ(c.ctrlX, 500);
  EXPECT_FLOAT_EQ(c.length, 1000);
  EXPECT_EQ(c.sampleNo, PKVectorSampling::kLastSampleNo);
  ASSERT_EQ(s.entries[0].size(), 2u);
  // Positions count in length along the piece, so the last entry sits at the piece's length.
  EXPECT_EQ(s.entries[0][1].position, 1000.0f);
  EXPECT_EQ(s.AddSample(5, 5, 1, 0, 1, 3, 0), 0);  // after Finish
}

TEST(PKVectorSampling, StraightStrokeIsCutOnlyAtWindowEndsAndPiecesConnect) {
  Sampler s;
  s.BeginStroke(20, 0, 0, 0.1f, 10);
  std::vector<std::pair<int, int>> pts;
  for (int i = 0; i < 450; ++i) pts.push_back({i * 10, 0});
  s.Run(pts);
  ASSERT_FALSE(s.pieces.empty());
  // 450 samples on one line may give four pieces at most, so a cut at each sample would fail here.
  EXPECT_LE(s.pieces.size(), 4u);
  EXPECT_EQ(s.pieces.front().startX, 0);
  EXPECT_EQ(s.pieces.back().endX, 4490);
  for (size_t i = 1; i < s.pieces.size(); ++i) {
    EXPECT_EQ(s.pieces[i].startX, s.pieces[i - 1].endX);
    EXPECT_EQ(s.pieces[i].startY, 0);
  }
  // Constant pressure: each piece's entries are its two ends.
  for (auto& e : s.entries) {
    ASSERT_GE(e.size(), 2u);
    for (auto& v : e) EXPECT_FLOAT_EQ(v.pressure, 1.0f);
  }
}

TEST(PKVectorSampling, SharpCornerEndsAPieceAtTheCorner) {
  Sampler s;
  s.BeginStroke(20, 0, 0, 0.1f, 10);
  std::vector<std::pair<int, int>> pts;
  for (int i = 0; i <= 50; ++i) pts.push_back({i * 20, 0});
  // Starts at 1 because the first loop already ends on the corner (1000, 0); starting at 0 would
  // feed that point twice.
  for (int i = 1; i <= 50; ++i) pts.push_back({1000, i * 20});
  s.Run(pts);
  bool cornerEnd = false;
  // The slack of 20 is one sample step, so the piece may end on the corner sample or on a direct
  // neighbour.
  for (auto& c : s.pieces) cornerEnd |= std::abs(c.endX - 1000) <= 20 && std::abs(c.endY) <= 20;
  EXPECT_TRUE(cornerEnd);
  EXPECT_EQ(s.pieces.back().endY, 1000);
}

TEST(PKVectorSampling, PressureChangesBecomeEntriesAndSmallWobbleDoesNot) {
  Sampler wobble;
  wobble.BeginStroke(20, 0, 0, 0.1f, 10);
  std::vector<std::pair<int, int>> pts;
  std::vector<float> pres;
  // Neighbours differ by 0.05, half of the 0.1f given to BeginStroke. Run reads pressures[i] for
  // each point, so both lists need the same length.
  for (int i = 0; i < 100; ++i) pts.push_back({i * 10, 0}), pres.push_back(i % 2 ? 0.55f : 0.5f);
  wobble.Run(pts, pres);
  size_t total = 0;
  for (auto& e : wobble.entries) total += e.size();
  EXPECT_EQ(total, 2 * wobble.pieces.size());

  Sampler ramp;
  ramp.BeginStroke(20, 0, 0, 0.1f, 10);
  pres.clear();
  for (int i = 0; i < 100; ++i) pres.push_back(0.01f * i);
  ramp.Run(pts, pres);
  total = 0;
  for (auto& e : ramp.entries) total += e.size();
  // The ramp climbs from 0 to 0.99 over the same points, so entries between the piece ends are
  // needed to follow it.
  EXPECT_GT(total, 8u);
  EXPECT_NEAR(ramp.entries.back().back().pressure, 0.99f, 1e-5);
}

TEST(PKVectorSampling, TaperFadesInAndOut) {
  Sampler in;
  in.BeginStroke(20, 100, 0, 0.01f, 10);
  std::vector<std::pair<int, int>> pts;
  for (int i = 0; i <= 6; ++i) pts.push_back({i * 10, 0});  // length 60
  // The fade-in of 100 is longer than the stroke of 60, yet the last entry must reach full
  // pressure, so the fade has to shrink to the stroke.
  in.Run(pts);
  ASSERT_FALSE(in.entries.empty());
  EXPECT_NEAR(in.entries.front().front().pressure, 0.0f, 1e-6);
  EXPECT_NEAR(in.entries.back().back().pressure, 1.0f, 1e-6);

  Sampler both;
  both.BeginStroke(20, 100, 100, 0.01f, 10);
  pts.clear();
  // The two fades ask for 200 on a stroke of 150, so each gets half. The peak must still reach 1
  // although the nearest samples lie at 70 and 80.
  for (int i = 0; i <= 15; ++i) pts.push_back({i * 10, 0});  // length 150, split at 75
  both.Run(pts);
  float peak = 0, end = 1;
  for (auto& e : both.entries)
    for (auto& v : e) peak = std::max(peak, v.pressure);
  end = both.entries.back().back().pressure;
  EXPECT_NEAR(peak, 1.0f, 1e-5);
  EXPECT_NEAR(end, 0.0f, 1e-6);
}

// The fade-in holds the first samples back and releases them with a later one; the stroke
// must still begin at its first sample and run through the samples, away from the origin too.
TEST(PKVectorSampling, TaperedStrokeBeginsAtItsFirstSample) {
  // The cases are no fade-in, one that fits, and one longer than the stroke, whose length is about
  // 660.
  for (const float taperIn : {0.0f, 100.0f, 1000.0f}) {
    SCOPED_TRACE(taperIn);
    Sampler s;
    s.BeginStroke(20, taperIn, 100, 0.01f, 10);
    std::vector<std::pair<int, int>> pts;
    for (int i = 0; i < 60; ++i) pts.push_back({5000 + i * 10, 3000 + i * 5});
    s.Run(pts);
    ASSERT_FALSE(s.pieces.empty());
    EXPECT_EQ(s.pieces.front().startX, 5000);
    EXPECT_EQ(s.pieces.front().startY, 3000);
    EXPECT_EQ(s.pieces.back().endX, 5590);
    EXPECT_EQ(s.pieces.back().endY, 3295);
    for (size_t i = 1; i < s.pieces.size(); ++i) {
      EXPECT_EQ(s.pieces[i].startX, s.pieces[i - 1].endX);
      EXPECT_EQ(s.pieces[i].startY, s.pieces[i - 1].endY);
    }
    for (const _VCURVE& c : s.pieces) {  // on the line y = 3000 + (x - 5000) / 2
      // A point left at (0, 0) would be caught: the line has y = 500 at x = 0. The slack of 1
      // allows for rounding to whole units.
      EXPECT_NEAR(c.endY, 3000 + (c.endX - 5000) / 2.0, 1.0);
      EXPECT_NEAR(c.ctrlY, 3000 + (c.ctrlX - 5000) / 2.0, 1.0);
    }
  }
}

TEST(PKVectorSampling, SmoothPositionAveragesTheNewestSamples) {
  Sampler s;
  int x = 0, y = 0;
  float p = 0;
  for (int v : {0, 1, 2, 3, 5}) s.SmoothPosition(v, 0, 0.5f, x, y, p, 4);
  EXPECT_EQ(x, 2);  // (1 + 2 + 3 + 5) / 4 truncated
  EXPECT_FLOAT_EQ(p, 0.5f);
  // With a count of 0 the newest sample comes back as it is, untouched by the five before it.
  s.SmoothPosition(7, 9, 1.0f, x, y, p, 0);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 9);
}
