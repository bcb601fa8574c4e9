// The mosaic and SHD filter dialogs: what they show from their values and what OK
// reads back.
#include <gtest/gtest.h>

#include <string>

#include "DialogsTestSupport.h"
#include "PKLayerKindTable.h"
#include "PKWMosaicFilterDlg.h"
#include "PKWSHDFilterDlg.h"
#include "PkModalDriver.h"
#include "win32/user.h"

using namespace PKTOOL;
using pktest::ItemText;

namespace {

struct FilterDialogs : pktest::DialogTest {
  // Builds a step that acts only when the active window has the given control. Id and action are
  // captured by value, so the step stays valid after this call returns.
  static PkModalDriver::Step When(int itemId, std::function<void(HWND)> act) {
    return [itemId, act](HWND active) {
      if (!active || !GetDlgItem(active, itemId)) return false;
      act(active);
      return true;
    };
  }
};

// The accepted range runs from 0.1 to 99. For "150" the first OK is refused and the field is set
// to 99, which the second OK accepts; "0" becomes 0.1 in the same way. A value inside the range
// closes the dialog at the first OK.
TEST_F(FilterDialogs, MosaicCellSizeIsReadBackAndKeptInsideItsRange) {
  const struct {
    const char* typed;
    double expected;
  } cases[] = {{"12.5", 12.5}, {"0.1", 0.1}, {"150", 99.0}, {"0", 0.1}};
  for (const auto& c : cases) {
    PKWMosaicFilterDlg dialog(5.0);
    std::string shown;
    PkModalDriver driver;
    driver
        .Then(When(PKWMosaicFilterDlg::kCellSizeId,
                   [&](HWND d) {
                     shown = ItemText(d, PKWMosaicFilterDlg::kCellSizeId);
                     SetDlgItemTextA(d, PKWMosaicFilterDlg::kCellSizeId, c.typed);
                   }))
        .Press(IDOK)
        .Press(IDOK);  // a refused value was put back into the range: the second OK takes it
    EXPECT_EQ(dialog.DoModal(nullptr), 1) << c.typed;
    EXPECT_DOUBLE_EQ(dialog.GetCellSize(), c.expected) << c.typed;
    // Looks only for the digit and the unit, so the number of decimals shown is not fixed by this
    // test.
    EXPECT_NE(shown.find("5"), std::string::npos) << shown;
    EXPECT_NE(shown.find("mm"), std::string::npos) << shown;
  }
  // Cancel keeps the preset size.
  PKWMosaicFilterDlg dialog(7.0);
  PkModalDriver driver;
  driver.Then(When(PKWMosaicFilterDlg::kCellSizeId, [](HWND d) { SetDlgItemTextA(d, PKWMosaicFilterDlg::kCellSizeId, "3"); }))
      .Press(IDCANCEL);
  // IDCANCEL is 2; the typed 3 must not reach the stored size.
  EXPECT_EQ(dialog.DoModal(nullptr), 2);
  EXPECT_DOUBLE_EQ(dialog.GetCellSize(), 7.0);
}

// Opens with type 1, walks through types 0, 1 and 2 and checks the threshold controls after each
// step. The resolution list is compared with the kind table, so the test follows that table when
// its entries change.
TEST_F(FilterDialogs, SHDOffersThePagesResolutionsAndEnablesTheThresholdForTypeZeroOnly) {
  PKLayerKindChoice choices[4];
  const int count = GetLayerKindChoices(PKWSHDFilterDlg::kResolutionKind, 600, choices, 4);
  // With one choice the first and last entry would be the same, and neither the selection on
  // opening nor the one read back would prove anything.
  ASSERT_GT(count, 1);
  PKWSHDFilterDlg dialog;
  // Checked before the fields are overwritten, so these are the constructor's defaults.
  EXPECT_EQ(dialog.m_resolution, 600);
  EXPECT_EQ(dialog.m_type, 0);
  EXPECT_EQ(dialog.m_threshold, 127);
  dialog.m_baseResolution = 600;
  dialog.m_resolution = 5000;  // above every choice: the last one is selected
  dialog.m_type = 1;
  dialog.m_threshold = 90;
  int items = 0, selected = -1, thresholdOn = -1, buttonOn = -1, onAfterType0 = -1, offAfterType1 = -1,
      offAfterType2 = -1;
  std::string threshold;
  PkModalDriver driver;
  driver
      .Then(When(PKWSHDFilterDlg::kTypeId,
                 [&](HWND d) {
                   HWND resolution = GetDlgItem(d, PKWSHDFilterDlg::kResolutionId);
                   items = int(SendMessageA(resolution, CB_GETCOUNT, 0, 0));
                   selected = int(SendMessageA(resolution, CB_GETCURSEL, 0, 0));
                   thresholdOn = IsWindowEnabled(GetDlgItem(d, PKWSHDFilterDlg::kThresholdId));
                   buttonOn = IsWindowEnabled(GetDlgItem(d, PKWSHDFilterDlg::kThresholdButtonId));
                   threshold = ItemText(d, PKWSHDFilterDlg::kThresholdId);
                   HWND type = GetDlgItem(d, PKWSHDFilterDlg::kTypeId);
                   auto choose = [&](int t) {
                     SendMessageA(type, CB_SETCURSEL, t, 0);
                     // Setting a combo box selection by message sends no CBN_SELCHANGE, so the
                     // dialog has to be notified by hand or it would not update the threshold
                     // controls.
                     SendMessageA(d, WM_COMMAND, MAKELONG(PKWSHDFilterDlg::kTypeId, CBN_SELCHANGE), LPARAM(type));
                   };
                   choose(0);
                   onAfterType0 = IsWindowEnabled(GetDlgItem(d, PKWSHDFilterDlg::kThresholdId));
                   // Typed while type 0 has the field open; the later type changes close it but
                   // must keep the text.
                   SetDlgItemTextA(d, PKWSHDFilterDlg::kThresholdId, "200");
                   choose(1);
                   offAfterType1 = IsWindowEnabled(GetDlgItem(d, PKWSHDFilterDlg::kThresholdButtonId));
                   choose(2);
                   offAfterType2 = IsWindowEnabled(GetDlgItem(d, PKWSHDFilterDlg::kThresholdId));
                   // No notification follows, so the 600 dpi dialog must take the resolution from
                   // the list's selection when OK is pressed.
                   SendMessageA(resolution, CB_SETCURSEL, 0, 0);
                 }))
      .Press(IDOK);
  EXPECT_EQ(dialog.DoModal(nullptr), 1);
  EXPECT_EQ(items, count);
  EXPECT_EQ(selected, count - 1);
  EXPECT_FALSE(thresholdOn);
  EXPECT_FALSE(buttonOn);
  EXPECT_EQ(threshold, "90");
  EXPECT_TRUE(onAfterType0);
  EXPECT_FALSE(offAfterType1);
  EXPECT_FALSE(offAfterType2);
  // Type 2 leaves the threshold disabled; it is still read back.
  EXPECT_EQ(dialog.m_type, 2);
  EXPECT_EQ(dialog.m_threshold, 200);
  // The first entry was selected last, so its resolution replaces the 5000 set before opening,
  // while the base resolution stays as given.
  EXPECT_EQ(dialog.m_resolution, choices[0].resolution);
  EXPECT_EQ(dialog.m_baseResolution, 600);
}

}  // namespace
