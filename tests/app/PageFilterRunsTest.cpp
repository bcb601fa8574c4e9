// The program's page window blurs and sharpens its current layer through the
// filter engines: the blur spreads the ink beyond its edge, the sharpening
// lifts an edge's dark side, and each is one undo step; on a layer they leave
// as it was they record no step and say so.
#include <gtest/gtest.h>

#include <algorithm>

#include "InkPageApp.h"
#include "KxVOffscreenAutoLock.h"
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

// Blur and sharpen of an empty layer change no pixel: no undo step, and an
// alert that names the filter says why.
TEST_F(PageFilterRuns, FiltersThatChangeNoPixelRecordNoStepAndSayWhy) {
  OpenInkPage("empty");
  if (HasFatalFailure()) return;
  doc->GetActiveLayerArray()->SetCurrentLayerByPointer(ink, 0, 0);
  ASSERT_EQ(doc->GetCurrentLayer(), ink);
  {
    KxVOffscreen* image = ink->GetImage();
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = 100; y < 120; ++y)
      for (int x = 100; x < 140; ++x) {
        image->MoveCursor(x, y);
        image->Set8BitColor(0);
      }
  }
  ASSERT_EQ(InkAt(120, 110), 0);
  const int steps = doc->GetUndoManager()->GetUndoCount();
  const struct {
    const char* name;
    int (PKTOOL::PKPageWindow::*apply)(int);
    int strong;
  } filters[] = {{"\xe6\xa8\xa1\xe7\xb3\x8a", &PKTOOL::PKPageWindow::ApplyBlur, 0},
                 {"\xe9\x94\x90\xe5\x8c\x96", &PKTOOL::PKPageWindow::ApplySharpen, 0},
                 {"\xe9\x94\x90\xe5\x8c\x96(\xe5\xbc\xba)", &PKTOOL::PKPageWindow::ApplySharpen, 1}};
  for (const auto& f : filters) {
    SCOPED_TRACE(f.name);
    apptest::Alerts().clear();
    EXPECT_EQ((window->*f.apply)(f.strong), 0);
    EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), steps);
    ASSERT_EQ(apptest::Alerts().size(), 1u);
    EXPECT_NE(apptest::Alerts()[0].find(std::string("\xe2\x80\x9c") + f.name + "\xe2\x80\x9d"), std::string::npos)
        << apptest::Alerts()[0];
  }
  EXPECT_EQ(InkAt(120, 110), 0);
}

}  // namespace
