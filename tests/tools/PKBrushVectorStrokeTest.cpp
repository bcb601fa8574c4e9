#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "KxLength.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBrushParam.h"
#include "PKBrushVectorStroke.h"
#include "PKDoItemVectorLayer.h"
#include "PKEraserTool.h"
#include "PKPenTool.h"
#include "PKUndoManager.h"
#include "PenReplay.h"
#include "PkImage.h"
#include "VectorPageFixture.h"

namespace tooltest {
namespace {

class BrushVectorTest : public VectorPageTest {
protected:
  void UsePen(int removeVector = 0, int magnet = 0) {
    param = std::make_unique<PKBrushParam>(15);
    param->general.brushSize = KxLength(1.0, KxLength::kUnitMillimeter);
    param->removeVector = removeVector;
    param->general.magnetOn = magnet;
    param->general.magnetPower = 1;
    param->general.correctionLevel = 0;
    pen.kind = 15;
    pen.SetParam(param.get());
    host.tool = &pen;
    toolHost.selected = &pen;
    toolHost.undoTime = 0;
  }
  // The eraser with its line-erase choice.
  void UseEraser(int eraseSetting) {
    eraserParam = std::make_unique<PKBrushParam>(18);
    eraserParam->general.brushSize = KxLength(2.0, KxLength::kUnitMillimeter);
    eraserParam->vectorEraseLine = eraseSetting;
    eraser.kind = 18;
    eraser.SetParam(eraserParam.get());
    host.tool = &eraser;
    toolHost.selected = &eraser;
    toolHost.undoTime = 0;
  }
  // A straight pen stroke between page points, a packet every 20 pixels.
  void Line(pwtest::TestPageWindow& w, KxPoint a, KxPoint b, uint8_t penEnd = kGeneralStylusUnknown) {
    std::vector<POINT> points;
    for (int i = 0; i <= 20; ++i)
      points.push_back(POINT{a.x + (b.x - a.x) * i / 20, a.y + (b.y - a.y) * i / 20});
    Stroke(w, points, penEnd);
  }
  PKPenTool pen;
  std::unique_ptr<PKBrushParam> param;
  PKEraserTool eraser;
  std::unique_ptr<PKBrushParam> eraserParam;
};

}  // namespace

// A pen stroke on a vector layer becomes one vector stroke of the layer from
// its first to its last point; it is undone and redone as one step and
// travels in the layer file.
TEST_F(BrushVectorTest, PenStrokeBecomesAVectorStroke) {
  UsePen();
  pwtest::TestPageWindow& w = OpenPage(true);
  Line(w, KxPoint(100, 300), KxPoint(900, 300));
  const PKVectorPacket& st = StoreOf(w);
  ASSERT_EQ(st.CountStrokes(), 1);
  const int s = st.GetFirstStroke();
  // 600 dpi: 8 vector units a page pixel; the brush's first and last
  // samples may fall short of the ends by a few pixels.
  EXPECT_NEAR(st.StrokeAt(s).startX, 800, 200);
  EXPECT_NEAR(EndOf(st, s).x, 7200, 200);
  EXPECT_NEAR(EndOf(st, s).y, 2400, 16);
  EXPECT_GT(CountInk(w.view.GetCurrentLayer()->GetImage(), KxRect(490, 290, 510, 310)), 0);

  PKUndoManager* undo = w.view.GetDocument()->GetUndoManager();
  ASSERT_EQ(undo->GetUndoCount(), 1);
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  EXPECT_EQ(st.CountStrokes(), 0);
  ASSERT_EQ(w.view.GetDocument()->Redo(), 1);
  EXPECT_EQ(st.CountStrokes(), 1);
  std::unique_ptr<PKLayer> back = Reopened(w);
  ASSERT_TRUE(back);
  EXPECT_EQ(dynamic_cast<PKVector*>(back->GetVectorData())->DataBase().Store().CountStrokes(), 1);
}

// With the magnet a stroke whose end runs along an earlier one joins it;
// with overlap removal a stroke drawn across an earlier line deletes it.
TEST_F(BrushVectorTest, MagnetJoinsAndOverlapRemovalDeletes) {
  struct Case {
    const char* name;
    int remove, magnet;
    int strokes;
  } cases[] = {
      {"plain", 0, 0, 3},
      {"magnet", 0, 1, 2},   // the second line joins the first; the cross stays
      {"remove", 1, 0, 2},   // the cross removes the first line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UsePen(c.remove, c.magnet);
    pwtest::TestPageWindow& w = OpenPage(true);
    Line(w, KxPoint(100, 300), KxPoint(600, 300));
    Line(w, KxPoint(500, 300), KxPoint(1000, 300));
    Line(w, KxPoint(300, 100), KxPoint(300, 500));
    EXPECT_EQ(StoreOf(w).CountStrokes(), c.strokes);
    EXPECT_EQ(w.view.GetDocument()->GetUndoManager()->GetUndoCount(), 3);
    windows.clear();
  }
}

// The eraser's mask removes the lines under it inside the open undo item;
// a mask over no line erases nothing and leaves no undo step.
TEST_F(BrushVectorTest, EraseUnderTheMask) {
  UsePen();
  pwtest::TestPageWindow& w = OpenPage(true);
  Line(w, KxPoint(100, 300), KxPoint(900, 300));
  ASSERT_EQ(StoreOf(w).CountStrokes(), 1);
  PkImagePtr mask = PkNewImage(8, 1200, 1600);
  struct Case {
    KxRect painted;
    int erased;
  } cases[] = {{KxRect(400, 1000, 600, 1200), 0}, {KxRect(400, 200, 600, 400), 1}};
  for (const Case& c : cases) {
    {
      KxVOffscreenAutoLock lock(mask.get(), 1);
      mask->RectFill(c.painted, 0, 0xFF000000u);
    }
    pen.SetVectorMode(1);
    PKDoItemVectorLayer undo(w.view.GetCurrentLayer()->GetId());
    PKBrushVectorStroke eraser;
    EXPECT_EQ(eraser.Erase(pen, &undo, mask.get(), KxPoint(), c.painted, 1), c.erased);
  }
  // Erase mode 2 (whole lines touched): the line is gone.
  EXPECT_EQ(StoreOf(w).CountStrokes(), 0);
  EXPECT_EQ(PKBrushVectorStroke::EraseModeFor(1), 2);
  EXPECT_EQ(PKBrushVectorStroke::EraseModeFor(2), 1);
  EXPECT_EQ(PKBrushVectorStroke::EraseModeFor(7), 0);
}

// The eraser on a vector layer removes the lines under the area it
// painted, as its line-erase choice says: the parts outside the painted area
// stay (choice 0) or every line it touched goes whole (choice 1). The
// layer's picture follows the strokes, the mask leaves no trace, and the
// erasure is one undo step; an erasing stroke over no line leaves none.
TEST_F(BrushVectorTest, EraserRemovesTheLinesUnderItsStroke) {
  struct Case {
    const char* name;
    int setting;
    KxPoint from, to;
    int strokes, undoSteps;
  } cases[] = {
      {"cut at the painted area", 0, KxPoint(500, 150), KxPoint(500, 450), 2, 2},
      {"whole lines", 1, KxPoint(500, 150), KxPoint(500, 450), 0, 2},
      {"over no line", 1, KxPoint(500, 900), KxPoint(500, 1200), 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UsePen();
    pwtest::TestPageWindow& w = OpenPage(true);
    Line(w, KxPoint(100, 300), KxPoint(900, 300));
    ASSERT_EQ(StoreOf(w).CountStrokes(), 1);
    UseEraser(c.setting);
    Line(w, c.from, c.to);
    EXPECT_EQ(StoreOf(w).CountStrokes(), c.strokes);
    EXPECT_EQ(w.view.GetDocument()->GetUndoManager()->GetUndoCount(), c.undoSteps);
    KxVOffscreen* picture = w.view.GetCurrentLayer()->GetImage();
    const bool middleGone = c.undoSteps == 2;
    EXPECT_EQ(CountInk(picture, KxRect(490, 290, 510, 310)) == 0, middleGone);
    EXPECT_EQ(CountInk(picture, KxRect(140, 290, 160, 310)) == 0, c.strokes == 0);
    EXPECT_EQ(CountInk(w.view.GetWorkLayer()->GetImage(), KxRect(0, 0, 1200, 1600)), 0);
    if (middleGone) {
      ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
      EXPECT_EQ(StoreOf(w).CountStrokes(), 1);
      EXPECT_GT(CountInk(picture, KxRect(490, 290, 510, 310)), 0);
    }
    windows.clear();
  }
}

// A pen turned over on a vector layer erases from then on, cutting the lines
// at the painted area whatever the eraser's own choice; the turned stroke
// adds no line of its own.
TEST_F(BrushVectorTest, InvertedPenErasesLinesPieceWise) {
  UseEraser(1);
  UsePen();
  pwtest::TestPageWindow& w = OpenPage(true);
  Line(w, KxPoint(100, 300), KxPoint(900, 300));
  Line(w, KxPoint(500, 150), KxPoint(500, 450), kGeneralStylusPenTail);
  EXPECT_EQ(StoreOf(w).CountStrokes(), 2);
  // Neither the turned stroke nor its mask leaves ink along its path.
  EXPECT_EQ(CountInk(w.view.GetCurrentLayer()->GetImage(), KxRect(490, 160, 510, 270)), 0);
  EXPECT_EQ(CountInk(w.view.GetWorkLayer()->GetImage(), KxRect(0, 0, 1200, 1600)), 0);
  EXPECT_EQ(w.view.GetDocument()->GetUndoManager()->GetUndoCount(), 2);
}

// Recorded pen streams replayed on a vector layer become the same stored
// curves every time: one stroke each, with the same pieces and pressures.
TEST_F(BrushVectorTest, ReplayedStrokesStoreTheSameCurvesEveryTime) {
  auto curves = [](const PKVectorPacket& st) {
    std::vector<double> out;
    for (int s = st.GetFirstStroke(); s != 0; s = st.NextStroke(s)) {
      out.insert(out.end(), {double(st.StrokeAt(s).startX), double(st.StrokeAt(s).startY)});
      for (int p = st.StrokeAt(s).firstPoint; p != 0; p = st.NextPoint(p)) {
        const _VRECORD& r = st.PointAt(p);
        out.insert(out.end(), {double(r.ctrlX), double(r.ctrlY), double(r.endX), double(r.endY)});
        KxTArray<_VVPRESSURE> entries;
        for (int i = 0, n = st.GetPressures(p, entries); i < n; ++i)
          out.insert(out.end(), {entries[i].pressure, entries[i].position});
      }
    }
    return out;
  };
  for (const char* name : {"curve.txt", "hook.txt", "pressure.txt"}) {
    SCOPED_TRACE(name);
    std::vector<PenSample> samples = LoadStroke(name);
    ASSERT_GT(samples.size(), 10u);
    // Placed with its top left at page point (300, 300).
    double left = samples[0].x, top = samples[0].y;
    for (const PenSample& p : samples) left = std::min(left, p.x), top = std::min(top, p.y);
    for (PenSample& p : samples) p.x += 150 - left, p.y += 200 - top;
    std::vector<double> first;
    for (int run = 0; run < 2; ++run) {
      UsePen();
      pwtest::TestPageWindow& w = OpenPage(true);
      ReplayStroke(w, samples);
      const PKVectorPacket& st = StoreOf(w);
      ASSERT_EQ(st.CountStrokes(), 1);
      ASSERT_GT(st.CountPoints(st.GetFirstStroke()), 1);
      if (run == 0)
        first = curves(st);
      else
        EXPECT_EQ(curves(st), first);
      windows.clear();
    }
  }
}

}  // namespace tooltest

