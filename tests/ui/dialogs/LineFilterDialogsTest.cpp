// The line edit dialogs (vector and raster layers) and the line width dialog:
// what opens usable, OK closed while neither smoothing nor joining is chosen,
// the colour rows acting as one choice each, white taken away where the layer
// cannot draw it, and what OK reads back into the record.
#include <gtest/gtest.h>

#include <string>

#include "DialogsTestSupport.h"
#include "KxWFBResource.h"
#include "win32/codepage.h"
#include "PKCommandSettingsDataFilterLine.h"
#include "PKWLineFilterDlgs.h"
#include "PkModalDriver.h"

using namespace PKTOOL;

namespace {

using LineFilterDialogs = pktest::DialogTest;

// An id without a control gives a null window, which also reads as closed.
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

// Clicks a flat button the way its press reaches the dialog.
void Press(HWND dialog, int id) {
  // Sends the notification to the dialog itself, with the control's id and handle, instead of
  // simulating the mouse on the button.
  SendMessageA(dialog, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// Runs the dialog, does `act` once it is up, then presses OK (or Cancel).
template <class Dialog, class Act>
int RunDialog(Dialog& dialog, Act act, int press = IDOK) {
  // The action runs inside DoModal, so whatever it stores in the caller's locals is complete when
  // this function returns. It waits for a window with an OK button, and the button is pressed only
  // after the action has finished.
  PkModalDriver driver;
  driver
      .Then([&](HWND active) {
        if (!active || !GetDlgItem(active, IDOK)) return false;
        act(active);
        return true;
      })
      .Press(press);
  return int(dialog.DoModal(nullptr));
}

}  // namespace

// Opens with smoothing on and joining off, then exchanges the two. Between the clicks nothing is
// chosen, and OK must be closed at that moment.
TEST_F(LineFilterDialogs, VectorLineEditClosesOkWithoutAChoiceAndReadsTheStrengths) {
  PKCommandSettingsDataFilterModifyLine s;
  s.smoothing = 1, s.vectorSmoothStrength = 7, s.joining = 0, s.vectorJoinStrength = 3, s.wholeLines = 1;
  PKWModifyLineVectorDlg dialog;
  dialog.SetSettings(s);
  // Each flag starts at the opposite of what is expected, so an action that never ran fails the
  // test.
  bool joinEditOpen = true, okWithNone = true, okWithJoining = false;
  std::string strength;
  ASSERT_EQ(RunDialog(dialog,
                [&](HWND d) {
                  strength = pktest::ItemText(d, PKWModifyLineVectorDlg::kSmoothEditId);
                  joinEditOpen = Enabled(d, PKWModifyLineVectorDlg::kJoinEditId);
                  pktest::Click(d, PKWModifyLineVectorDlg::kSmoothId);  // off: nothing chosen
                  okWithNone = Enabled(d, IDOK);
                  pktest::Click(d, PKWModifyLineVectorDlg::kJoinId);
                  okWithJoining = Enabled(d, IDOK);
                  // The join field opens only with its check box, so the text goes in after the
                  // click.
                  pktest::TypeInto(GetDlgItem(d, PKWModifyLineVectorDlg::kJoinEditId), "12");
                }),
            IDOK);
  EXPECT_EQ(strength, "7");
  EXPECT_FALSE(joinEditOpen);
  EXPECT_FALSE(okWithNone);
  EXPECT_TRUE(okWithJoining);
  PKCommandSettingsDataFilterModifyLine out;
  dialog.GetSettings(out);
  EXPECT_EQ(out.smoothing, 0);
  EXPECT_EQ(out.joining, 1);
  EXPECT_EQ(out.vectorJoinStrength, 12);
  // Switching smoothing off does not lose its strength: the 7 is still read back.
  EXPECT_EQ(out.vectorSmoothStrength, 7);
  EXPECT_EQ(out.wholeLines, 1);
}

// Colours count 0 black, 1 white, 2 transparent, in the order of each row's buttons. The record
// asks for white drawing on a layer that cannot draw it, so the dialog must close that button and
// fall back to black.
TEST_F(LineFilterDialogs, RasterLineEditWithoutWhiteGivesBlackBackAndEachColourRowIsOneChoice) {
  PKCommandSettingsDataFilterModifyLine s;
  s.referenceColor = 2, s.drawColor = 1, s.rasterJoinWidth = 0.5, s.rasterSmoothStrength = 3;
  PKWModifyLineRasterDlg dialog(0);
  dialog.SetSettings(s);
  bool whiteOpen = true, clearOpen = false, okWithNone = true, colorsOpenWithoutJoining = true;
  std::string width;
  // Each colour button shows its picture and names its colour in its hint.
  std::string hints[2][3];
  bool pictures[2][3] = {};
  ASSERT_EQ(RunDialog(dialog,
                [&](HWND d) {
                  for (int row = 0; row < 2; ++row)
                    for (int i = 0; i < 3; ++i) {
                      const KxWFlatButton::_RESOURCEINFO* item = dialog.ColorButton(row, i).GetItem(0);
                      // A button without a picture resource keeps its empty hint and false flag,
                      // which the checks after the run then report.
                      if (!item || !item->resource) continue;
                      pictures[row][i] = item->resource->m_hImage != nullptr;
                      hints[row][i] = pkAnsiToUtf8(item->resource->m_strHint.GetStr());
                    }
                  width = pktest::ItemText(d, PKWModifyLineRasterDlg::kWidthEditId);
                  // The button ids of a row are consecutive, so the colour's number is its offset
                  // from the first: +1 is white and +2 transparent.
                  whiteOpen = Enabled(d, PKWModifyLineRasterDlg::kFirstDrawId + 1);
                  clearOpen = Enabled(d, PKWModifyLineRasterDlg::kFirstDrawId + 2);
                  // The reference row: transparent to black.
                  Press(d, PKWModifyLineRasterDlg::kFirstReferenceId);
                  // Both options start switched on. These two clicks turn both off, which must
                  // close OK and, because joining is off, the colour buttons as well.
                  pktest::Click(d, PKWModifyLineRasterDlg::kSmoothId);
                  pktest::Click(d, PKWModifyLineRasterDlg::kJoinId);
                  okWithNone = Enabled(d, IDOK);
                  colorsOpenWithoutJoining = Enabled(d, PKWModifyLineRasterDlg::kFirstReferenceId);
                  // Joining goes back on, since OK would otherwise stay closed and the dialog
                  // could not be accepted.
                  pktest::Click(d, PKWModifyLineRasterDlg::kJoinId);
                }),
            IDOK);
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(hints[row][0], "黑");
    EXPECT_EQ(hints[row][1], "白");
    EXPECT_EQ(hints[row][2], "透明");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(pictures[row][i]) << "row " << row << " button " << i;
  }
  EXPECT_EQ(width, "0.50 mm");
  EXPECT_FALSE(whiteOpen);
  EXPECT_TRUE(clearOpen);
  EXPECT_FALSE(okWithNone);
  EXPECT_FALSE(colorsOpenWithoutJoining);
  PKCommandSettingsDataFilterModifyLine out;
  dialog.GetSettings(out);
  // Pressing black replaced the stored 2, so the row holds one colour and not a set of them.
  EXPECT_EQ(out.referenceColor, 0);
  EXPECT_EQ(out.drawColor, 0);  // the stored white became black
  EXPECT_EQ(out.smoothing, 0);
  EXPECT_EQ(out.joining, 1);
  EXPECT_DOUBLE_EQ(out.rasterJoinWidth, 0.5);
}

// Method 2 is not offered on a raster layer, so the dialog opens on thickening (button 1500)
// instead. The whole line option is closed too, and its stored 1 comes back as 0.
TEST_F(LineFilterDialogs, LineWidthOnARasterLayerOffersOnlyTheTwoWidths) {
  PKCommandSettingsDataFilterLineVolume s;
  s.method = 2, s.thinWidth = 0.3, s.wholeLines = 1;
  PKWLineVolumeDlg dialog(0);
  dialog.SetSettings(s);
  bool thickenChecked = false, ratioOpen = true, wholeOpen = true, thinEditOpen = true, thickenEditAfter = true;
  ASSERT_EQ(RunDialog(dialog,
                [&](HWND d) {
                  thickenChecked = IsDlgButtonChecked(d, 1500) == BST_CHECKED;
                  // Joined by "or", so the single false expected below covers all three controls.
                  ratioOpen = Enabled(d, 1501) || Enabled(d, 1563) || Enabled(d, 1502);
                  wholeOpen = Enabled(d, PKWLineVolumeDlg::kWholeLineId);
                  thinEditOpen = Enabled(d, 1508);
                  // Chooses thinning, which closes the thickening field 1503 and opens 1508 for
                  // the new width. OK reads this choice back as method 1.
                  pktest::Click(d, 1506);
                  thickenEditAfter = Enabled(d, 1503);
                  pktest::TypeInto(GetDlgItem(d, 1508), "0.25");
                }),
            IDOK);
  EXPECT_TRUE(thickenChecked);
  EXPECT_FALSE(ratioOpen);
  EXPECT_FALSE(wholeOpen);
  EXPECT_FALSE(thinEditOpen);
  EXPECT_FALSE(thickenEditAfter);
  PKCommandSettingsDataFilterLineVolume out;
  dialog.GetSettings(out);
  EXPECT_EQ(out.method, 1);
  EXPECT_DOUBLE_EQ(out.thinWidth, 0.25);
  // The test never set this ratio; it passes through the dialog with its default although its
  // control is closed.
  EXPECT_DOUBLE_EQ(out.enlargeRatio, 1.2);
  EXPECT_EQ(out.wholeLines, 0);
}

// Method 4 belongs to button 1502 and field 1505, both closed in the raster case. The whole line
// option is open here, and one click takes it from 0 to 1.
TEST_F(LineFilterDialogs, LineWidthOnAVectorLayerOpensOnItsMethodWithItsValue) {
  PKCommandSettingsDataFilterLineVolume s;
  s.method = 4, s.fixedWidth = 1.5;
  PKWLineVolumeDlg dialog(1);
  dialog.SetSettings(s);
  bool fixedChecked = false, fixedEditOpen = false;
  std::string fixed;
  ASSERT_EQ(RunDialog(dialog,
                [&](HWND d) {
                  fixedChecked = IsDlgButtonChecked(d, 1502) == BST_CHECKED;
                  fixedEditOpen = Enabled(d, 1505);
                  fixed = pktest::ItemText(d, 1505);
                  pktest::Click(d, PKWLineVolumeDlg::kWholeLineId);
                }),
            IDOK);
  EXPECT_TRUE(fixedChecked);
  EXPECT_TRUE(fixedEditOpen);
  // The field shows the unit with the number, and reading it back must still give 1.5.
  EXPECT_EQ(fixed, "1.5 mm");
  PKCommandSettingsDataFilterLineVolume out;
  dialog.GetSettings(out);
  EXPECT_EQ(out.method, 4);
  EXPECT_DOUBLE_EQ(out.fixedWidth, 1.5);
  EXPECT_EQ(out.wholeLines, 1);
}
