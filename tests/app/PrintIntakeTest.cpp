// The page print dialog's intake: the settings it edits and the initial ones,
// the corrections of combinations that do not fit a page or a panel, and the flags
// that tell the dialog which corrections were made.
#include <gtest/gtest.h>

#include "PKWPrintPictureDlg.h"

namespace {

using PKTOOL::PKPrintSettings;
using PKTOOL::PKWPrintPictureDlg;

// What is printed: a story's record, a page or one panel of a page.
enum Arr { kStory, kSingle, kPanel };

// Rotation, splitting and a split count of 4 are set in each record so that the splitting test can
// tell a kept value from a reset one, which reads 0, 0 and 2.
PKPrintSettings Settings(Arr arrangement, int size, int area, int selection) {
  PKPrintSettings s;
  s.Kind = arrangement;
  s.OutputSize = size;
  s.Details.OutputArea = area;
  s.Details.HasSelection = selection;
  s.Rotate90 = 1;
  s.Separate = 1;
  s.SeparateCount = 4;
  s.PrinterResolution = 360.0;
  return s;
}

TEST(PrintIntake, CorrectsWhatDoesNotFitThePageAndNotesIt) {
  // A size correction reaches both copies, but the fallback from a missing selection changes the
  // current one alone. A page with area 3 and no selection ends with current area 1, initial area
  // 3 and the area flag 1, while a panel given area 1 gets 2 in both copies.
  struct Case {
    const char* what;
    Arr arrangement;
    int size, area, selection;
    int currentSize, initialSize, currentArea, initialArea, sizeFlag, areaFlag;
  };
  const Case cases[] = {
      {"folded output never stays", kSingle, 2, 1, 0, 0, 0, 1, 1, 1, 0},
      {"folded output never stays, panel", kPanel, 2, 2, 0, 0, 0, 2, 2, 1, 0},
      {"four pages on a sheet", kStory, 5, 1, 0, 0, 0, 1, 1, 1, 0},
      {"a spread on one sheet stays for a page", kSingle, 4, 1, 0, 4, 4, 1, 1, 0, 0},
      {"a panel has no spread sheet", kPanel, 4, 2, 0, 0, 0, 2, 2, 1, 0},
      {"a panel prints whole, in both copies", kPanel, 0, 1, 0, 0, 0, 2, 2, 0, 1},
      {"a panel prints whole from area 0", kPanel, 1, 0, 1, 1, 1, 2, 2, 0, 1},
      {"no selection: a page falls back to area 1", kSingle, 0, 3, 0, 0, 0, 1, 3, 0, 1},
      {"no selection: a panel falls back to area 2", kPanel, 0, 3, 0, 0, 0, 2, 3, 0, 1},
      {"the selection prints when there is one", kSingle, 6, 3, 1, 6, 6, 3, 3, 0, 0},
  };
  for (const Case& c : cases) {
    PKPrintSettings given = Settings(c.arrangement, c.size, c.area, c.selection);
    PKWPrintPictureDlg dialog;
    // Raised by hand so that the check for 0 below shows TakeSettings clearing it, even in the
    // cases where nothing is corrected.
    dialog.m_bThirdFlag = 1;
    dialog.TakeSettings(&given, nullptr, nullptr);
    EXPECT_EQ(dialog.m_current.OutputSize, c.currentSize) << c.what;
    EXPECT_EQ(dialog.m_initial.OutputSize, c.initialSize) << c.what;
    EXPECT_EQ(dialog.m_current.Details.OutputArea, c.currentArea) << c.what;
    EXPECT_EQ(dialog.m_initial.Details.OutputArea, c.initialArea) << c.what;
    EXPECT_EQ(dialog.m_bOutputSizeCorrected, c.sizeFlag) << c.what;
    EXPECT_EQ(dialog.m_bOutputAreaCorrected, c.areaFlag) << c.what;
    EXPECT_EQ(dialog.m_bThirdFlag, 0) << c.what;
    EXPECT_EQ(given.OutputSize, c.size) << "the passed record stays as it was: " << c.what;
    EXPECT_EQ(given.Details.OutputArea, c.area) << c.what;
    // The pointer leads into the dialog's own current copy, not to the caller's record, so it is
    // good only as long as the dialog lives.
    EXPECT_EQ(dialog.m_pOutputData, &dialog.m_current);
  }
}

TEST(PrintIntake, PaperSplittingAndRotationOnlyForPagesAndSpreads) {
  for (Arr arrangement : {kStory, kSingle, kPanel}) {
    PKPrintSettings given = Settings(arrangement, 0, 2, 0);
    PKWPrintPictureDlg dialog;
    dialog.TakeSettings(&given, nullptr, nullptr);
    // A story's record loses all three settings: Rotate90 and Separate go from 1 to 0 and the
    // count from 4 to 2. Both copies must agree, and the resolution of 360 passes through for each
    // arrangement.
    const bool kept = arrangement != kStory;
    for (const PKPrintSettings* s : {&dialog.m_current, &dialog.m_initial}) {
      EXPECT_EQ(s->Rotate90, kept ? 1 : 0) << arrangement;
      EXPECT_EQ(s->Separate, kept ? 1 : 0) << arrangement;
      EXPECT_EQ(s->SeparateCount, kept ? 4 : 2) << arrangement;
    }
    EXPECT_DOUBLE_EQ(dialog.m_currentPrinterResolution, 360.0);
    EXPECT_DOUBLE_EQ(dialog.m_initialPrinterResolution, 360.0);
  }
}

}  // namespace
