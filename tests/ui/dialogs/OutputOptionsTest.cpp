// The output options block the export and print dialogs share, and the
// colour, raster and tone detail dialogs it opens: what opens enabled, what the
// controls write, what the page preview is shown, and Cancel putting every
// field back.
#include <gtest/gtest.h>

#include <functional>

#include "KxWPopupSlider.h"
#include "OutputDialogsTest.h"
#include "PKWOutputCommonDlg.h"
#include "PKWOutputPictureDlg.h"
#include "PKWPrintPictureDlg.h"
#include "PkModalDriver.h"

using namespace PKTOOL;

namespace {

using Block = PKWOutputCommonDlg;

// Each test gets a fresh fixture, but one dialog object serves every opening within a test, so a
// test that opens it in a loop has to end each round with OK or Cancel before it calls Open again.
struct OutputOptions : pktest::OutputDialogTest {
  PKWOutputPictureDlg dialog;
  PKWPrintPictureDlg printDialog;
  // Prepare hands over the settings before Create builds the window, so the controls come up
  // showing them. A null page opens the dialog with nothing to preview on. The check on Create is
  // an EXPECT because the function returns a value, which rules out an ASSERT.
  HWND Open(const PKOutputSettings& s, PKPageDocument* page) {
    dialog.Prepare(s, page);
    EXPECT_EQ(dialog.Create(host.hwnd), 1);
    return dialog.GetHandle();
  }
};

TEST_F(OutputOptions, AreasThePageCannotOfferAreDisabledAndReplaced) {
  struct Case {
    int tombow, selection, area;
    int checked;  // the area radio that opens checked
  } cases[] = {
      {0, 1, 1, Block::kAreaWholeId},      // no crop marks: the bleed area becomes the whole page
      {0, 1, 0, Block::kAreaWholeId},
      {1, 0, 3, Block::kAreaWholeId},      // no selection: its bounds become the whole page
      {1, 1, 3, Block::kAreaSelectionId},
      {1, 0, 1, Block::kAreaBleedId},
  };
  // Each row is carried to OK as well, so a replaced area is tested both as the radio shown and as
  // the value written.
  for (const Case& c : cases) {
    PKOutputSettings s = PageSettings(1);
    s.Details.HasTombow = c.tombow;
    s.Details.HasSelection = c.selection;
    s.Details.OutputArea = c.area;
    HWND d = Open(s, nullptr);
    // All four radios are compared with the expected one, so a second radio left checked fails
    // just as a missing one does.
    for (int id : std::initializer_list<int>{Block::kAreaFinishId, Block::kAreaBleedId, Block::kAreaWholeId, Block::kAreaSelectionId})
      EXPECT_EQ(Checked(d, id), id == c.checked) << c.area << " " << id;
    EXPECT_EQ(Enabled(d, Block::kAreaFinishId), c.tombow != 0);
    EXPECT_EQ(Enabled(d, Block::kAreaBleedId), c.tombow != 0);
    EXPECT_EQ(Enabled(d, Block::kAreaSelectionId), c.selection != 0);
    pktest::Click(d, IDOK);
    // The stored area is the radio's offset from the finish radio, so the ids have to stay
    // consecutive in the order finish, bleed, whole, selection. In the first row area 1 goes in
    // without crop marks, the whole page radio is checked, and 2 comes out.
    EXPECT_EQ(dialog.GetSettings().Details.OutputArea, c.checked - Block::kAreaFinishId);
  }
}

TEST_F(OutputOptions, MonochromeDisablesTheColourOnlyControlsButKeepsTheirValues) {
  PKOutputSettings s = PageSettings(1);
  // Color 2 opens the block in colour and 0 is monochrome. The tone switch starts off, so the
  // click on it further down turns it on.
  s.Details.Color = 2;
  s.Details.OutputTemplate = 1;
  s.Details.OutputTone = 0;
  HWND d = Open(s, nullptr);
  EXPECT_TRUE(Enabled(d, Block::kTemplateId));
  EXPECT_TRUE(Enabled(d, Block::kColorDetailsId));
  EXPECT_FALSE(Enabled(d, Block::kToneDetailsId));  // tones are not output
  pktest::Click(d, Block::kMonoId);
  EXPECT_FALSE(Enabled(d, Block::kTemplateId));
  EXPECT_FALSE(Enabled(d, Block::kColorDetailsId));
  // The tone details hang on the tone switch alone: they become available here although the block
  // is already monochrome.
  pktest::Click(d, Block::kToneId);
  EXPECT_TRUE(Enabled(d, Block::kToneDetailsId));
  // PageSettings does not set OutputText, so the 0 expected below relies on a new PKOutputDetails
  // having text output on.
  pktest::Click(d, Block::kTextId);  // on to off
  pktest::Click(d, IDOK);
  const PKOutputDetails& out = dialog.GetSettings().Details;
  EXPECT_EQ(out.Color, 0);
  // The template box was disabled when OK came, yet its 1 is written back. Disabling a control
  // must not clear the field behind it.
  EXPECT_EQ(out.OutputTemplate, 1);
  EXPECT_EQ(out.OutputTone, 1);
  EXPECT_EQ(out.OutputText, 0);
}

TEST_F(OutputOptions, ChangesShowOnThePageThroughTheViewsPreviewMode) {
  // The view's mode says where its preview reads: mode 2 (the export
  // dialog's preview) the export defaults, mode 1 (the print dialog's) the
  // print defaults, mode 0 (no preview) nothing.
  for (int mode : {0, 1, 2}) {
    // The rounds write to the application's defaults, so each starts from the restored ones, with
    // both grid fields forced to 0. A 1 found later can then only come from this round's click.
    defaults.Restore();
    pkGetOutputDefaults().exports.Settings.Details.OutputGrid = 0;
    pkGetOutputDefaults().print.Settings.Details.OutputGrid = 0;
    view.updates = 0;
    HWND d = nullptr;
    // The print dialog takes its own settings type and has its own preview flag, so mode 1 cannot
    // go through Open.
    if (mode == 1) {
      printDialog.m_bPreview = 1;
      PKPrintSettings s;
      s.Kind = 1;
      printDialog.Prepare(s, doc.get());
      EXPECT_EQ(printDialog.Create(host.hwnd), 1);
      d = printDialog.GetHandle();
    } else {
      dialog.m_bPreview = mode == 2;
      d = Open(PageSettings(1), doc.get());
    }
    EXPECT_EQ(view.outputPreviewMode, mode);
    // Counting starts again after the opening, so an update caused by bringing up the dialog
    // cannot satisfy the check on the click.
    view.updates = 0;
    pktest::Click(d, Block::kGridId);
    // One click turns the grid on, and just the set belonging to the mode may follow: mode 2 gives
    // exports 1 and print 0, mode 1 the reverse, and mode 0 leaves both at 0.
    EXPECT_EQ(pkGetOutputDefaults().exports.Settings.Details.OutputGrid, mode == 2 ? 1 : 0) << mode;
    EXPECT_EQ(pkGetOutputDefaults().print.Settings.Details.OutputGrid, mode == 1 ? 1 : 0) << mode;
    EXPECT_GT(view.updates, 0) << mode;  // the page is shown anew in every mode
    pktest::Click(d, IDCANCEL);
  }
}

// ---- Detail dialogs ----

// Runs a detail dialog modally; act gets it once it is up and answers the button that ends it.
template <class Dlg>
void RunDetails(Dlg& dlg, std::function<int(HWND)> act) {
  // DoModal does not return until the dialog ends, so the step that operates it has to be queued
  // first. For the same reason act may capture the caller's locals by reference: they outlive the
  // whole run.
  PkModalDriver driver;
  driver.Then([act](HWND active) {
    // False means the dialog is not up yet; a window counts as the dialog once it has an OK
    // button.
    if (!active || !GetDlgItem(active, IDOK)) return false;
    const int end = act(active);
    // The closing click is posted, not sent, so this step returns before the dialog starts to end.
    PostMessageA(active, WM_COMMAND, MAKELONG(end, BN_CLICKED), (LPARAM)GetDlgItem(active, end));
    return true;
  });
  dlg.DoModal(nullptr);
}

using Colours = PKWOutputPictureDetailsDlg;

TEST_F(OutputOptions, ColourDetailsOpenOnTheStoredChoices) {
  // Pointers to members let one table cover several fields. The fields treat unexpected values
  // differently: 2 selects the cyan radio for ColorName but the layer radio for ColorNombre.
  struct Case {
    int32_t PKOutputDetails::*field;
    int32_t value;
    int checked;
  } cases[] = {
      {&PKOutputDetails::ColorText, 0, Colours::kTextLayerId},
      {&PKOutputDetails::ColorText, 1, Colours::kTextCyanId},
      {&PKOutputDetails::ColorText, 7, Colours::kTextBlackId},  // anything else is black
      {&PKOutputDetails::ColorName, 2, Colours::kNameCyanId},   // any non-zero value
      {&PKOutputDetails::ColorOther, 1, Colours::kOtherBlackId},
      {&PKOutputDetails::ColorNombre, 2, Colours::kNombreLayerId},  // only 1 checks the second
      {&PKOutputDetails::ColorNombre, 1, Colours::kNombreCyanId},
  };
  for (const Case& c : cases) {
    PKOutputDetails details;
    details.*c.field = c.value;
    Colours dlg(&details, nullptr, Block::kExportKind);
    bool checked = false;
    RunDetails(dlg, [&](HWND d) {
      // The radio has to be read while the dialog is up, because its controls are gone once
      // DoModal returns.
      checked = Checked(d, c.checked);
      return IDOK;
    });
    EXPECT_TRUE(checked) << c.value << " " << c.checked;
  }
}

TEST_F(OutputOptions, DetailClicksWriteAtOnceAndCancelRestoresEveryField) {
  for (int kind : {Block::kPrintKind, Block::kExportKind}) {
    defaults.Restore();
    PKOutputDetails details;
    details.Color = 2;
    details.ColorText = 0;
    details.ColorGrid = 1;
    // The dialog edits details itself through the pointer, so a copy taken beforehand is needed to
    // compare with after Cancel.
    const PKOutputDetails before = details;
    Colours dlg(&details, doc.get(), kind);
    int textDuring = -1;
    int storedDuring = -1;
    view.updates = 0;
    RunDetails(dlg, [&](HWND d) {
      pktest::Click(d, Colours::kTextBlackId);
      pktest::Click(d, Colours::kGridBlackId);
      // Both values are caught in the middle of the run, since Cancel undoes them: ColorText goes
      // from 0 to 2 with the click and is back at 0 afterwards.
      textDuring = details.ColorText;
      const PKOutputDefaults& app = pkGetOutputDefaults();
      storedDuring = (kind == Block::kPrintKind ? app.print.Settings.Details : app.exports.Settings.Details).ColorText;
      return IDCANCEL;
    });
    EXPECT_EQ(textDuring, 2) << kind;
    EXPECT_EQ(storedDuring, 2) << kind;  // shown on the page at once
    EXPECT_EQ(details.ColorText, before.ColorText) << kind;
    EXPECT_EQ(details.ColorGrid, before.ColorGrid) << kind;
    const PKOutputDefaults& app = pkGetOutputDefaults();
    // Cancel has to reach the preview's copy too. The 1 is the ColorGrid that details held on
    // opening, now found again in the defaults of the dialog's kind.
    EXPECT_EQ((kind == Block::kPrintKind ? app.print.Settings.Details : app.exports.Settings.Details).ColorGrid, 1) << kind;
    EXPECT_GT(view.updates, 0);
  }
}

TEST_F(OutputOptions, DetailsWithoutAPageTouchNoPreview) {
  PKOutputDetails details;
  const PKOutputDefaults before = pkGetOutputDefaults();
  Colours dlg(&details, nullptr, Block::kPrintKind);
  RunDetails(dlg, [](HWND d) {
    pktest::Click(d, Colours::kTextBlackId);
    return IDOK;
  });
  // The click still writes to the details; without a page it is just the defaults and the view
  // that stay untouched.
  EXPECT_EQ(details.ColorText, 2);
  EXPECT_EQ(pkGetOutputDefaults().print.Settings.Details.ColorText, before.print.Settings.Details.ColorText);
  EXPECT_EQ(view.updates, 0);
}

using Raster = PKWOutputRasterDetailsDlg;

TEST_F(OutputOptions, RasterMethodsDependOnTheColourMode) {
  // The colour list has one more entry, at the front, which shifts the numbering: in monochrome
  // entry 0 stands for method 1, in colour entry 1 does. Method 1 is the one that offers the
  // threshold.
  struct Case {
    int color, entries;
    int entry;        // chosen entry
    int32_t method;   // what it stands for
    bool threshold;   // the threshold field is offered
  } cases[] = {
      {0, 3, 0, 1, true}, {0, 3, 1, 2, false}, {2, 4, 1, 1, true}, {2, 4, 0, 0, false}, {2, 4, 3, 3, false},
  };
  for (const Case& c : cases) {
    PKOutputDetails details;
    details.Color = c.color;
    // A stored type of -1 means per layer, which is why the method list opens disabled.
    details.MonoTraceType = -1;
    Raster dlg(&details, nullptr, Block::kExportKind);
    int entries = 0;
    bool comboAtOpen = true, thresholdOffered = false;
    RunDetails(dlg, [&](HWND d) {
      entries = int(SendDlgItemMessageA(d, Raster::kMethodId, CB_GETCOUNT, 0, 0));
      comboAtOpen = Enabled(d, Raster::kMethodId);
      // The switch to an own method comes first, because the list is disabled until then.
      pktest::Click(d, Raster::kOwnMethodId);
      pktest::ChooseEntry(d, Raster::kMethodId, c.entry);
      thresholdOffered = Enabled(d, Raster::kThresholdId) && Enabled(d, Raster::kSliderButtonId);
      // The 200 is expected in every row, including those where the field is not offered: the
      // threshold is stored whatever the method.
      pktest::TypeInto(GetDlgItem(d, Raster::kThresholdId), "200");
      return IDOK;
    });
    EXPECT_EQ(entries, c.entries);
    EXPECT_FALSE(comboAtOpen);  // per layer at first
    EXPECT_EQ(details.MonoTraceType, c.method) << c.color << " " << c.entry;
    EXPECT_EQ(thresholdOffered, c.threshold) << c.color << " " << c.entry;
    EXPECT_EQ(details.MonoTraceThreshold, 200);
  }
}

TEST_F(OutputOptions, RasterDetailsBackToPerLayerAndCancel) {
  PKOutputDetails details;
  details.Color = 0;
  details.MonoTraceType = 1;
  details.MonoTraceThreshold = 90;
  Raster dlg(&details, nullptr, Block::kExportKind);
  int during = 0;
  RunDetails(dlg, [&](HWND d) {
    EXPECT_EQ(SendDlgItemMessageA(d, Raster::kMethodId, CB_GETCURSEL, 0, 0), 0);  // threshold is entry 0
    EXPECT_EQ(pktest::ItemText(d, Raster::kThresholdId), "90");
    pktest::Click(d, Raster::kPerLayerId);
    // Going back to per layer writes -1 at once. The value is taken here because Cancel then
    // restores the 1.
    during = details.MonoTraceType;
    EXPECT_FALSE(Enabled(d, Raster::kThresholdId));
    return IDCANCEL;
  });
  EXPECT_EQ(during, -1);
  EXPECT_EQ(details.MonoTraceType, 1);
}

using Tone = PKWOutputToneDetailsDlg;

TEST_F(OutputOptions, ToneDetailsFollowTheirSwitchesAndTheColourMode) {
  for (int color : {0, 2}) {
    PKOutputDetails details;
    details.Color = color;
    details.ToneRevisionBlack = 0;
    details.ToneViewType = 1;
    details.ToneLineType = 0;
    Tone dlg(&details, nullptr, Block::kPrintKind);
    bool valueAtOpen = true, valueAfterSwitch = false, viewEnabled = false, dotsShown = false;
    RunDetails(dlg, [&](HWND d) {
      // At opening neither control may be enabled, hence the "or"; after the switch both must be,
      // hence the "and" further down.
      valueAtOpen = Enabled(d, Tone::kBlackValueId) || Enabled(d, Tone::kBlackButtonId);
      viewEnabled = Enabled(d, Tone::kViewGreyId);
      dotsShown = Checked(d, Tone::kViewDotsId);
      pktest::Click(d, Tone::kBlackId);
      valueAfterSwitch = Enabled(d, Tone::kBlackValueId) && Enabled(d, Tone::kBlackButtonId);
      pktest::TypeInto(GetDlgItem(d, Tone::kBlackValueId), "-12.5");
      pktest::Click(d, Tone::kLineResolutionId);
      // The view choice is disabled in monochrome, so it is clicked in colour only. There the
      // stored type goes from 1 to 2, while in monochrome it stays 1 although the dots radio is
      // shown checked.
      if (color == 2) pktest::Click(d, Tone::kViewDotsId);
      return IDOK;
    });
    EXPECT_FALSE(valueAtOpen);
    EXPECT_TRUE(valueAfterSwitch);
    EXPECT_EQ(viewEnabled, color == 2);
    EXPECT_EQ(dotsShown, color != 2);  // monochrome output is always dots
    EXPECT_EQ(details.ToneRevisionBlack, 1);
    EXPECT_DOUBLE_EQ(details.ToneBlackValue, -12.5);
    EXPECT_EQ(details.ToneLineType, 1);
    EXPECT_EQ(details.ToneViewType, color == 2 ? 2 : 1) << "monochrome keeps the stored view type";
  }
}

// A popup slider's move reaches the details at once: its change notice reads
// the controls again (the field's shown value over a poked one), its other
// notices do not.
template <class Dlg, class Value>
void ExpectSliderChangesRead(PKOutputDetails details, Value PKOutputDetails::*field, Value poked,
                             WPARAM otherNotice) {
  const Value shown = details.*field;
  Dlg dlg(&details, nullptr, PKWOutputCommonDlg::kExportKind);
  Value afterOther{}, afterChange{};
  RunDetails(dlg, [&](HWND d) {
    // The field is changed behind the dialog's back, so control and field now disagree and a fresh
    // read shows itself. With 90 shown and 7 poked, the other notice leaves 7 and the change
    // notice brings back 90.
    details.*field = poked;
    SendMessageA(d, KxWPopupSlider::kNotify, otherNotice, 0);
    afterOther = details.*field;
    SendMessageA(d, KxWPopupSlider::kNotify, KxWPopupSlider::kChanged, 0);
    afterChange = details.*field;
    return IDOK;
  });
  EXPECT_EQ(afterOther, poked);
  EXPECT_EQ(afterChange, shown);
}

TEST_F(OutputOptions, SliderChangesOfTheDetailDialogsAreReadAtOnce) {
  PKOutputDetails details;
  // Type 1 and revision 1 switch on the threshold and the black value, the two fields the sliders
  // belong to.
  details.MonoTraceType = 1;
  details.MonoTraceThreshold = 90;
  details.ToneRevisionBlack = 1;
  details.ToneBlackValue = -5.0;
  ExpectSliderChangesRead<Raster>(details, &PKOutputDetails::MonoTraceThreshold, 7, KxWPopupSlider::kDestroyed);
  // Value is deduced from the field and from the poked literal, so their types must agree: 3 in
  // place of 3.0 would not compile.
  ExpectSliderChangesRead<Tone>(details, &PKOutputDetails::ToneBlackValue, 3.0, KxWPopupSlider::kFinished);
}

TEST_F(OutputOptions, DetailButtonsOfTheBlockEditItsDetails) {
  PKOutputSettings s = PageSettings(1);
  // Colour mode is required here, since the colour details button is disabled in monochrome.
  s.Details.Color = 2;
  s.Details.ColorTombow = 0;
  HWND d = Open(s, nullptr);
  PkModalDriver driver;
  driver.Then([](HWND active) {
    // The block's own dialog has an OK button too, so the detail dialog is recognised by a radio
    // of its own.
    if (!active || !GetDlgItem(active, Colours::kTombowBlackId)) return false;
    pktest::Click(active, Colours::kTombowBlackId);
    PostMessageA(active, WM_COMMAND, MAKELONG(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(active, IDOK));
    return true;
  });
  // This click returns only after the modal detail dialog has closed, so the driver must be ready
  // before it. The OK that follows then passes the edited details on.
  pktest::Click(d, Block::kColorDetailsId);
  pktest::Click(d, IDOK);
  EXPECT_EQ(dialog.GetSettings().Details.ColorTombow, 2);
}

}  // namespace
