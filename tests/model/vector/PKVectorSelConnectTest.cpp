#include "PKVectorSelConnect.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "PKVectorSelSmooth.h"
#include "VectorTestSupport.h"

using namespace PKTOOL;
using namespace vectortest;

namespace {

struct Style {
  float tipSize = 20.0f;
  uint32_t drawFlags = kVDrawWidthPressure;
  uint32_t color = 0xFF000000u;
};

// A stroke of straight pieces through the points, each piece with five
// pressure entries from its start to its end, as a drawn stroke stores them.
int AddLine(PKVectorDataBase& db, const std::vector<KxPoint>& pts, float pressure, const Style& style = {}) {
  std::vector<_VCURVE> pieces;
  std::vector<_VVPRESSURE> pres;
  for (size_t i = 1; i < pts.size(); ++i) {
    _VCURVE c{};
    c.startX = pts[i - 1].x, c.startY = pts[i - 1].y, c.endX = pts[i].x, c.endY = pts[i].y;
    c.ctrlX = (c.startX + c.endX) / 2, c.ctrlY = (c.startY + c.endY) / 2;
    c.pressureStart = int(pres.size());
    c.pressureCount = 5;
    float length = float(std::hypot(double(c.endX - c.startX), double(c.endY - c.startY)));
    for (int k = 0; k < 5; ++k) pres.push_back(_VVPRESSURE{pressure, 1.0f, 0.0f, length * float(k) / 4.0f});
    pieces.push_back(c);
  }
  _VSTROKEHEADER h = Header(style.tipSize, style.drawFlags);
  h.color = style.color;
  return db.AddStroke(pieces.data(), int(pieces.size()), pres.data(), int(pres.size()), h);
}

// Points from x0 to x1 (either direction) every 500 units at height y.
std::vector<KxPoint> Row(int x0, int x1, int y) {
  std::vector<KxPoint> pts;
  int step = x1 > x0 ? 500 : -500;
  for (int x = x0; x != x1; x += step) pts.push_back({x, y});
  pts.push_back({x1, y});
  return pts;
}

using Db = TestDb;

KxPoint StartOf(const PKVectorPacket& st, int s) { return {st.StrokeAt(s).startX, st.StrokeAt(s).startY}; }

KxPoint EndOf(const PKVectorPacket& st, int s) {
  int p = st.StrokeAt(s).firstPoint, last = p;
  for (; p != 0; p = st.NextPoint(p)) last = p;
  return {st.PointAt(last).endX, st.PointAt(last).endY};
}

std::vector<float> PressuresOf(const PKVectorPacket& st, int s) {
  std::vector<float> out;
  KxTArray<_VVPRESSURE> e;
  for (int p = st.StrokeAt(s).firstPoint; p != 0; p = st.NextPoint(p)) {
    int n = st.GetPressures(p, e);
    for (int k = 0; k < n; ++k) out.push_back(e[k].pressure);
  }
  return out;
}

struct Joined {
  int result = 0, made = 0;
  KxTArray<int> consumed;
  KxRect changed;
};

Joined Connect(PKVectorDataBase& db, int a, int distance = 50) {
  Joined j;
  PKVectorSelConnect op;
  j.result = op.ConnectStroke(db, db, distance, a, j.made, j.consumed, j.changed);
  return j;
}

}  // namespace

// A new stroke whose end runs along an older one becomes one stroke with it,
// whichever way the older one was drawn: it starts where the new one starts
// and goes on along the older one's part beyond the overlap.
TEST(PKVectorSelConnect, EndRunningAlongAnOlderStrokeJoinsIt) {
  struct Case {
    bool olderReversed;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    Db t;
    int older = c.olderReversed ? AddLine(t.db, Row(6000, 2000, 1010), 1.0f) : AddLine(t.db, Row(2000, 6000, 1010), 1.0f);
    int a = AddLine(t.db, Row(0, 3000, 1000), 1.0f);
    ASSERT_TRUE(older && a);
    Joined j = Connect(t.db, a);
    ASSERT_EQ(j.result, 1) << c.olderReversed;
    const PKVectorPacket& st = t.db.Store();
    EXPECT_EQ(st.CountStrokes(), 1);
    ASSERT_EQ(j.consumed.GetSize(), 1);
    EXPECT_EQ(j.consumed[0], older);
    EXPECT_EQ(StartOf(st, j.made), KxPoint(0, 1000));
    EXPECT_EQ(EndOf(st, j.made), KxPoint(6000, 1010));
    // The changed area covers both old strokes and the new one.
    EXPECT_LE(j.changed.left, 0);
    EXPECT_GE(j.changed.right, 6000);
  }
}

// A stroke that starts on an older one continues it: the older one's start
// becomes the head of the merged stroke.
TEST(PKVectorSelConnect, StartOnAnOlderStrokeContinuesIt) {
  Db t;
  AddLine(t.db, Row(0, 2000, 1010), 1.0f);
  int a = AddLine(t.db, Row(1500, 5000, 1000), 1.0f);
  Joined j = Connect(t.db, a);
  ASSERT_EQ(j.result, 1);
  EXPECT_EQ(t.db.Store().CountStrokes(), 1);
  EXPECT_EQ(StartOf(t.db.Store(), j.made), KxPoint(0, 1010));
  EXPECT_EQ(EndOf(t.db.Store(), j.made), KxPoint(5000, 1000));
}

// Only strokes of the same style within the distance connect; otherwise
// nothing changes.
TEST(PKVectorSelConnect, OtherStyleOrFarStrokesStayApart) {
  struct Case {
    const char* name;
    Style older;
    int y;
  } cases[] = {
      {"colour", {20.0f, kVDrawWidthPressure, 0xFF0000FFu}, 1010},
      {"opacity by pressure", {20.0f, kVDrawWidthPressure | kVDrawOpacityPressure, 0xFF000000u}, 1010},
      {"farther than the distance", {}, 1080},
  };
  for (const Case& c : cases) {
    Db t;
    AddLine(t.db, Row(2000, 6000, c.y), 1.0f, c.older);
    int a = AddLine(t.db, Row(0, 3000, 1000), 1.0f);
    Joined j = Connect(t.db, a);
    EXPECT_EQ(j.result, 0) << c.name;
    EXPECT_EQ(j.made, 0) << c.name;
    EXPECT_EQ(t.db.Store().CountStrokes(), 2) << c.name;
  }
}

// Widths 10 and 20 merge to 20 with the thinner part's pressures halved; a
// stroke whose width does not follow pressure counts as pressure 1.0, and
// the merged stroke's width follows pressure.
TEST(PKVectorSelConnect, WidthsAndConstantStrokesKeepTheirDrawnWidth) {
  struct Case {
    const char* name;
    Style a;
    float aPressure;
    float headPressure;
  } cases[] = {
      {"thinner new stroke", {10.0f, kVDrawWidthPressure, 0xFF000000u}, 1.0f, 0.5f},
      {"constant new stroke", {20.0f, 0, 0xFF000000u}, 0.3f, 1.0f},
  };
  for (const Case& c : cases) {
    Db t;
    AddLine(t.db, Row(4000, 8000, 1010), 0.8f);
    int a = AddLine(t.db, Row(0, 5000, 1000), c.aPressure, c.a);
    Joined j = Connect(t.db, a);
    ASSERT_EQ(j.result, 1) << c.name;
    const _VPACKET& s = t.db.Store().StrokeAt(j.made);
    EXPECT_EQ(s.pen.tipSize, 20.0f) << c.name;
    EXPECT_TRUE(s.drawFlags & kVDrawWidthPressure) << c.name;
    std::vector<float> p = PressuresOf(t.db.Store(), j.made);
    ASSERT_GE(p.size(), 10u) << c.name;
    // Far from the junctions the head keeps the new stroke's drawn width
    // and the tail the older one's.
    EXPECT_FLOAT_EQ(p[0], c.headPressure) << c.name;
    EXPECT_FLOAT_EQ(p[1], c.headPressure) << c.name;
    EXPECT_FLOAT_EQ(p.back(), 0.8f) << c.name;
  }
}

// Around the junctions the width changes smoothly: the pressures there are
// weighted means lying between the two strokes' own, and the new stroke's
// last entry keeps its value.
TEST(PKVectorSelConnect, JunctionsAreSmoothed) {
  Db t;
  AddLine(t.db, Row(2000, 6000, 1010), 0.2f);
  int a = AddLine(t.db, Row(0, 3000, 1000), 1.0f);
  Joined j = Connect(t.db, a, 300);
  ASSERT_EQ(j.result, 1);
  std::vector<float> p = PressuresOf(t.db.Store(), j.made);
  int between = 0;
  for (float v : p) {
    EXPECT_GE(v, 0.2f - 1e-5f);
    EXPECT_LE(v, 1.0f + 1e-5f);
    if (v > 0.21f && v < 0.99f) ++between;
  }
  EXPECT_GE(between, 2);
  EXPECT_FLOAT_EQ(p.front(), 1.0f);
  EXPECT_FLOAT_EQ(p.back(), 0.2f);
}

// Three strokes in a row: the connection repeats from the merged stroke
// until nothing more joins.
TEST(PKVectorSelConnect, ConnectionRepeatsFromTheMergedStroke) {
  Db t;
  int b1 = AddLine(t.db, Row(0, 3000, 1010), 1.0f);
  int b2 = AddLine(t.db, Row(7000, 10000, 1010), 1.0f);
  int a = AddLine(t.db, Row(2500, 7500, 1000), 1.0f);
  Joined j = Connect(t.db, a);
  ASSERT_EQ(j.result, 1);
  EXPECT_EQ(t.db.Store().CountStrokes(), 1);
  ASSERT_EQ(j.consumed.GetSize(), 2);
  EXPECT_TRUE((j.consumed[0] == b1 && j.consumed[1] == b2) || (j.consumed[0] == b2 && j.consumed[1] == b1));
  KxPoint s = StartOf(t.db.Store(), j.made), e = EndOf(t.db.Store(), j.made);
  EXPECT_EQ(std::min(s.x, e.x), 0);
  EXPECT_EQ(std::max(s.x, e.x), 10000);
}

// When the merged stroke cannot be stored, both strokes stay as they were.
TEST(PKVectorSelConnect, AFailedAdditionKeepsBothStrokes) {
  Db source;
  int marker = AddLine(source.db, Row(90000, 91000, 90000), 1.0f);
  source.db.Store().StrokeAt(marker).serial = INT_MAX - 1;
  Db t;
  int older = AddLine(t.db, Row(2000, 6000, 1010), 1.0f);
  int a = AddLine(t.db, Row(0, 3000, 1000), 1.0f);
  // Taking over a stroke with the last serial number leaves none for new strokes.
  ASSERT_NE(t.db.ImportStroke(source.db.Store(), marker, false), 0);
  Joined j = Connect(t.db, a);
  EXPECT_EQ(j.result, 0);
  EXPECT_EQ(j.made, 0);
  EXPECT_EQ(t.db.Store().CountStrokes(), 3);
  EXPECT_EQ(EndOf(t.db.Store(), older), KxPoint(6000, 1010));
  EXPECT_EQ(EndOf(t.db.Store(), a), KxPoint(3000, 1000));
}

// The smoother's join gap merges strokes whose ends run along each other;
// a gap of 0 leaves them apart.
TEST(PKVectorSelConnect, SmootherJoinsLineEnds) {
  for (int gap : {0, 50}) {
    Db t;
    AddLine(t.db, Row(2000, 6000, 1010), 1.0f);
    AddLine(t.db, Row(0, 3000, 1000), 1.0f);
    PKVectorSelSmooth op;
    op.SetDataBase(&t.db);
    std::vector<int> strokes;
    for (int s = t.db.Store().GetFirstStroke(); s != 0; s = t.db.Store().NextStroke(s)) strokes.push_back(s);
    KxRect changed;
    bool joined = op.JoinEnds(strokes, gap, changed);
    EXPECT_EQ(joined, gap > 0) << gap;
    EXPECT_EQ(strokes.size(), gap > 0 ? 1u : 2u) << gap;
    EXPECT_EQ(t.db.Store().CountStrokes(), gap > 0 ? 1 : 2) << gap;
    if (gap > 0) { EXPECT_EQ(strokes[0], t.db.Store().GetFirstStroke()); }
  }
}
