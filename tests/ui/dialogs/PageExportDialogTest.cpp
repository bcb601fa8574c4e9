// The page image export dialog: sizes in centimetres and pixels, spreads,
// the output resolution field, the ratio, the areas, the layered-export
// options and the simple preview, and what OK and Cancel leave behind.
#include <gtest/gtest.h>

#include <cmath>

#include "OutputDialogsTest.h"
#include "PKWOutputPictureDlg.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {

using Dlg = PKWOutputPictureDlg;

struct PageExport : pktest::OutputDialogTest {
  Dlg dialog;
  HWND Open(const PKOutputSettings& s, PKPageDocument* page = nullptr) {
    dialog.Prepare(s, page);
    EXPECT_EQ(dialog.Create(host.hwnd), 1);
    return dialog.GetHandle();
  }
  // A test may stop with its dialog still open. It is cancelled before the base class puts the
  // defaults back and destroys the window and the page, because Cancel itself can still write to
  // the defaults and the view.
  void TearDown() override {
    if (dialog.GetHandle()) pktest::Click(dialog.GetHandle(), IDCANCEL);
    pktest::OutputDialogTest::TearDown();
  }
  // Leaves the resolution field the way a click elsewhere does.
  void TypeResolution(HWND d, const char* text) {
    HWND combo = GetDlgItem(d, Dlg::kResolutionId);
    // The text is checked when the field loses the focus, so the combo box has to hold the focus
    // before it can lose it to the ratio field. Setting the text alone would not trigger the
    // check.
    SetFocus(combo);
    SetWindowTextA(combo, text);
    SetFocus(GetDlgItem(d, Dlg::kRatioId));
  }
};

constexpr double kB5WidthPixels = 18.2 / 2.54 * 600.0;  // 4299.2...

TEST_F(PageExport, BothPagesOfASpreadShowTwiceThePageWidth) {
  // Spread 1 with side 2 asks for both pages, so the fields show 2 x 18.2 = 36.4 cm.
  HWND d = Open(PageSettings(1, 1, 2));
  EXPECT_NEAR(Number(d, Dlg::kWidthId), 36.4, 0.005);
  EXPECT_NEAR(Number(d, Dlg::kSourceWidthId), 36.4, 0.005);
  EXPECT_NEAR(Number(d, Dlg::kHeightId), 25.7, 0.005);
  // One page, as the export writes it: its 4299 whole pixels.
  EXPECT_NEAR(dialog.m_current.Width.GetAs(KxLength::kUnitCentimeter), 4299 / 600.0 * 2.54, 1e-9);
  pktest::Click(d, Dlg::kLeftId);
  EXPECT_NEAR(Number(d, Dlg::kWidthId), 18.2, 0.005);
  EXPECT_NEAR(Number(d, Dlg::kSourceWidthId), 18.2, 0.005);
  pktest::Click(d, IDOK);
  EXPECT_EQ(dialog.GetResult(), Dlg::kOk);
  EXPECT_EQ(dialog.GetSettings().Side, 0);
}

TEST_F(PageExport, ASinglePageHasNoSideChoice) {
  // Side 2 is passed without a spread on purpose: the dialog falls back to the left page, and OK
  // writes 0 in place of the 2.
  HWND d = Open(PageSettings(1, 0, 2));
  EXPECT_TRUE(Checked(d, Dlg::kLeftId));
  for (int id : std::initializer_list<int>{Dlg::kLeftId, Dlg::kRightId, Dlg::kBothId}) EXPECT_FALSE(Enabled(d, id)) << id;
  pktest::Click(d, IDOK);
  EXPECT_EQ(dialog.GetSettings().Side, 0);
}

TEST_F(PageExport, TheResolutionFieldIsKeptInRangeWhenLeft) {
  // Zero and text without a number end at the lower bound of 72, but a negative entry ends at the
  // upper bound of 2400.
  struct Case {
    const char* typed;
    const char* shown;
    double dpi;
  } cases[] = {{"0", "72", 72}, {"abc", "72", 72}, {"5000", "2400", 2400}, {"-3", "2400", 2400}, {"450", "450", 450}};
  for (const Case& c : cases) {
    HWND d = Open(PageSettings(1));
    TypeResolution(d, c.typed);
    EXPECT_EQ(pktest::ItemText(d, Dlg::kResolutionId), c.shown) << c.typed;
    pktest::Click(d, IDOK);
    EXPECT_DOUBLE_EQ(dialog.GetSettings().DstResolution, c.dpi) << c.typed;
    // The resolution is written in two places, and both have to carry the corrected value.
    EXPECT_DOUBLE_EQ(dialog.GetSettings().Details.Resolution, c.dpi) << c.typed;
  }
}

TEST_F(PageExport, TypingAPixelWidthChangesRatioAndHeightButNotTheWidthText) {
  HWND d = Open(PageSettings(0));
  EXPECT_EQ(int(Number(d, Dlg::kWidthId)), int(std::lround(kB5WidthPixels)));
  pktest::TypeInto(GetDlgItem(d, Dlg::kWidthId), "2150");
  // The ratio is taken against whole pixels: 2150 / 4299 is 50.01 percent, which the export takes
  // as 50.0. The height is then 6071 x 0.5 = 3035.5, cut to 3035.
  const double ratio = 2150.0 / std::lround(kB5WidthPixels) * 100.0;
  // The typed width stands as entered. Worked out again from the ratio of 50.0 it would be 2149.5,
  // so 2150 here and in the settings shows that it is not recomputed.
  EXPECT_EQ(pktest::ItemText(d, Dlg::kWidthId), "2150");
  EXPECT_NEAR(Number(d, Dlg::kRatioId), ratio, 0.05);
  // The height the file gets: the page's whole pixels at the ratio the export
  // takes (in tenths), truncated.
  const double sourceHeight = std::lround(25.7 / 2.54 * 600.0);
  EXPECT_EQ(int(Number(d, Dlg::kHeightId)), int(sourceHeight * (std::round(ratio * 10.0) / 10.0) / 100.0));
  pktest::Click(d, IDOK);
  EXPECT_DOUBLE_EQ(dialog.GetSettings().Zoom, std::round(ratio * 10.0) / 10.0);
  EXPECT_DOUBLE_EQ(dialog.GetSettings().Width.GetData(), 2150.0);
}

TEST_F(PageExport, ChoosingAResolutionKeepsPixelsButRescalesCentimetres) {
  // Pixels: nothing else moves.
  HWND d = Open(PageSettings(0));
  // The texts are copied before the choice, to be compared with what the fields show after it.
  const std::string width = pktest::ItemText(d, Dlg::kWidthId), ratio = pktest::ItemText(d, Dlg::kRatioId);
  pktest::ChooseEntry(d, Dlg::kResolutionId, 0);  // 72
  EXPECT_EQ(pktest::ItemText(d, Dlg::kWidthId), width);
  EXPECT_EQ(pktest::ItemText(d, Dlg::kRatioId), ratio);
  pktest::Click(d, IDCANCEL);
  // Centimetres: the shown width stays, the ratio follows the resolution.
  d = Open(PageSettings(1));
  pktest::ChooseEntry(d, Dlg::kResolutionId, 2);  // 300
  EXPECT_NEAR(Number(d, Dlg::kWidthId), 18.2, 0.005);
  // Keeping 18.2 cm at 300 dpi takes half the pixels of the 600 dpi source, so the ratio drops to
  // 50.
  EXPECT_NEAR(Number(d, Dlg::kRatioId), 50.0, 0.05);
  pktest::Click(d, IDOK);
  EXPECT_DOUBLE_EQ(dialog.GetSettings().DstResolution, 300.0);
  EXPECT_DOUBLE_EQ(dialog.GetSettings().Zoom, 50.0);
}

TEST_F(PageExport, TypingARatioScalesTheShownSize) {
  HWND d = Open(PageSettings(0));
  pktest::TypeInto(GetDlgItem(d, Dlg::kRatioId), "25");
  // The product is truncated, as the dialog does it; rounding would give 1075.
  EXPECT_EQ(int(Number(d, Dlg::kWidthId)), int(std::lround(kB5WidthPixels) * 0.25));  // 1074.75: 1074 written
  pktest::Click(d, IDOK);
  EXPECT_DOUBLE_EQ(dialog.GetSettings().Zoom, 25.0);
}

TEST_F(PageExport, OnlyTheWholePageOffersCropMarksAndEachAreaHasItsSize) {
  PKOutputSettings s = PageSettings(1);
  s.Details.OutputTombow = 1;
  HWND d = Open(s);
  // The whole page comes last, so the crop mark box has to become available again after three
  // areas that disabled it. The selection is 1200 pixels at 600 dpi, 2 inches or 5.08 cm, by 2.54
  // cm.
  struct Case {
    int id;
    double width, height;
  } cases[] = {{Dlg::kAreaFinishId, 16.0, 23.0},
               {Dlg::kAreaBleedId, 17.0, 24.0},
               {Dlg::kAreaSelectionId, 1200 / 600.0 * 2.54, 600 / 600.0 * 2.54},
               {Dlg::kAreaWholeId, 18.2, 25.7}};
  for (const Case& c : cases) {
    pktest::Click(d, c.id);
    EXPECT_EQ(Enabled(d, Dlg::kTombowId), c.id == Dlg::kAreaWholeId) << c.id;
    EXPECT_TRUE(Checked(d, Dlg::kTombowId)) << "the box keeps its state " << c.id;
    EXPECT_NEAR(Number(d, Dlg::kWidthId), c.width, 0.005) << c.id;
    EXPECT_NEAR(Number(d, Dlg::kSourceHeightId), c.height, 0.005) << c.id;
  }
}

TEST_F(PageExport, LayeredExportOptionsEnableEachOther) {
  PKOutputSettings s = PageSettings(1);
  s.Details.PSLayerMerge = 1;
  s.Details.PSUseLayerSet = 1;
  s.Details.PSLayerClass = 1;
  HWND d = Open(s);
  EXPECT_FALSE(Enabled(d, Dlg::kUseLayerSetId));
  EXPECT_FALSE(Enabled(d, Dlg::kFlatSetsId));
  // The click turns merging off, which frees the layer set switch. That switch is already on, so
  // the choice between flat and nested sets opens with it.
  pktest::Click(d, Dlg::kLayerMergeId);
  EXPECT_TRUE(Enabled(d, Dlg::kUseLayerSetId));
  EXPECT_TRUE(Enabled(d, Dlg::kNestedSetsId));
  pktest::Click(d, Dlg::kUseLayerSetId);
  EXPECT_FALSE(Enabled(d, Dlg::kNestedSetsId));
  pktest::Click(d, IDOK);
  const PKOutputDetails& out = dialog.GetSettings().Details;
  EXPECT_EQ(out.PSLayerMerge, 0);
  EXPECT_EQ(out.PSUseLayerSet, 0);
  // The set choice was disabled again by the last click, yet its stored 1 survives OK.
  EXPECT_EQ(out.PSLayerClass, 1);
}

// The groups that a radio or a check box switches off open switched off
// after they were switched on and the dialog cancelled.
TEST_F(PageExport, CancelledSwitchesLeaveTheirGroupsAsTheyWere) {
  PKOutputSettings s = PageSettings(1);
  s.Details.Color = 0;
  s.Details.OutputTone = 0;
  s.Details.PSLayerMerge = 1;
  // The layer set switch is stored as on, so merging alone keeps the group disabled, and one click
  // on merging is enough to enable it.
  s.Details.PSUseLayerSet = 1;
  // The second round opens the same dialog object with the same settings, so anything the first
  // round left enabled would show up in the opening checks.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    HWND d = Open(s);
    for (int id : {int(Dlg::kColorDetailsId), int(Dlg::kTemplateId), int(Dlg::kToneDetailsId),
                   int(Dlg::kUseLayerSetId), int(Dlg::kFlatSetsId), int(Dlg::kNestedSetsId)})
      EXPECT_FALSE(Enabled(d, id)) << id;
    pktest::Click(d, Dlg::kRgbId);
    pktest::Click(d, Dlg::kToneId);
    pktest::Click(d, Dlg::kLayerMergeId);
    for (int id : {int(Dlg::kColorDetailsId), int(Dlg::kTemplateId), int(Dlg::kToneDetailsId),
                   int(Dlg::kUseLayerSetId), int(Dlg::kNestedSetsId)})
      EXPECT_TRUE(Enabled(d, id)) << id;
    pktest::Click(d, IDCANCEL);
    EXPECT_EQ(dialog.GetResult(), Dlg::kCancelled);
  }
}

TEST_F(PageExport, CancelAfterTheSimplePreviewPutsTheExportDefaultsBack) {
  PKOutputSettings s = PageSettings(1);
  s.Details.OutputGrid = 0;
  // Set before the opening, so the 0 expected after Cancel is what the defaults held when the
  // dialog came up.
  pkGetOutputDefaults().exports.Settings = s;
  dialog.m_bPreview = 0;
  HWND d = Open(s, doc.get());
  pktest::Click(d, Dlg::kPreviewId);
  EXPECT_EQ(view.outputPreviewMode, 2);
  pktest::Click(d, Dlg::kGridId);
  EXPECT_EQ(pkGetOutputDefaults().exports.Settings.Details.OutputGrid, 1);
  pktest::Click(d, IDCANCEL);
  EXPECT_EQ(dialog.GetResult(), Dlg::kCancelled);
  // Cancel ends the preview and takes back the grid written through it, but the preview switch
  // itself is kept.
  EXPECT_EQ(view.outputPreviewMode, 0);
  EXPECT_EQ(pkGetOutputDefaults().exports.Settings.Details.OutputGrid, 0);
  EXPECT_EQ(dialog.m_bPreview, 1);  // remembered for the next opening
}

TEST_F(PageExport, ThePreviewSwitchIsRememberedAndAppliedOnOpening) {
  dialog.m_bPreview = 1;
  HWND d = Open(PageSettings(1), doc.get());
  EXPECT_TRUE(Checked(d, Dlg::kPreviewId));
  EXPECT_EQ(view.outputPreviewMode, 2);
  pktest::Click(d, Dlg::kPreviewId);
  EXPECT_EQ(view.outputPreviewMode, 0);
  pktest::Click(d, IDOK);
  EXPECT_EQ(dialog.m_bPreview, 0);
}

TEST_F(PageExport, APanelIsExportedWhole) {
  PKOutputSettings s = PageSettings(1, 1, 2);
  // The spread, the side and the bleed area passed in are all choices a panel does not have. Kind
  // 2 overrides them: the whole area is checked and the others are disabled.
  s.Kind = 2;
  s.Details.OutputArea = 1;
  HWND d = Open(s);
  EXPECT_TRUE(Checked(d, Dlg::kAreaWholeId));
  for (int id : std::initializer_list<int>{Dlg::kLeftId, Dlg::kAreaFinishId, Dlg::kAreaBleedId}) EXPECT_FALSE(Enabled(d, id)) << id;
  // The literal is UTF-8 while the control's text is read as ANSI, so it is converted before the
  // comparison.
  EXPECT_EQ(pktest::ItemText(d, Dlg::kAreaWholeId), pkUtf8ToAnsi("全部格(&P)"));
}

}  // namespace
