/*
 * Tests cutting curve pieces at their turning points so that each part runs one way in x and in y.
 * Build cuts in two passes, first where y turns and then where x turns; Pieces(0) holds the first
 * result and Pieces() the final one. Pressure entries are divided along with the pieces, and
 * AddToDataBase then stores the parts as one stroke. Initialize has to come before Build.
 */
#include "PKVectorSimpleCurve.h"

#include <gtest/gtest.h>

#include "PKVectorDataBase.h"
#include "VectorTestSupport.h"

using namespace PKTOOL;

namespace {

// Whether the piece runs one way along both axes (control within the ends' range).
bool Monotone(const _VCURVE& c) {
  // Equality counts as within, because a part cut at a turning point has its control level with
  // the cut: the first half of the arch 0, 100, 0 has y values 0, 50, 50.
  auto within = [](int a, int m, int b) { return (a <= m && m <= b) || (b <= m && m <= a); };
  return within(c.startX, c.ctrlX, c.endX) && within(c.startY, c.ctrlY, c.endY);
}

}  // namespace

TEST(PKVectorSimpleCurve, PiecesAreCutAtTheirTurningPoints) {
  // In the third piece y turns at 100 / 150 = 2/3 and x at 1/2. The x turn falls in the first
  // part, so two pieces become three.
  struct Case { _VCURVE piece; int row0, row1; };
  Case cases[] = {
      {{0, 0, 50, 0, 100, 0, 100, 0, 0, 0}, 1, 1},       // straight: never cut
      {{0, 0, 50, 100, 100, 0, 120, 0, 0, 0}, 2, 2},     // y turns at t = 0.5 only
      {{0, 0, 100, 100, 0, 50, 150, 0, 0, 0}, 2, 3},     // y at 2/3, then x in the first part
  };
  for (const Case& c : cases) {
    PKVectorSimpleCurve s;
    s.Initialize();
    EXPECT_EQ(s.Build(&c.piece, 1, nullptr), c.row1);
    EXPECT_EQ(int(s.Pieces(0).size()), c.row0);
    for (const _VCURVE& p : s.Pieces()) EXPECT_TRUE(Monotone(p)) << p.startX << "," << p.startY;
    // The parts join up and keep the piece's ends.
    EXPECT_EQ(s.Pieces().front().startX, c.piece.startX);
    EXPECT_EQ(s.Pieces().back().endY, c.piece.endY);
    for (size_t i = 1; i < s.Pieces().size(); ++i) EXPECT_EQ(s.Pieces()[i].startX, s.Pieces()[i - 1].endX);
  }
  // Without Initialize, Build yields no pieces even for a valid curve.
  PKVectorSimpleCurve idle;
  EXPECT_EQ(idle.Build(&cases[1].piece, 1, nullptr), 0);
}

TEST(PKVectorSimpleCurve, PressureEntriesFollowTheParts) {
  _VCURVE arch{0, 0, 50, 100, 100, 0, 0, 0, 2, 0};
  float h = float(pkQuadPolylineLength(KxPoint(0, 0), KxPoint(50, 100), KxPoint(100, 0), 64));
  // The length is set to the same value as the last entry's position, so the entries cover the
  // whole arch.
  arch.length = h;
  _VVPRESSURE e[2] = {{0.2f, 1, 0, 0}, {1.0f, 1, 0, h}};
  PKVectorSimpleCurve s;
  s.Initialize();
  ASSERT_EQ(s.Build(&arch, 1, e), 2);
  const _VCURVE& a = s.Pieces()[0];
  const _VCURVE& b = s.Pieces()[1];
  ASSERT_EQ(a.pressureCount, 2);
  ASSERT_EQ(b.pressureCount, 2);
  // Both parts index into this one shared array through pressureStart, and positions restart at 0
  // in each part.
  const auto& p = s.Pressures();
  // The cut at half the length carries the interpolated pressure 0.6 on both sides.
  EXPECT_NEAR(p[a.pressureStart + 1].pressure, 0.6f, 0.01f);
  EXPECT_FLOAT_EQ(p[a.pressureStart + 1].position, a.length);
  EXPECT_EQ(p[b.pressureStart].position, 0.0f);
  EXPECT_FLOAT_EQ(p[b.pressureStart + 1].position, b.length);

  PKVectorDataBase db;
  db.Initialize();
  db.Search().Initialize(KxRect(0, 0, 4800, 4800));
  vectortest::AddPolyline(db, {{0, 0}, {10, 0}});
  int stroke = s.AddToDataBase(&db, vectortest::Header());
  ASSERT_NE(stroke, 0);
  EXPECT_EQ(db.Store().CountStrokes(), 1);  // emptied first
  EXPECT_EQ(db.Store().CountPoints(stroke), 2);
  PKVectorSimpleCurve none;
  none.Initialize();
  // An empty build adds no stroke and returns 0, yet AddToDataBase still empties the database.
  none.Build(nullptr, 0, nullptr);
  EXPECT_EQ(none.AddToDataBase(&db, vectortest::Header()), 0);
  EXPECT_EQ(db.Store().CountStrokes(), 0);
}

TEST(PKVectorSimpleCurve, SplitPressuresHitsAndInterpolates) {
  _VVPRESSURE e[3] = {{0.0f, 1, 0, 0}, {0.5f, 1, 0, 50}, {1.0f, 1, 0, 100}};
  std::vector<_VVPRESSURE> a, b;
  // The entry at the cut is used for both sides, ending the first list at 50 and starting the
  // second at 0, so no extra entry is made.
  pkSplitPressures(e, 3, 100, 50, 50, a, b);  // exact hit at 50
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(a[1].pressure, 0.5f);
  EXPECT_EQ(b[1].position, 50.0f);
  // The cut falls between entries, so one of pressure 0.25 is made for both sides. The sizes also
  // show that the output lists are replaced, not appended to.
  pkSplitPressures(e, 3, 100, 25, 75, a, b);  // interpolated at 25
  ASSERT_EQ(a.size(), 2u);
  EXPECT_FLOAT_EQ(a[1].pressure, 0.25f);
  EXPECT_FLOAT_EQ(a[1].position, 25.0f);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_FLOAT_EQ(b[1].position, 25.0f);  // 75 x (50 - 25) / 75
  EXPECT_FLOAT_EQ(b[2].position, 75.0f);
}
