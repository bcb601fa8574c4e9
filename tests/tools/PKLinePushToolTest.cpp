// The line push tool on a vector page: a press on a line grabs it, the drag
// bends it (or moves it whole) and the release replaces it as one undo step;
// long pieces are split first so that the bend follows the pointer.
#include <gtest/gtest.h>

#include <vector>

#include "PKLinePushTool.h"
#include "PKUndoManager.h"
#include "PKVectorDataBase.h"
#include "PKVectorPushParam.h"
#include "VectorPageFixture.h"

namespace tooltest {
namespace {

class LinePushToolTest : public VectorPageTest {
protected:
  pwtest::TestPageWindow& OpenLine() {
    pwtest::TestPageWindow& w = OpenPage(true);
    tool.kind = 22;
    record.Reset();
    tool.SetParam(&record);
    host.tool = &tool;
    toolHost.selected = &tool;
    // One straight piece along page y 300 from x 100 to 500 (8 vector units a pixel).
    _VCURVE c{800, 2400, 2400, 2400, 4000, 2400, 0, 0, 1, 0};
    _VVPRESSURE p{1.0f, 1.0f, 0.0f, 0.0f};
    _VSTROKEHEADER h{};
    h.drawFlags = 1;
    h.color = 0xFF000000u;
    h.pen.tipRatio = 1.0f;
    h.pen.tipSize = 20.0f;
    EXPECT_NE(VectorOf(w)->DataBase().AddStroke(&c, 1, &p, 1, h), 0);
    return w;
  }
  void Push(pwtest::TestPageWindow& w, KxPoint from, KxPoint to) {
    const KxPoint a = w.view.PageToWindowPoint(from.x, from.y), b = w.view.PageToWindowPoint(to.x, to.y);
    w.view.OnLButtonDown(a.x, a.y, 0);
    // The tool takes its drags at the cursor, not from the pen's packets.
    for (KxPoint q : {KxPoint((a.x + b.x) / 2, (a.y + b.y) / 2), b}) {
      host.cursor = POINT{q.x, q.y};
      PKPenPacket packet{};
      packet.x = q.x, packet.y = q.y, packet.pressure = 1.0, packet.device = 2;
      w.view.OnPenPackets(&packet, 1);
    }
    w.view.OnLButtonUp(b.x, b.y);
  }
  // The line's points: its start, then control and end of each piece.
  static std::vector<KxPoint> Points(pwtest::TestPageWindow& w) {
    const PKVectorPacket& st = StoreOf(w);
    std::vector<KxPoint> out;
    const int s = st.GetFirstStroke();
    if (!s) return out;
    out.push_back(KxPoint(st.StrokeAt(s).startX, st.StrokeAt(s).startY));
    for (int p = st.StrokeAt(s).firstPoint; p; p = st.NextPoint(p)) {
      out.push_back(KxPoint(st.PointAt(p).ctrlX, st.PointAt(p).ctrlY));
      out.push_back(KxPoint(st.PointAt(p).endX, st.PointAt(p).endY));
    }
    return out;
  }
  PKUndoManager* Undo(pwtest::TestPageWindow& w) { return w.view.GetDocument()->GetUndoManager(); }

  PKVectorPushParam record;
  PKLinePushTool tool;
};

// Both ends fixed: the middle follows the pointer down, the ends stay; both
// ends free within reach: they move too; the whole line: every point moves
// by the drag. The long piece is split; one undo step puts the line back.
TEST_F(LinePushToolTest, ThePushBendsOrMovesTheGrabbedLineAsOneStep) {
  struct Case {
    int mode;
    bool endsMove;
  } cases[] = {{0, false}, {2, true}, {3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    pwtest::TestPageWindow& w = OpenLine();
    record.pushMode = c.mode;
    record.pushPower = 20;  // a reach of 10 inches: the whole line
    const std::vector<KxPoint> before = Points(w);
    Push(w, KxPoint(300, 300), KxPoint(300, 340));
    const std::vector<KxPoint> after = Points(w);
    ASSERT_GT(after.size(), 3u);  // split into several pieces
    EXPECT_EQ(StoreOf(w).CountStrokes(), 1);
    EXPECT_EQ(after.front() != before.front(), c.endsMove);
    EXPECT_EQ(after.back() != before.back(), c.endsMove);
    // The point nearest the press moved about 40 pixels down.
    int best = 0;
    for (size_t i = 0; i < after.size(); ++i)
      if (std::abs(after[i].x - 2400) < std::abs(after[best].x - 2400)) best = static_cast<int>(i);
    EXPECT_NEAR(after[best].y, 2400 + 320, 40);
    if (c.mode == 3) { EXPECT_EQ(after.front(), KxPoint(800, 2720)); }
    ASSERT_EQ(Undo(w)->GetUndoCount(), 1);
    EXPECT_FALSE(tool.IsItemOpen());
    EXPECT_EQ(tool.IsPushing(), 0);
    ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
    EXPECT_EQ(Points(w), before);
    windows.clear();
  }
}

// A waiting release is taken before the stroke's next tick, so the pointer's
// last move may come with the release alone: the line is pushed as far as a
// drag whose last step came at the release pushes it.
TEST_F(LinePushToolTest, TheReleasePointIsTheDragsLastStep) {
  for (int mode : {0, 3}) {
    SCOPED_TRACE(mode);
    pwtest::TestPageWindow& reference = OpenLine();
    record.pushMode = mode;
    record.pushPower = 20;
    Push(reference, KxPoint(300, 300), KxPoint(300, 340));
    const std::vector<KxPoint> pushed = Points(reference);
    windows.clear();

    pwtest::TestPageWindow& w = OpenLine();
    record.pushMode = mode;
    record.pushPower = 20;
    const KxPoint a = w.view.PageToWindowPoint(300, 300), step = w.view.PageToWindowPoint(300, 310),
                  up = w.view.PageToWindowPoint(300, 340);
    w.view.OnLButtonDown(a.x, a.y, 0);
    host.cursor = POINT{step.x, step.y};
    PKPenPacket packet{};
    packet.x = step.x, packet.y = step.y, packet.pressure = 1.0, packet.device = 2;
    w.view.OnPenPackets(&packet, 1);
    host.cursor = POINT{up.x, up.y};
    w.view.OnLButtonUp(up.x, up.y);
    EXPECT_EQ(Points(w), pushed);
    EXPECT_EQ(Undo(w)->GetUndoCount(), 1);
    windows.clear();
  }
}

// The view's stroke flag is set while grabbed lines follow the pointer and
// cleared by the release; a press that grabs nothing leaves it clear.
TEST_F(LinePushToolTest, TheStrokeFlagLastsWhileLinesArePushed) {
  pwtest::TestPageWindow& w = OpenLine();
  record.pushPower = 20;
  const KxPoint a = w.view.PageToWindowPoint(300, 300), b = w.view.PageToWindowPoint(300, 340);
  w.view.OnLButtonDown(a.x, a.y, 0);
  ASSERT_EQ(tool.IsPushing(), 1);
  EXPECT_EQ(w.view.toolStroke, 1);
  host.cursor = POINT{b.x, b.y};
  PKPenPacket packet{};
  packet.x = b.x, packet.y = b.y, packet.pressure = 1.0, packet.device = 2;
  w.view.OnPenPackets(&packet, 1);
  EXPECT_EQ(w.view.toolStroke, 1);
  w.view.OnLButtonUp(b.x, b.y);
  EXPECT_EQ(w.view.toolStroke, 0);
  Push(w, KxPoint(300, 900), KxPoint(300, 940));
  EXPECT_EQ(w.view.toolStroke, 0);
}

// A press away from every line grabs nothing: the drag changes nothing and
// no step is recorded.
TEST_F(LinePushToolTest, APressAwayFromTheLinesPushesNothing) {
  pwtest::TestPageWindow& w = OpenLine();
  const std::vector<KxPoint> before = Points(w);
  Push(w, KxPoint(300, 600), KxPoint(300, 640));
  EXPECT_EQ(Points(w), before);
  EXPECT_EQ(Undo(w)->GetUndoCount(), 0);
  EXPECT_EQ(tool.GrabLines(KxPoint(300, 300), 11), 1);
  EXPECT_EQ(tool.GrabLines(KxPoint(300, 305), 11), 1);
  EXPECT_EQ(tool.GrabLines(KxPoint(300, 320), 11), 0);
}

// With the magnet a pushed end that lands on another line's end joins it;
// undo puts both lines back as they were.
TEST_F(LinePushToolTest, WithTheMagnetAPushedEndJoinsANearLineAndUndoRestoresBoth) {
  pwtest::TestPageWindow& w = OpenLine();
  PKVectorDataBase& db = VectorOf(w)->DataBase();
  // A second line along page y 340 from x 500 to 900.
  _VCURVE c{4000, 2720, 5600, 2720, 7200, 2720, 0, 0, 1, 0};
  _VVPRESSURE p{1.0f, 1.0f, 0.0f, 0.0f};
  _VSTROKEHEADER h{};
  h.drawFlags = 1;
  h.color = 0xFF000000u;
  h.pen.tipRatio = 1.0f;
  h.pen.tipSize = 20.0f;
  ASSERT_NE(db.AddStroke(&c, 1, &p, 1, h), 0);
  auto lines = [&] {
    std::vector<std::vector<KxPoint>> out;
    const PKVectorPacket& st = db.Store();
    for (int s = st.GetFirstStroke(); s; s = st.NextStroke(s)) {
      std::vector<KxPoint> line{KxPoint(st.StrokeAt(s).startX, st.StrokeAt(s).startY)};
      for (int q = st.StrokeAt(s).firstPoint; q; q = st.NextPoint(q))
        line.push_back(KxPoint(st.PointAt(q).endX, st.PointAt(q).endY));
      out.push_back(line);
    }
    return out;
  };
  const auto before = lines();
  record.pushMode = 3;
  record.magnetOn = 1;
  record.magnetPower = 3;
  EXPECT_EQ(tool.MagnetStrength(), 20);
  Push(w, KxPoint(300, 300), KxPoint(300, 338));
  const auto after = lines();
  EXPECT_EQ(after.size(), 1u);  // joined into one line
  ASSERT_EQ(Undo(w)->GetUndoCount(), 1);
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  EXPECT_EQ(lines(), before);
}

}  // namespace
}  // namespace tooltest
