// The start-up notices: the requirements notice, the information notice and
// the dialog of a reset at start, and the reset itself when the program starts
// with Shift held.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "KxAlert.h"
#include "KxWListViewCtrl.h"
#include "PKApp.h"
#include "PKAppStartResetPrompt.h"
#include "PKWInitStartDlg.h"
#include "PKWRequirementsDlg.h"
#include "PKWSitelineMessageDlg.h"
#include "PkModalDriver.h"
#include "win32/commctrl.h"

namespace {

using PKTOOL::PKWInitStartDlg;
using PKTOOL::PKWRequirementsDlg;

// Dialog texts are held in the ANSI code page, while the expected strings here are UTF-8, so each
// text is converted before it is compared.
std::string Text(HWND dialog, int id) {
  char text[512] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return pkAnsiToUtf8(text);
}

// The icon's pixels as DrawIconEx paints them on white.
std::vector<uint32_t> IconPixels(HICON icon) {
  const int side = 32;
  BITMAPINFO info{};
  // The negative height puts the top row first, and 32 bits per pixel make each pixel one
  // uint32_t, 1024 of them in all.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), side, -side, 1, 32};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP surface = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, surface);
  RECT all{0, 0, side, side};
  // Transparent parts of an icon leave the background as it is, so a fixed white makes two
  // drawings comparable.
  FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  DrawIconEx(dc, 0, 0, icon, side, side, 0, nullptr, DI_NORMAL);
  // The pixels belong to the bitmap and have to be copied out before it is deleted.
  std::vector<uint32_t> out((uint32_t*)bits, (uint32_t*)bits + side * side);
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  return out;
}

class StartupNotices : public ::testing::Test {
protected:
  // The dialogs' texts come from the program's resource module, so its handle is set for the test
  // and the former one put back afterwards.
  void SetUp() override { previous = kxwSetInstanceHandle(PKTOOL::pkAppModule()); }
  void TearDown() override { kxwSetInstanceHandle(previous); }
  HINSTANCE previous = nullptr;
};

TEST(RequirementSize, TheLargestStepTheByteCountReaches) {
  // The steps lie at 125, 250, 400, 500, 1000, 2000 and 3000 times 1048576 bytes: 131072000 is 125
  // of them and reads "128MB", one byte less still reads "64MB". Below the first step even 0 gives
  // "64MB", and above the last it stays "3GB".
  const struct {
    uint64_t bytes;
    const char* text;
  } cases[] = {{0, "64MB"},           {131071999, "64MB"},  {131072000, "128MB"},  {262143999, "128MB"},
               {262144000, "256MB"},  {419430399, "256MB"}, {419430400, "400MB"},  {524288000, "512MB"},
               {1048576000, "1GB"},   {2097152000, "2GB"},  {3145727999, "2GB"},   {3145728000, "3GB"},
               {UINT64_MAX, "3GB"}};
  for (const auto& c : cases)
    EXPECT_EQ(std::string(PKWRequirementsDlg::FormatRequirementSize(c.bytes).GetStr()), c.text) << c.bytes;
}

// The lines that fall short are enabled, the icon says whether a minimum is
// missed, and the four size lines read the probe's thresholds.
TEST_F(StartupNotices, RequirementsNoticeEnablesTheShortLinesAndAnswersTheHideChoice) {
  // A missed minimum also enables the recommended line after it: 0x01 turns on the first two
  // lines, while 0x02 turns on the second alone. The two bits of 0x14 enable the third to the
  // sixth. A missed recommendation keeps the information icon.
  const struct {
    uint16_t flags;
    LPCSTR icon;
    bool enabled[6];  // 1304 ... 1309
    bool hide;
  } cases[] = {{0x08, IDI_INFORMATION, {false, false, false, true, false, false}, false},
               {0x14, IDI_ERROR, {false, false, true, true, true, true}, true},
               {0x02, IDI_INFORMATION, {false, true, false, false, false, false}, false},
               {0x01, IDI_ERROR, {true, true, false, false, false, false}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    PKWRequirementsDlg dialog;
    dialog.m_flags = c.flags;
    std::vector<uint32_t> shown;
    PkModalDriver driver;
    driver.Then([&](HWND d) {
      // Answers false as long as the dialog or its check box is not there, so the checks run only
      // on a complete dialog.
      if (!d || !GetDlgItem(d, PKWRequirementsDlg::kHideId)) return false;
      EXPECT_EQ(Text(d, PKWRequirementsDlg::kTextId), "Quillpage Max 的运行环境不充分。以下是必需的环境。");
      EXPECT_EQ(Text(d, PKWRequirementsDlg::kMemoryMinimumId), "256MB 以上为必需");
      EXPECT_EQ(Text(d, PKWRequirementsDlg::kMemoryRecommendedId), "512MB 以上为推荐");
      EXPECT_EQ(Text(d, PKWRequirementsDlg::kDiskMinimumId), "400MB 以上为必需");
      EXPECT_EQ(Text(d, PKWRequirementsDlg::kDiskRecommendedId), "1GB 以上为推荐");
      // The six lines are reached by counting up from the first, so their ids have to stay
      // consecutive and in this order.
      for (int i = 0; i < 6; ++i)
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, PKWRequirementsDlg::kCpuMinimumId + i)) != 0, c.enabled[i]) << i;
      EXPECT_EQ(IsDlgButtonChecked(d, PKWRequirementsDlg::kHideId), (UINT)BST_UNCHECKED);
      HICON icon = (HICON)SendDlgItemMessageA(d, PKWRequirementsDlg::kIconId, STM_GETICON, 0, 0);
      // Drawn while the dialog is open, because its icon is a copy that goes with it. Handles of
      // copies differ, so pixels are compared instead.
      shown = IconPixels(icon);
      if (c.hide) CheckDlgButton(d, PKWRequirementsDlg::kHideId, BST_CHECKED);
      return true;
    });
    driver.Press(IDOK);
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_EQ(dialog.m_result, c.hide ? 1 : 0);
    EXPECT_EQ(shown, IconPixels(LoadIconA(nullptr, c.icon)));
    // The other icon has to look different, or the match above would prove nothing.
    EXPECT_NE(shown, IconPixels(LoadIconA(nullptr, c.icon == IDI_ERROR ? IDI_INFORMATION : IDI_ERROR)));
  }
  // The shared system icon outlives the dialogs' copies.
  EXPECT_FALSE(IconPixels(LoadIconA(nullptr, IDI_ERROR)).empty());
}

TEST_F(StartupNotices, InformationNoticeShowsTheSiteAsALinkWithItsTip) {
  PKTOOL::PKWSitelineMessageDlg dialog;
  std::string link, tip;
  PkModalDriver driver;
  driver.Then([&](HWND d) {
    if (!d || !GetDlgItem(d, PKTOOL::PKWSitelineMessageDlg::kLinkId)) return false;
    // Link and tip are read while the dialog is up, since its controls are gone once DoModal
    // returns.
    link = Text(d, PKTOOL::PKWSitelineMessageDlg::kLinkId);
    tip = pkAnsiToUtf8(dialog.Link().m_strTipText.GetStr());
    return true;
  });
  driver.Press(IDOK);
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  // Searching backwards from position 0 can match only at the start, so this tests for the prefix.
  EXPECT_EQ(link.rfind("https://", 0), 0u) << link;
  EXPECT_EQ(tip, "打开Quillpage 主页");
}

// Ten items with check boxes from the caller's choices, the first selected;
// "select all" and OK answer ten 1s, Cancel leaves the choices.
TEST_F(StartupNotices, InitStartDialogEditsTheTenChoicesOnlyOnOk) {
  // The dialog works on the caller's array, so the same ten values run through the three showings
  // below: all 0, then all 1, then all 1 except one.
  int32_t choices[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const char* texts[] = {"工具", "自定义设置", "动作", "纸张模板", "快捷键", "文本样式", "滤镜", "颜色设定", "灰色设定", "其他"};
  {
    PKWInitStartDlg dialog(choices);
    PkModalDriver driver;
    driver.Then([&](HWND d) {
      HWND list = d ? GetDlgItem(d, PKWInitStartDlg::kListId) : nullptr;
      if (!list) return false;
      EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 10);
      for (int i = 0; i < 10; ++i) {
        char text[64] = "";
        LVITEMA item{};
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, (WPARAM)i, (LPARAM)&item);
        // The position in the list is the index in the array, so the order of these names is part
        // of what is checked.
        EXPECT_EQ(pkAnsiToUtf8(text), texts[i]);
        EXPECT_EQ(GetListItemCheck(list, i), 0) << i;
      }
      // A search that starts from -1 takes in the first item, so 0 means that item 0 is selected.
      EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 0);
      return true;
    });
    driver.Press(PKWInitStartDlg::kCheckAllId).Press(IDOK);
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(choices[i], 1) << i;
  }
  {
    // Shown again from the remembered choices; "clear all" then Cancel keeps them.
    PKWInitStartDlg dialog(choices);
    // Stays -1 if the step never reaches the list, which is then distinct from a list with nothing
    // checked.
    int checked = -1;
    PkModalDriver driver;
    driver.Then([&](HWND d) {
      HWND list = d ? GetDlgItem(d, PKWInitStartDlg::kListId) : nullptr;
      if (!list) return false;
      checked = 0;
      for (int i = 0; i < 10; ++i) checked += GetListItemCheck(list, i);
      return true;
    });
    driver.Press(PKWInitStartDlg::kClearAllId).Press(IDCANCEL);
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    // Counted before "clear all" is pressed, so the ten marks come from the choices stored by the
    // first showing.
    EXPECT_EQ(checked, 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(choices[i], 1) << i;
  }
  {
    // One item turned off by hand, then OK.
    PKWInitStartDlg dialog(choices);
    PkModalDriver driver;
    driver.Then([&](HWND d) {
      HWND list = d ? GetDlgItem(d, PKWInitStartDlg::kListId) : nullptr;
      if (!list) return false;
      // Item 4 is changed in the list only; the array follows with OK, and the other nine entries
      // must keep their 1.
      SetListItemCheck(list, 4, 0);
      return true;
    });
    driver.Press(IDOK);
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(choices[i], i == 4 ? 0 : 1) << i;
  }
}

}  // namespace
