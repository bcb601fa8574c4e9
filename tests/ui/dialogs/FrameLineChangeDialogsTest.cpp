// The frame-ruler conversion dialogs: the outputs and their controls, the
// raster-only form, a dialog with nothing to make, and the choices both
// remember for the next conversion.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DialogsTestSupport.h"
#include "PKAppHost.h"
#include "PKWFrameLineChangeDlg.h"
#include "PKWFrameLineChangeSingleDlg.h"
#include "PkModalDriver.h"

using namespace PKTOOL;

namespace {

using Change = PKWFrameLineChangeDlg;
using Single = PKWFrameLineChangeSingleDlg;

// Builds a driver step that reports false, without calling act, while there is no window or the
// window lacks the probe control, and true once act has run. The probe id is how a step recognises
// its dialog, so it must be an id that dialog really has. Both arguments are captured by copy
// because the step outlives this call.
PkModalDriver::Step In(int probeId, std::function<void(HWND)> act) {
  return [probeId, act](HWND a) {
    if (!a || !GetDlgItem(a, probeId)) return false;
    act(a);
    return true;
  };
}

// A missing control gives a null handle, which also reads as disabled, so false covers both cases.
bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)); }
bool Checked(HWND d, int id) { return IsDlgButtonChecked(d, id) == BST_CHECKED; }

// A click on a check box: its state turns over and the dialog hears of it.
void Toggle(HWND d, int id) {
  // CheckDlgButton changes the mark without notifying the dialog, so the BN_CLICKED message is
  // sent by hand. It goes second so that a handler reading the box finds the new state.
  CheckDlgButton(d, id, Checked(d, id) ? BST_UNCHECKED : BST_CHECKED);
  SendMessageA(d, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)GetDlgItem(d, id));
}

// Remembered choices live in the application host and outlast a dialog, so every test starts by
// storing the same known set: raster and frame outputs on, ruler off, separate panel layers.
struct FrameLineChangeDialogs : pktest::DialogTest {
  void SetUp() override {
    pktest::DialogTest::SetUp();
    PKAppHost::FrameBorderDefaults start;
    start.rasterLayerName = "frames";
    start.rulerLayerName = "";
    start.frameLayerName = "koma";
    start.frameSingle = 0;
    start.leaveLayer = 1;
    start.outputRaster = 1;
    start.outputRuler = 0;
    start.outputFrame = 1;
    pkGetAppHost()->SetFrameBorderDefaults(start);
  }
  // Reads the choices back from the host, so a check sees what was stored and not what the dialog
  // object holds.
  static PKAppHost::FrameBorderDefaults Remembered() {
    PKAppHost::FrameBorderDefaults out;
    pkGetAppHost()->GetFrameBorderDefaults(out);
    return out;
  }
};

}  // namespace

TEST_F(FrameLineChangeDialogs, OutputsEnableTheirGroupsAndTheTargetRuleFollowsTheList) {
  Change dialog(600, 0, 1, 0);
  // Each flag starts at the opposite of its expected value, so a step that never ran fails the
  // checks instead of passing by default.
  struct Seen {
    int entries = 0, first = 0;
    bool rulerName = true, frameGroup = false, margin = false, single = false;
    bool holderName = true, holderResolution = true, holderKeep = true;
    bool vectorName = false, vectorResolution = true, rasterStatic = false;
    bool drawOffTarget = true, drawOffName = true, rulerNameOn = false, frameGroupOff = true;
    std::string layerName, frameName;
  } s;
  PkModalDriver driver;
  driver
      .Then(In(Change::kTargetId, [&](HWND d) {
        s.entries = int(SendDlgItemMessageA(d, Change::kTargetId, CB_GETCOUNT, 0, 0));
        // The item data, not the list position, says which target an entry stands for.
        s.first = int(SendDlgItemMessageA(d, Change::kTargetId, CB_GETITEMDATA, 0, 0));
        s.layerName = pktest::ItemText(d, Change::kLayerNameId);
        s.frameName = pktest::ItemText(d, Change::kFrameNameId);
        s.rulerName = Enabled(d, Change::kRulerNameId);
        s.frameGroup = Enabled(d, Change::kPreviewDepthId);
        s.margin = Enabled(d, Change::kMarginButtonId);
        s.single = Enabled(d, Change::kSingleId);
        // From here each reading depends on the choices made before it, so the order of these
        // lines matters.
        pktest::ChooseEntry(d, Change::kTargetId, 0);  // the holder
        s.holderName = Enabled(d, Change::kLayerNameId);
        s.holderResolution = Enabled(d, Change::kResolutionId);
        s.holderKeep = Enabled(d, Change::kKeepId);
        pktest::ChooseEntry(d, Change::kTargetId, 2);  // a new vector layer
        s.vectorName = Enabled(d, Change::kLayerNameId);
        s.vectorResolution = Enabled(d, Change::kResolutionId);
        s.rasterStatic = Enabled(d, Change::kRasterStaticId);
        Toggle(d, Change::kOutputRasterId);  // off
        s.drawOffTarget = Enabled(d, Change::kTargetId);
        s.drawOffName = Enabled(d, Change::kLayerNameId);
        // With raster already off and frame about to go off, the ruler is the one output left.
        // Without it OK would not close the dialog.
        Toggle(d, Change::kOutputRulerId);  // on
        s.rulerNameOn = Enabled(d, Change::kRulerNameId);
        Toggle(d, Change::kOutputFrameId);  // off
        // Joined with "or", so a single control left enabled is enough to fail the check.
        s.frameGroupOff = Enabled(d, Change::kPreviewResolutionId) || Enabled(d, Change::kMarginId);
      }))
      .Press(IDOK);
  // The driver's steps run while DoModal blocks, so the readings are complete once it returns.
  ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(s.entries, 3);
  EXPECT_EQ(s.first, Change::kTargetHolder);
  EXPECT_EQ(s.layerName, "frames");  // the remembered name
  EXPECT_EQ(s.frameName, "koma");
  EXPECT_FALSE(s.rulerName) << "no ruler layer asked for";
  EXPECT_TRUE(s.frameGroup && s.margin && s.single) << "panel layers asked for";
  EXPECT_FALSE(s.holderName || s.holderResolution || s.holderKeep) << "the holder keeps itself";
  EXPECT_TRUE(s.vectorName && s.rasterStatic);
  EXPECT_FALSE(s.vectorResolution) << "a vector layer has no resolution to choose";
  EXPECT_FALSE(s.drawOffTarget || s.drawOffName);
  EXPECT_TRUE(s.rulerNameOn);
  EXPECT_FALSE(s.frameGroupOff);
  // What OK hands back and remembers.
  EXPECT_EQ(dialog.m_outputRaster, 0);
  EXPECT_EQ(dialog.m_outputRuler, 1);
  EXPECT_EQ(dialog.m_outputFrame, 0);
  // The vector choice survives even though switching raster off disabled the list.
  EXPECT_EQ(dialog.m_target, Change::kTargetVector);
  EXPECT_EQ(dialog.m_resolutionUnit, 2);
  const auto r = Remembered();
  EXPECT_EQ(r.outputRaster, 0);
  EXPECT_EQ(r.outputRuler, 1);
  EXPECT_EQ(r.outputFrame, 0);
  // The layer name is kept although its output was switched off.
  EXPECT_STREQ(r.rasterLayerName.GetStr(), "frames");
}

TEST_F(FrameLineChangeDialogs, NothingToMakeKeepsTheDialogOpenSilentlyAndRemembersNothing) {
  Change dialog(600, 0, 0, 0);
  bool stillOpen = false;
  PkModalDriver driver;
  driver
      .Then(In(Change::kTargetId, [&](HWND d) {
        // Toggling only a checked box leaves it off whatever state it began in. The ruler is
        // already off from the stored choices.
        if (Checked(d, Change::kOutputRasterId)) Toggle(d, Change::kOutputRasterId);
        if (Checked(d, Change::kOutputFrameId)) Toggle(d, Change::kOutputFrameId);
        // An edit that would show up in the stored choices if the refused OK or the cancel saved
        // anything.
        SetDlgItemTextA(d, Change::kFrameNameId, "changed");
      }))
      .Press(IDOK)
      .Then(In(Change::kTargetId, [&](HWND) { stillOpen = true; }))
      .Press(IDCANCEL);
  // Emptied first so that only alerts raised during this run are counted.
  pktest::Alerts().clear();
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(pktest::Alerts().empty());
  const auto r = Remembered();
  EXPECT_STREQ(r.frameLayerName.GetStr(), "koma");
  EXPECT_EQ(r.outputRaster, 1);
}

TEST_F(FrameLineChangeDialogs, RasterOnlyDrawsTheFrameLinesAndAKeptLayerStays) {
  Change dialog(600, 1, 1, 1);
  bool others = true, outputs = true, keepEnabled = true, keepChecked = false;
  PkModalDriver driver;
  driver
      .Then(In(Change::kTargetId, [&](HWND d) {
        // One enabled control among these makes the result true, so the later check requires all
        // of them to be disabled.
        others = Enabled(d, Change::kRulerNameId) || Enabled(d, Change::kFrameNameId) ||
                 Enabled(d, Change::kPreviewResolutionId) || Enabled(d, Change::kMarginId) ||
                 Enabled(d, Change::kEachId) || Enabled(d, Change::kMarginButtonId);
        outputs = Enabled(d, Change::kOutputRasterId) || Enabled(d, Change::kOutputRulerId) ||
                  Enabled(d, Change::kOutputFrameId);
        keepEnabled = Enabled(d, Change::kKeepId);
        keepChecked = Checked(d, Change::kKeepId);
      }))
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_FALSE(others);
  EXPECT_FALSE(outputs);
  EXPECT_FALSE(keepEnabled);
  EXPECT_TRUE(keepChecked);
  EXPECT_EQ(dialog.m_outputRaster, 1);
  EXPECT_EQ(dialog.m_outputRuler, 0);
  // The stored choice for panel layers is 1, so 0 here shows that the raster-only form overrides
  // what was remembered.
  EXPECT_EQ(dialog.m_outputFrame, 0);
  EXPECT_EQ(dialog.m_keep, 1);
}

TEST_F(FrameLineChangeDialogs, PanelLayersOnlyRemembersTheNameAndTheOneLayerChoice) {
  Single dialog(600);
  std::string name, margin;
  bool each = false;
  PkModalDriver driver;
  driver
      .Then(In(Single::kDepthId, [&](HWND d) {
        name = pktest::ItemText(d, Single::kNameId);
        margin = pktest::ItemText(d, Single::kMarginId);
        // Expected checked because the stored frameSingle is 0.
        each = Checked(d, Single::kEachId);
        SetDlgItemTextA(d, Single::kNameId, "panel");
        SetDlgItemTextA(d, Single::kMarginId, "25");  // beyond the 20 mm the margin allows
        pktest::Click(d, Single::kSingleId);
      }))
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(name, "koma");
  // Only the first two characters are compared, so anything after a two-digit margin is ignored.
  EXPECT_EQ(margin.substr(0, 2), std::to_string(pkGetAppHost()->GetRulerFrameMargin()));
  EXPECT_TRUE(each);
  EXPECT_STREQ(dialog.m_name.GetStr(), "panel");
  // The typed 25 is brought down to 20 and OK still closes the dialog.
  EXPECT_EQ(dialog.m_marginMm, 20);
  EXPECT_EQ(dialog.m_single, 1);
  // The step never touches depth or resolution, so these are the values the dialog starts with.
  EXPECT_EQ(dialog.m_depth, 2);
  EXPECT_EQ(dialog.m_resolution, int32_t(pkGetAppHost()->GetPageResolutionStandard()));
  // This dialog shares its stored record with the larger one, so saving must replace the panel
  // name and the one-layer choice while carrying the other fields over.
  const auto r = Remembered();
  EXPECT_STREQ(r.frameLayerName.GetStr(), "panel");
  EXPECT_EQ(r.frameSingle, 1);
  EXPECT_STREQ(r.rasterLayerName.GetStr(), "frames") << "the other choices stay as they were";
  EXPECT_EQ(r.outputFrame, 1);
}
