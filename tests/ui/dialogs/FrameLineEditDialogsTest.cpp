// The frame-ruler edit dialogs: the border width's fallbacks and limits, an
// expansion without a side, a division count outside its limits.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DialogsTestSupport.h"
#include "PKAppHost.h"
#include "PKWFrameLineEditDlgs.h"
#include "PkModalDriver.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {

// Wraps an action so that it runs just on a window holding the control probeId. For a null window
// or another dialog the step returns false and leaves act uncalled. The actions capture test
// locals by reference, so those locals must outlive DoModal.
PkModalDriver::Step In(int probeId, std::function<void(HWND)> act) {
  return [probeId, act](HWND a) {
    if (!a || !GetDlgItem(a, probeId)) return false;
    act(a);
    return true;
  };
}

struct FrameLineEditDialogs : pktest::DialogTest {};

}  // namespace

TEST_F(FrameLineEditDialogs, AWidthBeyondFiveMillimetresOpensAsThePreferenceAndTheGapKeepsItsMinimum) {
  PKAppHost::FrameLineSettings prefs;
  pkGetAppHost()->GetFrameLineSettings(prefs);
  // Both lengths are out of range but are corrected at different times: 7 mm is already replaced
  // by the preference when the box opens, while 0.5 mm is still shown and becomes 1.0 only in the
  // result.
  PKWChangeFrameLineWidthDlg dialog(KxLength(7.0, KxLength::kUnitMillimeter, 600.0),
                                    KxLength(0.5, KxLength::kUnitMillimeter, 600.0), 1);
  std::string width, gap;
  // Each flag starts at the opposite of what is expected, so a step that never ran fails the
  // checks.
  bool gapEnabled = false, gapAfterUntick = true;
  PkModalDriver driver;
  driver
      .Then(In(PKWChangeFrameLineWidthDlg::kGapId, [&](HWND d) {
        width = pktest::ItemText(d, PKWChangeFrameLineWidthDlg::kWidthId);
        gap = pktest::ItemText(d, PKWChangeFrameLineWidthDlg::kGapId);
        gapEnabled = IsWindowEnabled(GetDlgItem(d, PKWChangeFrameLineWidthDlg::kGapId));
        CheckDlgButton(d, PKWChangeFrameLineWidthDlg::kDoubleId, BST_UNCHECKED);
        // CheckDlgButton changes the tick without notifying the dialog, so the click is sent by
        // hand to make it update the gap field.
        SendMessageA(d, WM_COMMAND, MAKELONG(PKWChangeFrameLineWidthDlg::kDoubleId, BN_CLICKED),
                     (LPARAM)GetDlgItem(d, PKWChangeFrameLineWidthDlg::kDoubleId));
        gapAfterUntick = IsWindowEnabled(GetDlgItem(d, PKWChangeFrameLineWidthDlg::kGapId));
      }))
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(std::stod(width), prefs.lineWidthMm);
  EXPECT_EQ(gap.substr(0, 3), "0.5");
  EXPECT_TRUE(gapEnabled);
  EXPECT_FALSE(gapAfterUntick);
  EXPECT_NEAR(dialog.m_width.GetAs(KxLength::kUnitMillimeter), prefs.lineWidthMm, 1e-9);
  // The minimum applies even though the double line is off and the gap field disabled by then.
  EXPECT_NEAR(dialog.m_gap.GetAs(KxLength::kUnitMillimeter), 1.0, 1e-9) << "the edit's minimum";
  EXPECT_EQ(dialog.m_double, 0);
}

TEST_F(FrameLineEditDialogs, ExpandingWithoutASideSaysSoAndStaysOpen) {
  PKWFrameLineExpandDlg dialog(0, 0, 0);
  bool frameEdge = false, stillOpen = false;
  PkModalDriver driver;
  driver
      .Then(In(PKWFrameLineExpandDlg::kLeftId, [&](HWND d) {
        frameEdge = IsDlgButtonChecked(d, PKWFrameLineExpandDlg::kFrameEdgeId) == BST_CHECKED;
      }))
      .Press(IDOK)
      .Then(In(PKWFrameLineExpandDlg::kLeftId, [&](HWND d) {
        // Reaching this step shows that the first OK did not close the dialog; ticking a side lets
        // the second one succeed.
        stillOpen = true;
        CheckDlgButton(d, PKWFrameLineExpandDlg::kUpId, BST_CHECKED);
      }))
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_TRUE(frameEdge);
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(pktest::Alerts().size(), 1u);
  // rfind from position 0 compares the beginning only, so text after this phrase may vary.
  EXPECT_EQ(pkAnsiToUtf8(pktest::Alerts()[0].text.c_str()).rfind("没有选择框线尺的扩张方向", 0), 0u);
  EXPECT_EQ(dialog.m_up, 1);
  EXPECT_EQ(dialog.m_frameEdge, 1);
}

TEST_F(FrameLineEditDialogs, ADivisionCountOfOneBecomesTwoWithABeepAndIsRemembered) {
  PKWFrameLineSeparateDlg dialog(0, 0);
  PkModalDriver driver;
  driver
      .Then(In(PKWFrameLineSeparateDlg::kFirstCountId, [&](HWND d) {
        CheckDlgButton(d, PKWFrameLineSeparateDlg::kSecondOnId, BST_UNCHECKED);
        SetDlgItemTextA(d, PKWFrameLineSeparateDlg::kFirstCountId, "1");
        // The second count is typed while its box is unticked, yet 7 must still be remembered
        // below.
        SetDlgItemTextA(d, PKWFrameLineSeparateDlg::kSecondCountId, "7");
      }))
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(dialog.m_firstCount, 2);
  EXPECT_EQ(dialog.m_secondOn, 0);
  EXPECT_FALSE(pktest::Beeps().empty());
  EXPECT_TRUE(pktest::Alerts().empty());
  int32_t first = 0, second = 0;
  // Reads the counts from the application host, since checking the dialog's members alone would
  // not show that they were stored.
  pkGetAppHost()->GetSeparateCounts(first, second);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 7);
}
