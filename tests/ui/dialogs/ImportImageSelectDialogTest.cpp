// The choice between a plain raster layer and the line-and-tone conversion
// for an image that arrives on a page, remembered while the program runs.
#include <gtest/gtest.h>

#include "DialogsTestSupport.h"
#include "PKWImportImageSelectDlg.h"
#include "PkModalDriver.h"

using namespace PKTOOL;

namespace {

using ImportImageSelect = pktest::DialogTest;

// Runs the dialog: records which radio button it opened with, clicks the
// given one (0: none) and presses the button.
INT_PTR RunChoice(PKWImportImageSelectDlg& dialog, int click, int button, int& preselected) {
  PkModalDriver driver;
  driver.Then([&](HWND d) {
    if (!d || !GetDlgItem(d, PKWImportImageSelectDlg::kConvertId)) return false;
    preselected = IsDlgButtonChecked(d, PKWImportImageSelectDlg::kConvertId) == BST_CHECKED
                      ? PKWImportImageSelectDlg::kConvertId
                      : IsDlgButtonChecked(d, PKWImportImageSelectDlg::kPlainId) == BST_CHECKED
                            ? PKWImportImageSelectDlg::kPlainId
                            : 0;
    if (click) CheckRadioButton(d, PKWImportImageSelectDlg::kPlainId, PKWImportImageSelectDlg::kConvertId, click);
    return true;
  });
  driver.Press(button);
  return dialog.DoModal(nullptr);
}

TEST_F(ImportImageSelect, TheLastChoiceIsOfferedAgainAndCancelKeepsIt) {
  PKWImportImageSelectDlg::s_mode = 0;
  int preselected = 0;
  {
    PKWImportImageSelectDlg first;
    ASSERT_EQ(RunChoice(first, PKWImportImageSelectDlg::kConvertId, IDOK, preselected), IDOK);
    EXPECT_EQ(preselected, PKWImportImageSelectDlg::kPlainId) << "plain at the first use";
    EXPECT_EQ(first.m_nMode, 1);
  }
  {
    PKWImportImageSelectDlg cancelled;
    ASSERT_EQ(RunChoice(cancelled, PKWImportImageSelectDlg::kPlainId, IDCANCEL, preselected), IDCANCEL);
    EXPECT_EQ(preselected, PKWImportImageSelectDlg::kConvertId);
  }
  {
    PKWImportImageSelectDlg again;
    ASSERT_EQ(RunChoice(again, 0, IDOK, preselected), IDOK);
    EXPECT_EQ(preselected, PKWImportImageSelectDlg::kConvertId) << "a cancel changed nothing";
    EXPECT_EQ(again.m_nMode, 1);
  }
  PKWImportImageSelectDlg::s_mode = 0;
}

}  // namespace
