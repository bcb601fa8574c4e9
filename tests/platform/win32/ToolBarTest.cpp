#include <gtest/gtest.h>

#include "ControlTestSupport.h"

namespace {

HBITMAP SolidStrip(int count, int w, int h, const std::vector<uint32_t>& colours) {
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w * count, -h, 1, 32};
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* px = (uint32_t*)bits;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * count; ++x) px[y * w * count + x] = colours[(size_t)(x / w) % colours.size()];
  return bm;
}

struct ToolBarFixture : ::testing::Test {
  PkControlHost host{300, 200};
  HWND tb = nullptr;
  HIMAGELIST images = nullptr;
  void SetUp() override {
    tb = host.Child(TOOLBARCLASSNAMEA, TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | TBSTYLE_WRAPABLE | CCS_NODIVIDER, 0, 0, 300,
                    30, 7);
    ASSERT_TRUE(tb);
    SendMessageA(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    images = ImageList_Create(16, 16, ILC_COLOR32, 4, 0);
    HBITMAP strip = SolidStrip(4, 16, 16, {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFF00});
    ImageList_Add(images, strip, nullptr);
    DeleteObject(strip);
    SendMessageA(tb, TB_SETIMAGELIST, 0, (LPARAM)images);
    SendMessageA(tb, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    TBBUTTON buttons[] = {
        {0, 101, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {0, 0, 0, BTNS_SEP, {}, 0, 0},
        {1, 102, TBSTATE_ENABLED, BTNS_CHECKGROUP, {}, 0, 0},
        {2, 103, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECKGROUP, {}, 0, 0},
        {3, 104, TBSTATE_ENABLED, BTNS_CHECK, {}, 0, 0},
        {0, 105, TBSTATE_ENABLED, BTNS_DROPDOWN, {}, 0, 0},
        {1, 106, 0, BTNS_BUTTON, {}, 0, 0},
    };
    ASSERT_TRUE(SendMessageA(tb, TB_ADDBUTTONSA, 7, (LPARAM)buttons));
    host.Clear();
  }
  void TearDown() override { ImageList_Destroy(images); }
  void Click(int cmd, int dx = 4) {
    RECT r{};
    SendMessageA(tb, TB_GETRECT, cmd, (LPARAM)&r);
    SendMessageA(tb, WM_LBUTTONDOWN, MK_LBUTTON, PkPoint(r.left + dx, r.top + 4));
    SendMessageA(tb, WM_LBUTTONUP, 0, PkPoint(r.left + dx, r.top + 4));
  }
  bool Checked(int cmd) { return SendMessageA(tb, TB_ISBUTTONCHECKED, cmd, 0) == TRUE; }
};

TEST_F(ToolBarFixture, ClicksSendCommandsAndCheckGroupsKeepOneChecked) {
  Click(101);
  ASSERT_EQ(host.Codes(WM_COMMAND).size(), 1u);
  EXPECT_EQ(host.events.back().id, 101u);
  Click(102);
  EXPECT_TRUE(Checked(102));
  EXPECT_FALSE(Checked(103));
  Click(102);  // clicking the checked member of a group keeps it checked
  EXPECT_TRUE(Checked(102));
  Click(104);
  Click(104);  // a plain check button toggles
  EXPECT_FALSE(Checked(104));
  host.Clear();
  Click(106);  // disabled: nothing
  EXPECT_TRUE(host.events.empty());
  // Released away from the button pressed: no command.
  RECT r{};
  SendMessageA(tb, TB_GETRECT, 101, (LPARAM)&r);
  SendMessageA(tb, WM_LBUTTONDOWN, MK_LBUTTON, PkPoint(r.left + 3, r.top + 3));
  SendMessageA(tb, WM_LBUTTONUP, 0, PkPoint(250, 25));
  EXPECT_TRUE(host.Codes(WM_COMMAND).empty());
}

TEST_F(ToolBarFixture, DropDownHotTrackingAndBadCommands) {
  RECT r{};
  SendMessageA(tb, TB_GETRECT, 105, (LPARAM)&r);
  int item = 0;
  host.onNotify = [&](NMHDR* h) -> LRESULT {
    if (h->code == TBN_DROPDOWN) item = ((NMTOOLBARA*)h)->iItem;
    return 0;
  };
  SendMessageA(tb, WM_LBUTTONDOWN, MK_LBUTTON, PkPoint(r.right - 3, r.top + 5));  // on the arrow
  EXPECT_EQ(item, 105);
  host.Clear();
  Click(105, 3);  // on the face: an ordinary click
  EXPECT_EQ(host.Codes(WM_COMMAND).size(), 1u);
  // Hot tracking: moving over a button makes it hot, with the parent told.
  SendMessageA(tb, TB_GETRECT, 101, (LPARAM)&r);
  SendMessageA(tb, WM_MOUSEMOVE, 0, PkPoint(r.left + 3, r.top + 3));
  EXPECT_EQ(SendMessageA(tb, TB_GETHOTITEM, 0, 0), 0);
  EXPECT_TRUE(host.Saw(TBN_HOTITEMCHANGE));
  SendMessageA(tb, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(SendMessageA(tb, TB_GETHOTITEM, 0, 0), -1);
  for (int bad : {0, 999, -5}) {
    EXPECT_EQ(SendMessageA(tb, TB_GETSTATE, bad, 0), -1);
    EXPECT_FALSE(SendMessageA(tb, TB_CHECKBUTTON, bad, TRUE));
    EXPECT_EQ(SendMessageA(tb, TB_COMMANDTOINDEX, bad, 0), -1);
  }
  EXPECT_FALSE(SendMessageA(tb, TB_DELETEBUTTON, 7, 0));
  TBBUTTON out{};
  EXPECT_FALSE(SendMessageA(tb, TB_GETBUTTON, 7, (LPARAM)&out));
  EXPECT_EQ(SendMessageA(tb, TB_BUTTONCOUNT, 0, 0), 7);
  EXPECT_TRUE(SendMessageA(tb, TB_ENABLEBUTTON, 106, TRUE));
  EXPECT_EQ(SendMessageA(tb, TB_GETSTATE, 106, 0), TBSTATE_ENABLED);
}

TEST_F(ToolBarFixture, WrapsIntoRowsAndTipsAskTheParent) {
  EXPECT_EQ(SendMessageA(tb, TB_GETROWS, 0, 0), 1);
  MoveWindow(tb, 0, 0, 60, 80, TRUE);
  EXPECT_GT(SendMessageA(tb, TB_GETROWS, 0, 0), 1);
  RECT first{}, last{};
  SendMessageA(tb, TB_GETITEMRECT, 0, (LPARAM)&first);
  SendMessageA(tb, TB_GETITEMRECT, 6, (LPARAM)&last);
  EXPECT_GT(last.top, first.top);
  MoveWindow(tb, 0, 0, 300, 30, TRUE);
  HWND tips = (HWND)SendMessageA(tb, TB_GETTOOLTIPS, 0, 0);
  ASSERT_TRUE(tips);
  EXPECT_EQ(SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0), 6);  // one per command button
  host.onNotify = [](NMHDR* h) -> LRESULT {
    if (h->code == TTN_GETDISPINFOA) snprintf(((NMTTDISPINFOA*)h)->szText, 80, "cmd %d", (int)h->idFrom);
    return 0;
  };
  char text[80] = "";
  TOOLINFOA ti{sizeof ti};
  ti.hwnd = tb;
  ti.uId = 103;
  ti.lpszText = text;
  SendMessageA(tips, TTM_GETTEXTA, sizeof text, (LPARAM)&ti);
  EXPECT_STREQ(text, "cmd 103");
}

}  // namespace

namespace {

// With the focus, the arrow keys walk the hot item over the buttons that can be
// pressed (not separators, not disabled ones), round from end to end, and
// Space or Enter presses it.
TEST_F(ToolBarFixture, ArrowKeysWalkTheHotItemAndSpacePressesIt) {
  EXPECT_EQ(SendMessageA(tb, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
  DWORD flags = 0;
  host.onNotify = [&](NMHDR* h) -> LRESULT {
    if (h->code == TBN_HOTITEMCHANGE) flags = ((NMTBHOTITEM*)h)->dwFlags;
    return 0;
  };
  SetFocus(tb);
  auto key = [&](UINT vk) { SendMessageA(tb, WM_KEYDOWN, vk, 0); };
  auto hot = [&] { return (int)SendMessageA(tb, TB_GETHOTITEM, 0, 0); };
  struct Step {
    UINT vk;
    int hot;
  } steps[] = {{VK_RIGHT, 0}, {VK_RIGHT, 2}, {VK_DOWN, 3}, {VK_LEFT, 2}, {VK_LEFT, 0}, {VK_LEFT, 5}, {VK_RIGHT, 0}};
  for (const Step& s : steps) {
    key(s.vk);
    EXPECT_EQ(hot(), s.hot) << s.vk;
  }
  EXPECT_TRUE(flags & HICF_ARROWKEYS);
  host.Clear();
  key(VK_RETURN);
  ASSERT_EQ(host.Codes(WM_COMMAND).size(), 1u);
  EXPECT_EQ(host.events.back().id, 101u);
  key(VK_LEFT);
  key(VK_LEFT);  // the check button
  EXPECT_FALSE(Checked(104));
  key(VK_SPACE);
  EXPECT_TRUE(Checked(104));
  // Losing the focus drops the hot item the keys chose.
  SetFocus(host.hwnd);
  EXPECT_EQ(hot(), -1);
}

}  // namespace
