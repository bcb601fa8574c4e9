/*
 * Checks the page template settings, the file copy prompt and the two progress windows. The first
 * two are modal, so their steps are queued on a driver before DoModal and the results are compared
 * after it returns. The progress windows are created without a modal loop and are examined
 * directly with window messages.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DialogsTestSupport.h"
#include "PKWPageProgressDlg.h"
#include "PKWPageTemplateDlg.h"
#include "PKWPromptFileCopyDlg.h"
#include "PKWStoryProgressDlg.h"
#include "PkModalDriver.h"
#include "TemplateLibrary.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using pktest::PageOf;

namespace {

// Holds the step back, by answering false, until the active window contains the given control.
PkModalDriver::Step When(int itemId, std::function<void(HWND)> act) {
  return [itemId, act](HWND active) {
    if (!active || !GetDlgItem(active, itemId)) return false;
    act(active);
    return true;
  };
}

using SmallDialogs = pktest::DialogTest;

TEST_F(SmallDialogs, TemplateSettingsNameMemoAndReadOnly) {
  PKPageInfo page = PageOf(210, 297);
  page.SetTemplateMemo("old memo");
  // Without a name the field offers "未设置名称", which OK keeps as the name.
  {
    // The second argument is the read-only switch: 0 here, and 1 for the dialog further down.
    PKWPageTemplateDlg dialog(page, 0, 0);
    std::string name;
    int sizeEnabled = -1;
    PkModalDriver driver;
    driver
        .Then(When(PKWPageTemplateDlg::kNameId,
                   [&](HWND d) {
                     name = pktest::ItemText(d, PKWPageTemplateDlg::kNameId);
                     // The paper size is disabled even in a dialog that can be edited; here the
                     // name and the memo are what the user changes.
                     sizeEnabled = IsWindowEnabled(dialog.Input().LengthEdit(PKWPageInputCtrl::kPaperW).GetHandle());
                     SetDlgItemTextA(d, PKWPageTemplateDlg::kMemoId, "new memo");
                   }))
        .Press(IDOK);
    ASSERT_EQ(dialog.DoModal(nullptr), 1);
    EXPECT_EQ(name, pkUtf8ToAnsi("未设置名称"));
    EXPECT_FALSE(sizeEnabled);
    EXPECT_EQ(std::string(dialog.m_pageInfo.GetTemplateName().GetStr()), pkUtf8ToAnsi("未设置名称"));
    EXPECT_STREQ(dialog.m_pageInfo.GetTemplateMemo().GetStr(), "new memo");
  }
  // Read-only: every field closed, OK changes nothing.
  page.SetTemplateName("Factory");
  PKWPageTemplateDlg dialog(page, 1, 0);
  int nameReadOnly = 0, bleedReadOnly = 0;
  PkModalDriver driver;
  driver
      .Then(When(PKWPageTemplateDlg::kNameId,
                 [&](HWND d) {
                   // The style bit is tested, not the enabled state, because a read-only edit
                   // field stays enabled.
                   nameReadOnly = (GetWindowLongA(GetDlgItem(d, PKWPageTemplateDlg::kNameId), GWL_STYLE) & ES_READONLY) != 0;
                   HWND bleed = dialog.Input().LengthEdit(PKWPageInputCtrl::kBleed).GetHandle();
                   bleedReadOnly = (GetWindowLongA(bleed, GWL_STYLE) & ES_READONLY) != 0;
                   // Setting the text from code works on a read-only field too, since the style
                   // stops only the user's typing. The check below therefore shows that OK ignores
                   // the field's content.
                   SetDlgItemTextA(d, PKWPageTemplateDlg::kNameId, "changed");
                 }))
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), 1);
  EXPECT_TRUE(nameReadOnly);
  EXPECT_TRUE(bleedReadOnly);
  EXPECT_STREQ(dialog.m_pageInfo.GetTemplateName().GetStr(), "Factory");
  EXPECT_STREQ(dialog.m_pageInfo.GetTemplateMemo().GetStr(), "old memo");
}

TEST_F(SmallDialogs, CopyPromptAnswersTheButtonOrNo) {
  struct Case {
    int press;
    int result, answer;
  };
  // For the three buttons the result and the answer are the same number. Cancel separates them:
  // DoModal gives 2, while the answer is still a usable 1610, the "no" for this one file.
  const Case cases[] = {{PKWPromptFileCopyDlg::kYes, 1609, 1609},
                        {PKWPromptFileCopyDlg::kYesToAll, 1611, 1611},
                        {PKWPromptFileCopyDlg::kNoToAll, 1612, 1612},
                        {IDCANCEL, 2, 1610}};
  for (const Case& c : cases) {
    PKWPromptFileCopyDlg dialog;
    dialog.m_strMessage = "copy this?";
    std::string text;
    PkModalDriver driver;
    driver.Then(When(PKWPromptFileCopyDlg::kTextId, [&](HWND d) { text = pktest::ItemText(d, PKWPromptFileCopyDlg::kTextId); }))
        .Press(c.press);
    EXPECT_EQ(dialog.DoModal(nullptr), c.result) << c.press;
    EXPECT_EQ(dialog.m_nAnswer, c.answer) << c.press;
    EXPECT_EQ(text, "copy this?");
  }
}

TEST_F(SmallDialogs, ProgressWindowsAreFilledByTheirUsersOnly) {
  PKWStoryProgressDlg story;
  ASSERT_TRUE(story.Create(nullptr, 0));
  HWND h = story.GetHandle();
  ASSERT_TRUE(h);
  SendMessageA(story.m_pageBar.GetHandle(), PBM_SETRANGE32, 0, 10);
  SendMessageA(story.m_pageBar.GetHandle(), PBM_SETPOS, 3, 0);
  // Called through the interface, whose Create and Destroy differ from the window's own methods of
  // the same name.
  IKxProgressBar& bar = story;
  EXPECT_EQ(bar.Create(10, "x"), 1);
  bar.Step();
  bar.Destroy();  // the progress interface's: the window stays
  EXPECT_TRUE(IsWindow(h));
  // Neither Create(10) nor Step moved the bar: it still has the position set by message above.
  EXPECT_EQ(SendMessageA(story.m_pageBar.GetHandle(), PBM_GETPOS, 0, 0), 3);
  EXPECT_TRUE(GetDlgItem(h, 1188));
  // The interface's Destroy left the window standing, so the test has to remove it itself.
  DestroyWindow(h);
  EXPECT_FALSE(IsWindow(h));

  PKWPageProgressDlg page;
  ASSERT_TRUE(page.Create(nullptr, 0));
  EXPECT_TRUE(page.m_phaseBar.GetHandle());
  // Here Destroy is the window's own and does close it, unlike the call through the interface
  // above.
  page.Destroy();
  EXPECT_FALSE(page.GetHandle());
}

}  // namespace
