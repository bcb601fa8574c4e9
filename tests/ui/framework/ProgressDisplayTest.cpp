#include <gtest/gtest.h>

#include <string>

#include "IKxProgressBar.h"
#include "PKWConvertProgressDlg.h"
#include "PKWProgressStatusBar.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace {

std::string PaneText(HWND bar, int part) {
  char buf[256] = "";
  SendMessageA(bar, SB_GETTEXTA, (WPARAM)part, (LPARAM)buf);
  return buf;
}

struct StatusBarFixture : ::testing::Test {
  HWND frame = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 300, 0, 0, 0, 0);
  PKWProgressStatusBar bar;
  void SetUp() override {
    ASSERT_EQ(bar.Create(frame, WS_CHILD | WS_VISIBLE, 0, 101, "", 0, 0, 0, 0), 1);
  }
  void TearDown() override { DestroyWindow(frame); }
  HWND Progress() const { return FindWindowExA(bar.GetHandle(), nullptr, "msctls_progress32", nullptr); }
};

TEST_F(StatusBarFixture, TwoPanesWithTheProductText) {
  int rights[4] = {};
  EXPECT_EQ(SendMessageA(bar.GetHandle(), SB_GETPARTS, 4, (LPARAM)rights), 2);
  RECT client;
  GetClientRect(bar.GetHandle(), &client);
  EXPECT_EQ(rights[0], 130);
  EXPECT_EQ(rights[1], client.right);
  EXPECT_EQ(PaneText(bar.GetHandle(), 1), "Quillpage Max");
}

TEST_F(StatusBarFixture, ProgressLivesInTheFirstPaneUntilHidden) {
  ASSERT_EQ(bar.ShowProgress(10, "Saving"), 1);
  HWND progress = Progress();
  ASSERT_TRUE(progress);
  RECT pane{}, r{};
  SendMessageA(bar.GetHandle(), SB_GETRECT, 0, (LPARAM)&pane);
  GetWindowRect(progress, &r);
  MapWindowPoints(nullptr, bar.GetHandle(), (POINT*)&r, 2);
  EXPECT_EQ(r.left, pane.left + 2);
  EXPECT_EQ(r.top, pane.top + 2);
  EXPECT_EQ(r.right, pane.right - 2);
  EXPECT_EQ(r.bottom, pane.bottom - 2);
  EXPECT_TRUE(IsWindowVisible(progress));
  EXPECT_EQ(SendMessageA(progress, PBM_GETRANGE, FALSE, 0), 10);
  for (int i = 0; i < 3; ++i) bar.StepProgress();
  EXPECT_EQ(SendMessageA(progress, PBM_GETPOS, 0, 0), 3);
  EXPECT_EQ(PaneText(bar.GetHandle(), 1), "Saving");

  bar.HideProgress();
  EXPECT_FALSE(IsWindow(progress));
  EXPECT_EQ(PaneText(bar.GetHandle(), 1), "Quillpage Max");
  bar.StepProgress();  // no bar: nothing happens
  EXPECT_EQ(Progress(), nullptr);
}

TEST_F(StatusBarFixture, BeginWithoutTextKeepsTheTextAndEndAlwaysRestoresTheProduct) {
  EXPECT_EQ(SendStatusText(bar.GetHandle(), "Help for a command"), TRUE);
  ASSERT_EQ(bar.BeginProgress(4, nullptr), 1);
  EXPECT_EQ(PaneText(bar.GetHandle(), 1), "Help for a command");
  bar.SetStatusText("something else");
  // A second begin replaces the bar instead of stacking another.
  ASSERT_EQ(bar.BeginProgress(4, "again"), 1);
  int bars = 0;
  for (HWND c = GetWindow(bar.GetHandle(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++bars;
  EXPECT_EQ(bars, 1);
  bar.EndProgress();
  EXPECT_EQ(PaneText(bar.GetHandle(), 1), "Quillpage Max");
  EXPECT_EQ(Progress(), nullptr);
}

TEST(ConvertProgressDialog, CountsPagesAndDrivesItsBar) {
  PKWConvertProgressDlg dlg(0);
  ASSERT_EQ(dlg.PKWModelessDlgBase::Create(nullptr, 0), 1);
  HWND h = dlg.GetHandle();
  ASSERT_TRUE(h);
  HWND text = GetDlgItem(h, 1185), bar = GetDlgItem(h, 1290);
  ASSERT_TRUE(text && bar);
  EXPECT_EQ(dlg.m_controls.GetCount(), 2);
  EXPECT_FALSE(IsWindowVisible(bar));  // show-bar 0 hides it

  dlg.m_nTotalPages = 5;
  dlg.NextPage();
  char buf[128] = "";
  GetWindowTextA(text, buf, sizeof buf);
  EXPECT_EQ(pkAnsiToUtf8(buf), "1 / 5 页面转换中...");
  dlg.NextPage();
  GetWindowTextA(text, buf, sizeof buf);
  EXPECT_EQ(pkAnsiToUtf8(buf), "2 / 5 页面转换中...");

  IKxProgressBar* progress = &dlg;
  EXPECT_EQ(progress->Create(7, "unused"), 1);
  EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 7);
  progress->Step();
  progress->Step();
  EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 2);
  EXPECT_EQ(dlg.m_progress.SetPos(5), 2);  // answers the previous position
  progress->Destroy();
  EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 0);
  EXPECT_TRUE(IsWindow(h));  // the interface's Destroy leaves the window

  // Cancel ends the modeless dialog.
  SendMessageA(h, WM_COMMAND, MAKELONG(IDCANCEL, 0), 0);
  EXPECT_FALSE(IsWindow(h));
}

TEST(ConvertProgressDialog, ShowsItsBarWhenAsked) {
  PKWConvertProgressDlg dlg(1);
  ASSERT_EQ(dlg.PKWModelessDlgBase::Create(nullptr, 0), 1);
  ShowWindow(dlg.GetHandle(), SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg.GetHandle(), 1290)));
  dlg.PKWModelessDlgBase::Destroy();
  EXPECT_EQ(dlg.GetHandle(), nullptr);
}

}  // namespace
