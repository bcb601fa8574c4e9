// The continuous-scan dialog under the modal driver: the start page kept on
// the chosen side of the spreads, and the settings read back after OK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PKWAutoScanDlg.h"
#include "PkModalDriver.h"
#include "win32/windows.h"

namespace {

using PKTOOL::PKWAutoScanDlg;

// Odd pages are right pages, as in a story that starts on a right page.
int LeftWhenEven(int page) { return page % 2 == 0; }

TEST(AutoScanDialog, StartPageMovesToTheFiltersSide) {
  struct Case {
    int page, filter, expected;
  };
  const Case cases[] = {
      {4, PKWAutoScanDlg::kRightPages, 5},  // a left page moves to the next page
      {5, PKWAutoScanDlg::kRightPages, 5},
      {5, PKWAutoScanDlg::kLeftPages, 6},
      {98, PKWAutoScanDlg::kRightPages, 97},  // past 98: the page before instead
      {98, PKWAutoScanDlg::kLeftPages, 98},
      {7, PKWAutoScanDlg::kAllPages, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PKWAutoScanDlg::MatchStartPage(c.page, c.filter, LeftWhenEven), c.expected)
        << c.page << " filter " << c.filter;
}

struct DialogRun {
  INT_PTR result = 0;
  std::string pageShownAfterFirstOK;
};

// Opens the dialog on start page 4, chooses the filter, presses OK (twice
// when the first one only corrected the page), cancels if it is still open.
DialogRun RunDialog(PKWAutoScanDlg& dialog, int filter, const char* typed) {
  DialogRun run;
  PkModalDriver driver;
  driver.Then([&](HWND d) {
    if (!d || !GetDlgItem(d, PKWAutoScanDlg::kFilterId)) return false;
    if (typed) SetDlgItemTextA(d, PKWAutoScanDlg::kStartPageId, typed);
    SendDlgItemMessageA(d, PKWAutoScanDlg::kFilterId, CB_SETCURSEL, filter, 0);
    CheckDlgButton(d, PKWAutoScanDlg::kFirstPageId, BST_UNCHECKED);
    CheckRadioButton(d, PKWAutoScanDlg::kNormalImportId, PKWAutoScanDlg::kConvertImportId,
                     PKWAutoScanDlg::kConvertImportId);
    return true;
  });
  driver.Press(IDOK).Then([&](HWND d) {
    if (d && IsWindow(d)) {
      char text[16] = "";
      GetDlgItemTextA(d, PKWAutoScanDlg::kStartPageId, text, sizeof text);
      run.pageShownAfterFirstOK = text;
    }
    return true;
  });
  driver.Press(IDOK).Press(IDCANCEL);
  run.result = dialog.DoModal(nullptr);
  return run;
}

TEST(AutoScanDialog, OkWithAPageOfTheWrongSideCorrectsItAndStaysOpen) {
  PKWAutoScanDlg dialog(LeftWhenEven, 12);
  dialog.m_startPage = 4;
  const DialogRun run = RunDialog(dialog, PKWAutoScanDlg::kRightPages, nullptr);
  EXPECT_EQ(run.result, IDOK);  // the second OK
  EXPECT_EQ(run.pageShownAfterFirstOK, "5");
  EXPECT_EQ(dialog.m_startPage, 5);
  EXPECT_EQ(dialog.m_pageFilter, PKWAutoScanDlg::kRightPages);
  EXPECT_EQ(dialog.m_useFirstPage, 0);
  EXPECT_EQ(dialog.m_importMethod, 1);
}

TEST(AutoScanDialog, TheFilterListAndCancel) {
  PKWAutoScanDlg dialog(LeftWhenEven, 12);
  dialog.m_startPage = 3;
  dialog.m_pageFilter = PKWAutoScanDlg::kLeftPages;
  int items = -1, selected = -1, normalChecked = -1;
  PkModalDriver driver;
  driver.Then([&](HWND d) {
    if (!d || !GetDlgItem(d, PKWAutoScanDlg::kFilterId)) return false;
    items = (int)SendDlgItemMessageA(d, PKWAutoScanDlg::kFilterId, CB_GETCOUNT, 0, 0);
    selected = (int)SendDlgItemMessageA(d, PKWAutoScanDlg::kFilterId, CB_GETCURSEL, 0, 0);
    normalChecked = IsDlgButtonChecked(d, PKWAutoScanDlg::kNormalImportId);
    return true;
  });
  driver.Press(IDCANCEL);
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(items, 3);
  EXPECT_EQ(selected, PKWAutoScanDlg::kLeftPages);
  EXPECT_EQ(normalChecked, BST_CHECKED);
  EXPECT_EQ(dialog.m_startPage, 3);  // Cancel stores nothing
}


// The popup slider opens from a square button right of the start page and
// steps the page within 1 and the maximum.
TEST(AutoScanDialog, ThePopupSliderBesideTheStartPageStepsIt) {
  PKWAutoScanDlg dialog(LeftWhenEven, 12);
  dialog.m_startPage = 11;
  RECT edit{}, button{};
  std::vector<std::string> shown;
  PkModalDriver driver;
  driver.Then([&](HWND d) {
    if (!d || !GetDlgItem(d, PKWAutoScanDlg::kFilterId)) return false;
    HWND b = GetDlgItem(d, PKWAutoScanDlg::kSliderButtonId);
    if (!b) return true;
    GetWindowRect(GetDlgItem(d, PKWAutoScanDlg::kStartPageId), &edit);
    GetWindowRect(b, &button);
    SendMessageA(b, BM_CLICK, 0, 0);
    HWND slider = FindWindowA("KXWPOPUPSLIDER", nullptr);
    if (!slider) return true;
    for (WPARAM key : {VK_UP, VK_UP, VK_NEXT}) {
      SendMessageA(slider, WM_KEYDOWN, key, 0);
      SendMessageA(slider, WM_KEYUP, key, 0);
      char text[16] = "";
      GetDlgItemTextA(d, PKWAutoScanDlg::kStartPageId, text, sizeof text);
      shown.push_back(text);
    }
    DestroyWindow(slider);
    return true;
  });
  driver.Press(IDCANCEL);
  dialog.DoModal(nullptr);
  EXPECT_EQ(button.left, edit.right);
  EXPECT_EQ(button.top, edit.top);
  EXPECT_EQ(button.bottom - button.top, edit.bottom - edit.top);
  EXPECT_EQ(button.right - button.left, edit.bottom - edit.top);
  // Up to the maximum and no further; a page down to the multiple of ten below.
  EXPECT_EQ(shown, (std::vector<std::string>{"12", "12", "10"}));
}

}  // namespace
