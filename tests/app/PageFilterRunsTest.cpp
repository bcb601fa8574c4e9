// The program's page window blurs and sharpens its current layer through the
// filter engines: the blur spreads the ink beyond its edge, the sharpening
// lifts an edge's dark side, and each is one undo step.
#include <gtest/gtest.h>

#include <algorithm>

#include "InkPageApp.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageWindow.h"
#include "PKUndoManager.h"

namespace {

class PageFilterRuns : public apptest::InkPageApp {};

TEST_F(PageFilterRuns, BlurAndSharpenRunThroughTheEnginesAsUndoSteps) {
  OpenInkPage("filters");
  if (HasFatalFailure()) return;
  doc->GetActiveLayerArray()->SetCurrentLayerByPointer(ink, 0, 0);
  ASSERT_EQ(doc->GetCurrentLayer(), ink);
  const uint8_t inside = InkAt(120, 110);
  ASSERT_GT(inside, 0);
  ASSERT_EQ(InkAt(98, 110), 0);
  const int steps = doc->GetUndoManager()->GetUndoCount();
  // Strong blur: the 5 x 5 mean reaches two pixels beyond the ink.
  ASSERT_EQ(window->ApplyBlur(1), 1);
  EXPECT_EQ(InkAt(98, 110), inside * 5 / 25);
  EXPECT_EQ(InkAt(120, 110), inside);
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), steps + 1);
  // Strong sharpening of the blurred edge: 5c less its four neighbours.
  const int c = InkAt(99, 110), left = InkAt(98, 110), right = InkAt(100, 110);
  const int up = InkAt(99, 109), down = InkAt(99, 111);
  ASSERT_EQ(window->ApplySharpen(1), 1);
  EXPECT_EQ(InkAt(99, 110), std::clamp(5 * c - left - right - up - down, 0, 255));
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), steps + 2);
  doc->Undo();
  doc->Undo();
  EXPECT_EQ(InkAt(98, 110), 0);
  EXPECT_EQ(InkAt(120, 110), inside);
}

}  // namespace
