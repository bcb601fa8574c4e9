// The page and story print dialogs: what a page, a panel and a story are
// offered, the size modes' effect on the other choices, the paper check, the
// question before printing nothing, and what OK, Print and Cancel leave on the
// page.
#include <gtest/gtest.h>

#include "KxAlert.h"
#include "KxString.h"
#include "OutputDialogsTest.h"
#include "PKPrintControl.h"
#include "PKWPrintPictureDlg.h"
#include "PKWPrintPictureForStoryDlg.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {

using Dlg = PKWPrintPictureDlg;
using StoryDlg = PKWPrintPictureForStoryDlg;

// Builds the expected text from the alert number, so a reworded message doesn't break the tests as
// long as the number stays.
std::string AlertText(uint32_t id) {
  KxAlert alert;
  alert.SetAlertID(id, 0);
  KxString text;
  alert.GetAlertMessage(text);
  return text.GetStr();
}

// Kind 0 is a story, 1 a page and 2 a panel, which gets no crop marks. In the size field 0 is
// actual size, 1 fit, 2 folded, 3 actual pixels, and 4 and 5 the two sheet kinds; in the area
// field 2 is the whole page and 3 the selection.
PKPrintSettings PrintSettings(int kind, int size, int area) {
  PKPrintSettings s;
  s.Kind = kind;
  s.OutputSize = size;
  s.Details.OutputArea = area;
  s.Details.HasTombow = kind == 2 ? 0 : 1;
  s.PrinterWidth = 4800;
  s.PrinterHeight = 6800;
  s.PrinterResolution = 600.0;
  return s;
}

struct PrintDialogs : pktest::OutputDialogTest {
  Dlg dialog;
  // Prepare has to run before Create, as the controls are set from the prepared settings. The same
  // dialog object is opened again by several tests, so the previous window must be closed first.
  HWND Open(const PKPrintSettings& s, PKPageDocument* page) {
    dialog.Prepare(s, page);
    EXPECT_EQ(dialog.Create(host.hwnd), 1);
    return dialog.GetHandle();
  }
  // A dialog left open by a failed check is cancelled before the base fixture clears up, while the
  // page and host it works on still exist.
  void TearDown() override {
    if (dialog.GetHandle()) pktest::Click(dialog.GetHandle(), IDCANCEL);
    pktest::OutputDialogTest::TearDown();
  }
};

TEST_F(PrintDialogs, ASinglePageIsPrintedFromTheLeftAndNeverFolded) {
  for (int stored : {0, 2, 5}) {
    HWND d = Open(PrintSettings(1, stored, 1), nullptr);
    EXPECT_TRUE(Checked(d, Dlg::kLeftId));
    for (int id : std::initializer_list<int>{Dlg::kLeftId, Dlg::kRightId, Dlg::kBothId, Dlg::kFoldedId}) EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_TRUE(Checked(d, Dlg::kActualSizeId)) << "folded and four-page modes open as actual size: " << stored;
    // The flag tells that the stored mode was not available and had to be replaced: false for 0,
    // true for 2 and 5.
    EXPECT_EQ(dialog.m_bOutputSizeCorrected, stored != 0);
    pktest::Click(d, IDOK);
    EXPECT_EQ(dialog.GetResult(), Dlg::kOk);
    // OK writes back the mode shown, so the stored 2 or 5 is gone afterwards.
    EXPECT_EQ(dialog.GetSettings().OutputSize, 0);
  }
}

TEST_F(PrintDialogs, APanelPrintsWholeWithoutTheSpreadSheet) {
  // Both stored choices are unavailable to a panel: size 4 falls back to 0 and area 1 to 2, and OK
  // returns the replacements.
  HWND d = Open(PrintSettings(2, 4, 1), nullptr);
  EXPECT_FALSE(Enabled(d, Dlg::kSpreadSheetId));
  EXPECT_TRUE(Checked(d, Dlg::kActualSizeId));
  EXPECT_TRUE(Checked(d, Dlg::kAreaWholeId));
  EXPECT_EQ(pktest::ItemText(d, Dlg::kAreaWholeId), pkUtf8ToAnsi("全部格(&P)"));
  pktest::Click(d, IDOK);
  EXPECT_EQ(dialog.GetSettings().OutputSize, 0);
  EXPECT_EQ(dialog.GetSettings().Details.OutputArea, 2);
}

TEST_F(PrintDialogs, SizeModesOfferTheAreasAndSplittingThatFit) {
  struct Case {
    int id;
    bool framed, whole, selection, separate;
  } cases[] = {
      {Dlg::kFreeSizeId, false, false, false, true},  {Dlg::kSpreadSheetId, true, true, false, false},
      {Dlg::kFitId, true, true, true, false},         {Dlg::kActualPixelsId, true, true, true, true},
  };
  PKPrintSettings s = PrintSettings(1, 0, 3);
  // Without a selection on the page the selection area could stay disabled whatever the mode, and
  // its column would test nothing.
  s.Details.HasSelection = 1;
  s.Separate = 1;
  HWND d = Open(s, nullptr);
  for (const Case& c : cases) {
    // The modes are clicked one after another in the same dialog, so a choice switched off by one
    // mode must come back with the next: free size closes the areas and the spread sheet reopens
    // two of them.
    pktest::Click(d, c.id);
    EXPECT_EQ(Enabled(d, Dlg::kAreaFinishId), c.framed) << c.id;
    EXPECT_EQ(Enabled(d, Dlg::kAreaWholeId), c.whole) << c.id;
    EXPECT_EQ(Enabled(d, Dlg::kAreaSelectionId), c.selection) << c.id;
    EXPECT_EQ(Enabled(d, Dlg::kSeparateId), c.separate) << c.id;
    EXPECT_EQ(Enabled(d, Dlg::kSeparateCountId), c.separate) << c.id;
  }
  // The spread sheet moved the selection area to the whole page.
  pktest::Click(d, Dlg::kSpreadSheetId);
  EXPECT_TRUE(Checked(d, Dlg::kAreaWholeId));
  pktest::Click(d, IDOK);
  EXPECT_EQ(dialog.GetSettings().OutputSize, 4);
  // Area 3 went in and 2 comes out, because the spread sheet doesn't offer the selection.
  EXPECT_EQ(dialog.GetSettings().Details.OutputArea, 2);
}

TEST_F(PrintDialogs, ThePaperCheckSwapsThePrinterForTurnedSheets) {
  // 200 x 100 mm of paper at the page's 600 dpi on a 20000 x 10000 printer
  // page prints at 2540 dpi upright (too fine) and at 1270 dpi turned.
  for (int rotate : {0, 1}) {
    PKPrintSettings s = PrintSettings(1, 0, 1);
    s.PrinterWidth = 20000;
    s.PrinterHeight = 10000;
    s.Rotate90 = rotate;
    s.LeftPaper[0] = PKPrintPlacement{1, 100.0, 50.0, 200.0, 100.0};
    // The document's print control gets the same printer page as the settings, so the check finds
    // one paper size in both places.
    doc->GetPrintControl()->SetPrinterPage(20000, 10000, 600.0);
    HWND d = Open(s, doc.get());
    pktest::Alerts().clear();
    pktest::Click(d, IDOK);
    // Turned, the 200 mm side lies along the 10000 pixels: 10000 / (200 / 25.4) = 1270 dpi.
    // Upright, both sides come to 2540.
    if (rotate) {
      EXPECT_TRUE(pktest::Alerts().empty());
      EXPECT_EQ(dialog.GetResult(), Dlg::kOk);
    } else {
      ASSERT_EQ(pktest::Alerts().size(), 1u);
      EXPECT_EQ(pktest::Alerts()[0].text, AlertText(Dlg::kAlertPaperTooSmall));
      EXPECT_TRUE(IsWindow(d));
      // A refused OK leaves the window open; it must be closed before the next round creates
      // another.
      pktest::Click(d, IDCANCEL);
    }
  }
}

TEST_F(PrintDialogs, CancelLeavesThePageAsItWasAndOkKeepsTheChoices) {
  PKPrintSettings before;
  // Starting from the page's own settings gives the comparison after Cancel a real baseline.
  doc->GetOutputSettings(before);
  before.PrinterWidth = 4800;
  before.PrinterHeight = 6800;
  before.PrinterResolution = 600.0;
  before.Kind = 1;
  doc->GetPrintControl()->SetPrinterPage(4800, 6800, 600.0);  // as the print set-up does
  HWND d = Open(before, doc.get());
  pktest::Click(d, Dlg::kFitId);
  pktest::Click(d, Dlg::kRotateId);
  pktest::Click(d, IDCANCEL);
  EXPECT_EQ(dialog.GetResult(), Dlg::kCancelled);
  PKPrintSettings after;
  doc->GetOutputSettings(after);
  EXPECT_EQ(after.OutputSize, before.OutputSize);
  EXPECT_EQ(after.Rotate90, before.Rotate90);
  // Cancel must not even leave an unchanged copy of the settings on the page.
  EXPECT_EQ(doc->HasOwnPrintSettings(), 0);

  // Reopened from the same baseline, the rotate click again turns the option on, and this time OK
  // stores it.
  d = Open(before, doc.get());
  pktest::Click(d, Dlg::kFitId);
  pktest::Click(d, Dlg::kRotateId);
  pktest::Click(d, IDOK);
  EXPECT_EQ(dialog.GetResult(), Dlg::kOk);
  doc->GetOutputSettings(after);
  EXPECT_EQ(after.OutputSize, 1);
  EXPECT_EQ(after.Rotate90, 1);
  EXPECT_EQ(after.PrinterWidth, 4800);
}

TEST_F(PrintDialogs, PrintingNothingIsAskedFirst) {
  PKPrintSettings s = PrintSettings(1, 0, 1);
  PKOutputDetails& o = s.Details;
  o.OutputDraft = o.OutputTemplate = o.OutputFinish = o.OutputTone = o.OutputText = 0;
  o.OutputTombow = o.OutputEdge = o.OutputGrid = o.OutputPaperNumber = o.OutputStoryName = o.OutputNombre = 0;
  HWND d = Open(s, doc.get());
  // Sets the reply that the recorded message box gives from here on, until it is changed.
  pktest::AlertAnswer() = IDNO;
  pktest::Click(d, Dlg::kPrintNowId);
  ASSERT_EQ(pktest::Alerts().size(), 1u);
  EXPECT_EQ(pktest::Alerts()[0].text, AlertText(Dlg::kQuestionNoLayers));
  EXPECT_TRUE(IsWindow(d));
  // After "no" the window stays and the result is still the cancelled one, so a caller can't take
  // the refused click for a print order.
  EXPECT_EQ(dialog.GetResult(), Dlg::kCancelled);
  pktest::AlertAnswer() = IDYES;
  pktest::Click(d, Dlg::kPrintNowId);
  EXPECT_FALSE(IsWindow(d));
  EXPECT_EQ(dialog.GetResult(), Dlg::kPrint);
}

TEST_F(PrintDialogs, ThePrintImageSwitchShowsThePrintPreview) {
  // The output defaults are shared by the whole program, so the grid is set here and not assumed.
  pkGetOutputDefaults().print.Settings.Details.OutputGrid = 0;
  PKPrintSettings s = PrintSettings(1, 0, 1);
  s.Details.OutputGrid = 0;
  dialog.m_bPreview = 1;
  HWND d = Open(s, doc.get());
  EXPECT_EQ(view.outputPreviewMode, 1);
  pktest::Click(d, Dlg::kGridId);
  // The preview draws from the shared defaults, so a click is written there at once, before OK.
  EXPECT_EQ(pkGetOutputDefaults().print.Settings.Details.OutputGrid, 1);
  pktest::Click(d, IDCANCEL);
  // Cancel has to undo both shared effects, the view's preview mode and the grid, while the dialog
  // keeps its own preview switch for the next opening.
  EXPECT_EQ(view.outputPreviewMode, 0);
  EXPECT_EQ(pkGetOutputDefaults().print.Settings.Details.OutputGrid, 0);
  EXPECT_EQ(dialog.m_bPreview, 1);
}

// ---- Story ----

struct StoryPrint : pktest::OutputDialogTest {
  StoryDlg dialog;
  // A story is prepared without a page document, and the area is fixed at 1.
  HWND Open(int size) {
    PKPrintSettings s = PrintSettings(0, size, 1);
    dialog.Prepare(s);
    EXPECT_EQ(dialog.Create(host.hwnd), 1);
    return dialog.GetHandle();
  }
  void TearDown() override {
    if (dialog.GetHandle()) pktest::Click(dialog.GetHandle(), IDCANCEL);
    pktest::OutputDialogTest::TearDown();
  }
};

TEST_F(StoryPrint, OpensOnTheStoredModeAndNeverAtFreeSize) {
  // One sheet button covers two stored modes, with the list telling them apart: mode 4 is entry 0
  // and mode 5 entry 1. Stored mode 6 is shown as actual size and saved by OK as 0.
  struct Case {
    int stored;
    int checked;
    int entry;  // of the sheet kinds, -1: the list is off
  } cases[] = {{6, StoryDlg::kActualSizeId, -1}, {2, StoryDlg::kFoldedId, -1}, {4, StoryDlg::kSheetId, 0},
               {5, StoryDlg::kSheetId, 1},       {3, StoryDlg::kActualPixelsId, -1}};
  for (const Case& c : cases) {
    HWND d = Open(c.stored);
    for (int id = StoryDlg::kActualSizeId; id <= StoryDlg::kFreeSizeId; ++id)
      EXPECT_EQ(Checked(d, id), id == c.checked) << c.stored << " " << id;
    EXPECT_FALSE(Enabled(d, StoryDlg::kFreeSizeId));
    EXPECT_EQ(Enabled(d, StoryDlg::kSheetKindId), c.entry >= 0) << c.stored;
    if (c.entry >= 0) { EXPECT_EQ(SendDlgItemMessageA(d, StoryDlg::kSheetKindId, CB_GETCURSEL, 0, 0), c.entry); }
    pktest::Click(d, IDOK);
    EXPECT_EQ(dialog.GetSettings().OutputSize, c.stored == 6 ? 0 : c.stored) << c.stored;
  }
}

TEST_F(StoryPrint, FourPagesOnASheetAndPrintNow) {
  HWND d = Open(0);
  pktest::Click(d, StoryDlg::kFoldedId);
  EXPECT_FALSE(Enabled(d, StoryDlg::kSeparateId));
  EXPECT_FALSE(Enabled(d, StoryDlg::kAreaWholeId));
  pktest::Click(d, StoryDlg::kSheetId);
  EXPECT_TRUE(Enabled(d, StoryDlg::kSheetKindId));
  pktest::ChooseEntry(d, StoryDlg::kSheetKindId, 1);
  pktest::Click(d, StoryDlg::kPrintNowId);
  EXPECT_FALSE(IsWindow(d));
  EXPECT_EQ(dialog.GetResult(), StoryDlg::kPrint);
  // The sheet button alone doesn't settle the mode; entry 1 of the list makes it 5.
  EXPECT_EQ(dialog.GetSettings().OutputSize, 5);
  // Cancel drops the choices.
  d = Open(0);
  pktest::Click(d, StoryDlg::kFitId);
  pktest::Click(d, IDCANCEL);
  // The first opening ended with print, so this also shows that a result doesn't carry over to the
  // next opening.
  EXPECT_EQ(dialog.GetResult(), StoryDlg::kCancelled);
}

}  // namespace
