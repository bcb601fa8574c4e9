#include <gtest/gtest.h>

#include "PKDoItem.h"
#include "PKUndoManager.h"
#include "VectorPageFixture.h"

namespace tooltest {
namespace {

// A straight stroke of one piece in vector units.
int AddVectorLine(PKTOOL::PKVectorDataBase& db, int x0, int y0, int x1, int y1) {
  PKTOOL::_VCURVE c{};
  c.startX = x0, c.startY = y0, c.endX = x1, c.endY = y1, c.ctrlX = (x0 + x1) / 2, c.ctrlY = (y0 + y1) / 2;
  c.pressureCount = 1;
  PKTOOL::_VVPRESSURE p{1.0f, 1.0f, 0.0f, 0.0f};
  PKTOOL::_VSTROKEHEADER h{};
  h.drawFlags = 1;
  h.color = 0xFF000000u;
  h.pen.tipRatio = 1.0f;
  h.pen.tipSize = 20.0f;
  return db.AddStroke(&c, 1, &p, 1, h);
}

using DrawToolVectorTest = VectorPageTest;

// A vector drawing records the strokes of its rectangle before and after in
// one undo item; undo and redo take the new stroke away and bring it back,
// and an item that recorded nothing is dropped.
TEST_F(DrawToolVectorTest, VectorItemUndoesAndRedoesTheStrokes) {
  pwtest::TestPageWindow& w = OpenPage(true);
  PKTOOL::PKVector* vector = VectorOf(w);
  ASSERT_NE(vector, nullptr);
  PKUndoManager* undo = w.view.GetDocument()->GetUndoManager();
  ASSERT_NE(undo, nullptr);
  stamp.view = &w.view;
  stamp.SetVectorMode(1);
  const KxRect area(0, 0, 200, 200);

  stamp.BeginVectorDraw();
  EXPECT_TRUE(stamp.IsItemOpen());
  stamp.SaveVectorBefore(area);
  ASSERT_NE(AddVectorLine(vector->DataBase(), 100, 100, 1200, 900), 0);
  stamp.SaveVectorAfter(area);
  EXPECT_EQ(stamp.CommitVectorDraw(), 1);
  EXPECT_FALSE(stamp.IsItemOpen());
  ASSERT_EQ(undo->GetUndoCount(), 1);

  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  EXPECT_EQ(vector->DataBase().Store().CountStrokes(), 0);
  ASSERT_EQ(w.view.GetDocument()->Redo(), 1);
  EXPECT_EQ(vector->DataBase().Store().CountStrokes(), 1);

  stamp.BeginVectorDraw();
  stamp.CommitVectorDraw();
  EXPECT_EQ(undo->GetUndoCount(), 1);
  stamp.SetVectorMode(0);
}

}  // namespace
}  // namespace tooltest
