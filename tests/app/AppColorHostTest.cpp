// The colour settings dialog reached from the program: a colour picker's
// "other colour" choice runs it through the application's colour host, which
// keeps the colour sets and the channel axis between openings.
#include <gtest/gtest.h>

#include <functional>

#include "AppTestSupport.h"
#include "PKAppColorHost.h"
#include "PKAppColorSet.h"
#include "PKColorSet.h"
#include "PKWColorHost.h"
#include "PKWColorSelect.h"
#include "PKWColorSettingsDlg.h"
#include "PkModalDriver.h"
#include "win32/windows.h"

namespace {

using apptest::StartedApp;
using PKTOOL::PKAppColorHost;
using Dlg = PKTOOL::PKWColorSettingsDlg;

// The dialog as the picker opens it: work on it, then press a button.
int ChooseOther(COLORREF* color, const std::function<void(HWND)>& work, int button) {
  PkModalDriver driver;
  driver.Then([&](HWND d) {
    if (!d || !GetDlgItem(d, Dlg::kSetComboId)) return false;
    work(d);
    return true;
  });
  driver.Press(button);
  PKWColorSelect picker;
  return picker.ChooseOtherColor(nullptr, color);
}

void Click(HWND d, int id) { SendMessageA(d, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)GetDlgItem(d, id)); }

TEST_F(StartedApp, OtherColourRunsTheColourSettingsDialogOfTheProgram) {
  auto* host = dynamic_cast<PKAppColorHost*>(pkGetColorHost());
  ASSERT_NE(host, nullptr);
  // The icons read the application's colour set.
  app->GetColorSet().SelectColor(PKTOOL::PKAppColorSet::kBackground);
  EXPECT_EQ(host->GetCurrentIndex(), 1);
  EXPECT_EQ(host->GetCurrentColor(), 0xffffffu);

  // Typed channels, OK: the picker gets the colour; the host keeps the
  // default set the dialog made and the axis chosen.
  COLORREF color = 0x00102030;
  EXPECT_EQ(ChooseOther(&color, [&](HWND d) {
    Click(d, Dlg::kRadioGId);
    SetFocus(GetDlgItem(d, Dlg::kEditRId));
    SetDlgItemTextA(d, Dlg::kEditRId, "255");
    SetFocus(GetDlgItem(d, Dlg::kEditBId));
    SetDlgItemTextA(d, Dlg::kEditBId, "0");
    SetFocus(GetDlgItem(d, Dlg::kEditGId));
    SetDlgItemTextA(d, Dlg::kEditGId, "128");
  }, IDOK), 1);
  EXPECT_EQ(color, 0x000080ffu);
  ASSERT_EQ(host->GetColorSets().GetCount(), 1);
  EXPECT_EQ(host->GetColorSets()[0]->GetCount(), 48);
  EXPECT_EQ(host->GetColorDialogAxis(), Dlg::kAxisG);

  // The next opening starts on that axis; Cancel leaves the colour.
  bool greenChecked = false;
  EXPECT_EQ(ChooseOther(&color, [&](HWND d) {
    greenChecked = IsDlgButtonChecked(d, Dlg::kRadioGId) == BST_CHECKED;
    SetFocus(GetDlgItem(d, Dlg::kEditRId));
    SetDlgItemTextA(d, Dlg::kEditRId, "1");
  }, IDCANCEL), 0);
  EXPECT_TRUE(greenChecked);
  EXPECT_EQ(color, 0x000080ffu);
}

}  // namespace
