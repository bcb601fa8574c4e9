// Progress bar, trackbar, tab control, status bar, tooltips, combo boxes,
// ComboBoxEx and image lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ControlTestSupport.h"

namespace {

HBITMAP Pixels(int w, int h, const std::vector<uint32_t>& px) {
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32};
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  memcpy(bits, px.data(), px.size() * 4);
  return bm;
}

TEST(ProgressBar, RangePositionAndStepping) {
  PkControlHost host;
  HWND pb = host.Child(PROGRESS_CLASSA, 0, 0, 0, 100, 12);
  EXPECT_EQ(SendMessageA(pb, PBM_SETRANGE32, 10, 20), MAKELONG(0, 100));
  SendMessageA(pb, PBM_SETSTEP, 4, 0);
  SendMessageA(pb, PBM_SETPOS, 10, 0);
  EXPECT_EQ(SendMessageA(pb, PBM_STEPIT, 0, 0), 10);  // answers the old position
  EXPECT_EQ(SendMessageA(pb, PBM_GETPOS, 0, 0), 14);
  SendMessageA(pb, PBM_STEPIT, 0, 0);
  SendMessageA(pb, PBM_STEPIT, 0, 0);  // past the end: wraps to the start
  EXPECT_EQ(SendMessageA(pb, PBM_GETPOS, 0, 0), 12);
  SendMessageA(pb, PBM_SETPOS, 500, 0);  // clamped
  EXPECT_EQ(SendMessageA(pb, PBM_GETPOS, 0, 0), 20);
  SendMessageA(pb, PBM_DELTAPOS, -4, 0);
  PBRANGE r{};
  EXPECT_EQ(SendMessageA(pb, PBM_GETRANGE, TRUE, (LPARAM)&r), 10);
  EXPECT_EQ(r.iHigh, 20);
  UpdateWindow(pb);
  HDC dc = GetDC(pb);
  // Six tenths filled: the bar colour at 50%, the background at 70%.
  EXPECT_EQ(GetPixel(dc, 50, 6) & 0xFFFFFF, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(GetPixel(dc, 70, 6) & 0xFFFFFF, GetSysColor(COLOR_WINDOW));
  ReleaseDC(pb, dc);
}

TEST(Trackbar, KeysAndDragReportScrollCodesThenEndTrack) {
  PkControlHost host;
  HWND tb = host.Child(TRACKBAR_CLASSA, TBS_AUTOTICKS, 0, 0, 216, 30);
  SendMessageA(tb, TBM_SETRANGE, TRUE, MAKELONG(0, 200));
  SendMessageA(tb, TBM_SETPAGESIZE, 0, 50);
  SendMessageA(tb, TBM_SETPOS, TRUE, 100);
  SendMessageA(tb, WM_KEYDOWN, VK_RIGHT, 0);
  SendMessageA(tb, WM_KEYDOWN, VK_NEXT, 0);
  SendMessageA(tb, WM_KEYDOWN, VK_END, 0);
  SendMessageA(tb, WM_KEYDOWN, VK_RIGHT, 0);  // at the end: still reported, position unchanged
  EXPECT_EQ(host.Codes(WM_HSCROLL), (std::vector<UINT>{TB_LINEDOWN, TB_ENDTRACK, TB_PAGEDOWN, TB_ENDTRACK, TB_BOTTOM,
                                                        TB_ENDTRACK, TB_LINEDOWN, TB_ENDTRACK}));
  EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 200);
  host.Clear();
  SendMessageA(tb, TBM_SETPOS, TRUE, 0);
  RECT th{};
  SendMessageA(tb, TBM_GETTHUMBRECT, 0, (LPARAM)&th);
  int cx = (th.left + th.right) / 2, cy = (th.top + th.bottom) / 2;
  SendMessageA(tb, WM_LBUTTONDOWN, MK_LBUTTON, PkPoint(cx, cy));
  SendMessageA(tb, WM_MOUSEMOVE, MK_LBUTTON, PkPoint(cx + 100, cy));
  SendMessageA(tb, WM_LBUTTONUP, 0, PkPoint(cx + 100, cy));
  EXPECT_EQ(host.Codes(WM_HSCROLL), (std::vector<UINT>{TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK}));
  EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 100);  // 100 of 200 pixels of channel
  EXPECT_EQ(host.events[0].id, 100u);                   // the position rides in the high word
  EXPECT_FALSE(SendMessageA(tb, TBM_SETTIC, 0, 300));    // outside the range
  EXPECT_EQ(SendMessageA(tb, TBM_GETTIC, 5, 0), -1);
  SendMessageA(tb, TBM_SETTICFREQ, 50, 0);
  EXPECT_EQ(SendMessageA(tb, TBM_GETNUMTICS, 0, 0), 5);  // 0, 50, 100, 150, 200
}

TEST(TabControl, SelectionAsksFirstAndKeysMove) {
  PkControlHost host;
  HWND tab = host.Child(WC_TABCONTROLA, 0, 0, 0, 300, 200);
  for (const char* t : {"One", "Two", "Three"}) {
    TCITEMA it{TCIF_TEXT, 0, 0, (LPSTR)t, 0, -1, 0};
    SendMessageA(tab, TCM_INSERTITEMA, 99, (LPARAM)&it);  // past the end: appended
  }
  EXPECT_EQ(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);
  RECT r1{};
  SendMessageA(tab, TCM_GETITEMRECT, 1, (LPARAM)&r1);
  SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, PkPoint(r1.left + 3, r1.top + 3));
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1);
  host.answers[TCN_SELCHANGING] = TRUE;
  SendMessageA(tab, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1);  // refused
  host.answers.clear();
  SendMessageA(tab, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2);
  // The display area lies below the tabs and inside the frame, and maps back.
  RECT area{0, 0, 300, 200};
  SendMessageA(tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&area);
  EXPECT_GE(area.top, r1.bottom);
  SendMessageA(tab, TCM_ADJUSTRECT, TRUE, (LPARAM)&area);
  EXPECT_EQ(area.top, 0);
  EXPECT_EQ(area.right, 300);
  // Bad indices.
  host.Clear();
  EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 3, 0), -1);
  EXPECT_FALSE(SendMessageA(tab, TCM_DELETEITEM, -1, 0));
  TCITEMA get{TCIF_TEXT};
  EXPECT_FALSE(SendMessageA(tab, TCM_GETITEMA, 7, (LPARAM)&get));
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2);
  char small[3] = "";
  get.pszText = small;
  get.cchTextMax = sizeof small;
  EXPECT_TRUE(SendMessageA(tab, TCM_GETITEMA, 2, (LPARAM)&get));
  EXPECT_STREQ(small, "Th");
  EXPECT_TRUE(SendMessageA(tab, TCM_DELETEITEM, 2, 0));
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), -1);
  EXPECT_TRUE(host.events.empty());
}

TEST(StatusBar, PartsOwnerDrawSimpleModeAndClipping) {
  PkControlHost host(400, 300);
  HWND sb = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "ready", host.hwnd, 9);
  ASSERT_TRUE(sb);
  RECT wr{};
  GetWindowRect(sb, &wr);
  EXPECT_EQ(wr.bottom, 300);  // along the parent's bottom
  EXPECT_EQ(wr.right - wr.left, 400);
  int rights[] = {100, 250, -1};
  EXPECT_TRUE(SendMessageA(sb, SB_SETPARTS, 3, (LPARAM)rights));
  EXPECT_TRUE(SendMessageA(sb, SB_SETTEXTA, 0, (LPARAM) "left"));
  EXPECT_TRUE(SendMessageA(sb, SB_SETTEXTA, 1 | SBT_OWNERDRAW, (LPARAM) "drawn by the parent"));
  EXPECT_FALSE(SendMessageA(sb, SB_SETTEXTA, 3, (LPARAM) "no such part"));
  EXPECT_FALSE(SendMessageA(sb, SB_SETPARTS, 0, (LPARAM)rights));
  int back[3] = {};
  EXPECT_EQ(SendMessageA(sb, SB_GETPARTS, 3, (LPARAM)back), 3);
  EXPECT_EQ(back[1], 250);
  RECT part{};
  EXPECT_TRUE(SendMessageA(sb, SB_GETRECT, 2, (LPARAM)&part));
  EXPECT_EQ(part.left, 250);
  EXPECT_EQ(part.right, 400);
  EXPECT_FALSE(SendMessageA(sb, SB_GETRECT, 3, (LPARAM)&part));
  char text[64] = "";
  EXPECT_EQ(LOWORD(SendMessageA(sb, SB_GETTEXTA, 0, (LPARAM)text)), 4);
  EXPECT_STREQ(text, "left");
  UpdateWindow(sb);
  ASSERT_EQ(host.drawnItems.size(), 1u);
  EXPECT_EQ(host.drawnItems[0], "drawn by the parent");
  EXPECT_EQ(host.events.back().code, 1u);  // the part number
  // Simple mode shows one text over the whole bar; the parts come back after.
  SendMessageA(sb, SB_SIMPLE, TRUE, 0);
  EXPECT_TRUE(SendMessageA(sb, SB_ISSIMPLE, 0, 0));
  SendMessageA(sb, SB_SETTEXTA, SB_SIMPLEID, (LPARAM) "menu help");
  EXPECT_EQ(LOWORD(SendMessageA(sb, SB_GETTEXTLENGTHA, SB_SIMPLEID, 0)), 9);
  SendMessageA(sb, SB_SIMPLE, FALSE, 0);
  EXPECT_EQ(LOWORD(SendMessageA(sb, SB_GETTEXTA, 0, (LPARAM)text)), 4);
  // A text longer than the bar keeps is clipped, so SB_GETTEXT never writes past its limit.
  std::string huge(4000, 'x');
  SendMessageA(sb, SB_SETTEXTA, 0, (LPARAM)huge.c_str());
  int len = LOWORD(SendMessageA(sb, SB_GETTEXTLENGTHA, 0, 0));
  EXPECT_LT(len, 1000);
  std::string out((size_t)len + 1, '\0');
  SendMessageA(sb, SB_GETTEXTA, 0, (LPARAM)out.data());
  EXPECT_EQ(strlen(out.c_str()), (size_t)len);
}

TEST(ToolTip, RelayedMovesShowAfterTheDelayAndPop) {
  PkControlHost host;
  HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, host.hwnd, nullptr,
                             nullptr, nullptr);
  ASSERT_TRUE(tip);
  TOOLINFOA ti{sizeof ti};
  ti.hwnd = host.hwnd;
  ti.uId = 1;
  ti.rect = RECT{10, 10, 60, 40};
  ti.lpszText = (LPSTR) "first tool";
  EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, (LPARAM)&ti));
  ti.uId = 2;
  ti.rect = RECT{100, 10, 150, 40};
  ti.lpszText = LPSTR_TEXTCALLBACKA;
  SendMessageA(tip, TTM_ADDTOOLA, 0, (LPARAM)&ti);
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
  SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 30);
  EXPECT_EQ(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 30);
  SendMessageA(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 5000);
  SendMessageA(tip, TTM_SETDELAYTIME, TTDT_RESHOW, 20);
  host.onNotify = [](NMHDR* h) -> LRESULT {
    if (h->code == TTN_GETDISPINFOA) snprintf(((NMTTDISPINFOA*)h)->szText, 80, "second %d", (int)h->idFrom);
    return 0;
  };
  auto relay = [&](int x, int y) {
    MSG msg{host.hwnd, WM_MOUSEMOVE, 0, PkPoint(x, y), 0, {}};
    msg.pt = POINT{x, y};
    SendMessageA(tip, TTM_RELAYEVENT, 0, (LPARAM)&msg);
  };
  relay(20, 20);
  EXPECT_FALSE(IsWindowVisible(tip));  // not before the initial delay
  EXPECT_TRUE(PkPumpUntil([&] { return IsWindowVisible(tip) != FALSE; }));
  EXPECT_EQ(host.Codes(), std::vector<UINT>{TTN_SHOW});
  char text[80] = "";
  TOOLINFOA cur{sizeof cur};
  cur.lpszText = text;
  EXPECT_TRUE(SendMessageA(tip, TTM_GETCURRENTTOOLA, 0, (LPARAM)&cur));
  EXPECT_EQ(cur.uId, 1u);
  // Onto the second tool: the first pops, the second shows at the (shorter) reshow delay.
  relay(120, 20);
  EXPECT_EQ(host.Codes().back(), TTN_POP);
  EXPECT_TRUE(PkPumpUntil([&] { return IsWindowVisible(tip) != FALSE; }));
  cur.lpszText = nullptr;
  SendMessageA(tip, TTM_GETCURRENTTOOLA, 0, (LPARAM)&cur);
  EXPECT_EQ(cur.uId, 2u);
  cur.lpszText = text;
  SendMessageA(tip, TTM_GETTEXTA, sizeof text, (LPARAM)&cur);  // a callback tool's text, asked for
  EXPECT_STREQ(text, "second 2");
  relay(300, 200);  // off every tool
  EXPECT_FALSE(IsWindowVisible(tip));
  // Deactivated: relays show nothing.
  SendMessageA(tip, TTM_ACTIVATE, FALSE, 0);
  relay(20, 20);
  PkPumpFor(80);
  EXPECT_FALSE(IsWindowVisible(tip));
  // A tracking tool shows where it is told, at once.
  SendMessageA(tip, TTM_ACTIVATE, TRUE, 0);
  ti.uId = 3;
  ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  ti.lpszText = (LPSTR) "tracking";
  SendMessageA(tip, TTM_ADDTOOLA, 0, (LPARAM)&ti);
  SendMessageA(tip, TTM_TRACKPOSITION, 0, PkPoint(200, 150));
  SendMessageA(tip, TTM_TRACKACTIVATE, TRUE, (LPARAM)&ti);
  RECT wr{};
  GetWindowRect(tip, &wr);
  EXPECT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(wr.left, 200);
  EXPECT_EQ(wr.top, 150);
  SendMessageA(tip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&ti);
  EXPECT_FALSE(IsWindowVisible(tip));
  // Unknown tools change nothing.
  TOOLINFOA none{sizeof none};
  none.hwnd = host.hwnd;
  none.uId = 77;
  EXPECT_FALSE(SendMessageA(tip, TTM_GETTOOLINFOA, 0, (LPARAM)&none));
  SendMessageA(tip, TTM_DELTOOLA, 0, (LPARAM)&none);
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 3);
}

TEST(ComboBoxEx, ItemsWithImagesEditChildAndForwardedNotifications) {
  PkControlHost host;
  HWND cbx = host.Child(WC_COMBOBOXEXA, CBS_DROPDOWN, 0, 0, 120, 24, 42);
  ASSERT_TRUE(cbx);
  HWND edit = (HWND)SendMessageA(cbx, CBEM_GETEDITCONTROL, 0, 0);
  HWND combo = (HWND)SendMessageA(cbx, CBEM_GETCOMBOCONTROL, 0, 0);
  ASSERT_TRUE(edit);
  ASSERT_TRUE(combo);
  for (int i = 0; i < 3; ++i) {
    std::string t = std::to_string(10 * (i + 1));
    COMBOBOXEXITEMA it{};
    it.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_LPARAM;
    it.iItem = -1;
    it.pszText = t.data();
    it.iImage = i;
    it.lParam = 100 + i;
    EXPECT_EQ(SendMessageA(cbx, CBEM_INSERTITEMA, 0, (LPARAM)&it), i);
  }
  EXPECT_EQ(SendMessageA(cbx, CB_GETCOUNT, 0, 0), 3);
  COMBOBOXEXITEMA bad{};
  bad.mask = CBEIF_TEXT;
  bad.iItem = 9;
  bad.pszText = (LPSTR) "x";
  EXPECT_EQ(SendMessageA(cbx, CBEM_INSERTITEMA, 0, (LPARAM)&bad), -1);
  EXPECT_FALSE(SendMessageA(cbx, CBEM_GETITEMA, 0, (LPARAM)&bad));
  EXPECT_EQ(SendMessageA(cbx, CB_GETITEMDATA, 5, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(cbx, CB_GETITEMDATA, 1, 0), 101);
  SendMessageA(cbx, CB_SETCURSEL, 2, 0);
  char text[16] = "";
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "30");
  char small[2] = "";
  COMBOBOXEXITEMA get{};
  get.mask = CBEIF_TEXT | CBEIF_IMAGE;
  get.iItem = 1;
  get.pszText = small;
  get.cchTextMax = sizeof small;
  EXPECT_TRUE(SendMessageA(cbx, CBEM_GETITEMA, 0, (LPARAM)&get));
  EXPECT_STREQ(small, "2");
  EXPECT_EQ(get.iImage, 1);
  // The inner combo's notifications reach the parent under the ComboBoxEx's id.
  SendMessageA(combo, WM_KEYDOWN, VK_UP, 0);
  ASSERT_FALSE(host.Codes(WM_COMMAND).empty());
  EXPECT_EQ(host.Codes(WM_COMMAND).back(), (UINT)CBN_SELCHANGE);
  EXPECT_EQ(host.events.back().id, 42u);
  EXPECT_EQ((HWND)host.events.back().info, cbx);
  GetWindowTextA(cbx, text, sizeof text);
  EXPECT_STREQ(text, "20");
}

// The focus given to the box (a tab, a label's letter) goes on to the list it
// holds, so that the keys choose its entries; the change reaches the parent
// under the box's own id.
TEST(ComboBoxEx, FocusGoesToTheListItHoldsAndKeysChoose) {
  PkControlHost host;
  HWND cbx = host.Child(WC_COMBOBOXEXA, CBS_DROPDOWNLIST, 0, 0, 160, 120, 49);
  ASSERT_TRUE(cbx);
  for (const char* text : {"BMP (*.bmp)", "PNG (*.png)", "Targa (*.tga)"}) SendMessageA(cbx, CB_ADDSTRING, 0, (LPARAM)text);
  SendMessageA(cbx, CB_SETCURSEL, 0, 0);
  HWND combo = (HWND)SendMessageA(cbx, CBEM_GETCOMBOCONTROL, 0, 0);
  SetFocus(cbx);
  EXPECT_EQ(GetFocus(), combo);
  host.Clear();
  SendMessageA(GetFocus(), WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(SendMessageA(cbx, CB_GETCURSEL, 0, 0), 2);
  ASSERT_FALSE(host.events.empty());
  EXPECT_EQ(host.events.back().code, (UINT)CBN_SELCHANGE);
  EXPECT_EQ(host.events.back().id, 49u);
  char text[32] = "";
  GetWindowTextA(cbx, text, sizeof text);
  EXPECT_STREQ(text, "Targa (*.tga)");
  // An editable box gives the focus to its edit.
  HWND typed = host.Child(WC_COMBOBOXEXA, CBS_DROPDOWN, 0, 40, 160, 120, 50);
  SetFocus(typed);
  EXPECT_EQ(GetFocus(), (HWND)SendMessageA(typed, CBEM_GETEDITCONTROL, 0, 0));
}

// A drop-down combo box made with its list's height is one line high, so the
// control below it is reachable, and its closed box shows the chosen entry.
TEST(ComboBox, DropDownBoxIsOneLineHighAndShowsTheChosenEntry) {
  PkControlHost host;
  HWND combo = host.Child("COMBOBOX", CBS_DROPDOWNLIST, 0, 0, 120, 200, 43);
  HWND below = host.Child("BUTTON", BS_PUSHBUTTON, 0, 40, 120, 20, 44, "below");
  ASSERT_TRUE(combo && below);
  RECT r{};
  GetWindowRect(combo, &r);
  EXPECT_GT(r.bottom - r.top, 10);
  EXPECT_LT(r.bottom - r.top, 40);
  POINT inBelow{10, 45};
  EXPECT_EQ(ChildWindowFromPoint(host.hwnd, inBelow), below);
  auto inkInText = [&] {
    UpdateWindow(combo);
    RECT c{};
    GetClientRect(combo, &c);
    HDC dc = GetDC(combo);
    int ink = 0;
    for (int y = 2; y < c.bottom - 2; ++y)
      for (int x = 3; x < c.right - 20; ++x) ink += GetPixel(dc, x, y) == GetSysColor(COLOR_WINDOWTEXT);
    ReleaseDC(combo, dc);
    return ink;
  };
  SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "first");
  SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "second");
  EXPECT_EQ(inkInText(), 0);  // nothing chosen yet
  SendMessageA(combo, CB_SETCURSEL, 1, 0);
  EXPECT_GT(inkInText(), 0);
}

// A drop-down list combo box opens its list below the closed box: a click on
// an entry chooses it; a press outside and Escape close it unchanged, Enter
// takes the entry the arrows moved to.
TEST(ComboBox, DropDownListChoosesByClickAndClosesUnchangedOtherwise) {
  PkControlHost host;
  HWND combo = host.Child("COMBOBOX", CBS_DROPDOWNLIST, 10, 10, 120, 200, 43);
  for (const char* text : {"first", "second", "third"}) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
  auto pump = [] {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  };
  auto click = [&](POINT at) {
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, at.x, at.y, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    pump();
  };
  auto list = [] { return FindWindowA("ComboLBox", nullptr); };
  RECT box{};
  GetWindowRect(combo, &box);
  click(POINT{box.left + 5, box.top + 5});
  ASSERT_TRUE(list());
  EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  EXPECT_EQ(host.Codes(WM_COMMAND).back(), (UINT)CBN_DROPDOWN);
  RECT shown{};
  GetWindowRect(list(), &shown);
  EXPECT_EQ(shown.top, box.bottom);
  EXPECT_EQ(shown.right - shown.left, box.right - box.left);
  const int row = (shown.bottom - shown.top - 2) / 3;
  ASSERT_GT(row, 0);
  // The second entry clicked: chosen, and the list is gone.
  host.Clear();
  click(POINT{shown.left + 5, shown.top + 1 + row + row / 2});
  EXPECT_FALSE(list());
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(host.Codes(WM_COMMAND), (std::vector<UINT>{CBN_CLOSEUP, CBN_SELCHANGE}));
  // A press outside closes it unchanged.
  SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_TRUE(list());
  host.Clear();
  click(POINT{box.right + 40, box.top + 5});
  EXPECT_FALSE(list());
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(host.Codes(WM_COMMAND), std::vector<UINT>{CBN_CLOSEUP});
  // By the keys: Escape closes, Enter takes the entry the arrow moved to;
  // while open the list keeps both keys from a dialog.
  SetFocus(combo);
  SendMessageA(combo, WM_KEYDOWN, VK_F4, 0);
  ASSERT_TRUE(list());
  EXPECT_TRUE(SendMessageA(combo, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
  SendMessageA(combo, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(list());
  EXPECT_FALSE(SendMessageA(combo, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
  SendMessageA(combo, WM_KEYDOWN, VK_F4, 0);
  SendMessageA(combo, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageA(combo, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(list());
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  // Losing the focus closes an open list too.
  SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  SetFocus(host.hwnd);
  EXPECT_FALSE(list());
}

// A list longer than its rows scrolls (its bar's arrow, the wheel, the keys)
// and a click chooses the row under the pointer, telling the parent as a
// keyboard choice does: in a drop-down list, an editable box (its edit gets
// the entry's text) and an extended combo box.
TEST(ComboBox, ALongListScrollsAndAClickChoosesTheRowShown) {
  const struct {
    const char* cls;
    DWORD style;
  } kinds[] = {{"COMBOBOX", CBS_DROPDOWNLIST}, {"COMBOBOX", CBS_DROPDOWN}, {WC_COMBOBOXEXA, CBS_DROPDOWNLIST}};
  auto pump = [] {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  };
  auto click = [&](POINT at) {
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, at.x, at.y, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    pump();
  };
  auto list = [] { return FindWindowA("ComboLBox", nullptr); };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(std::string(kind.cls) + " style " + std::to_string(kind.style));
    PkControlHost host;
    HWND combo = host.Child(kind.cls, kind.style, 10, 10, 120, 0, 67);
    for (int i = 0; i < 20; ++i)
      SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)("entry " + std::to_string(100 + i)).c_str());
    RECT box{};
    GetWindowRect(combo, &box);
    // The arrow at the box's right end opens the list.
    click(POINT{box.right - 5, box.top + 5});
    ASSERT_TRUE(list());
    EXPECT_TRUE(GetWindowLongA(list(), GWL_STYLE) & WS_VSCROLL) << "20 entries in 8 rows and no scroll bar";
    RECT client{};
    GetClientRect(list(), &client);
    const int row = client.bottom / 8;
    ASSERT_GT(row, 0);
    auto rowPoint = [&](int shownRow) {
      POINT p{5, shownRow * row + row / 2};
      ClientToScreen(list(), &p);
      return p;
    };
    // The bar's down arrow twice: the list shows from the third entry.
    POINT arrow{client.right + GetSystemMetrics(SM_CXVSCROLL) / 2, client.bottom - 3};
    ClientToScreen(list(), &arrow);
    click(arrow);
    click(arrow);
    ASSERT_TRUE(list()) << "a press on the list's scroll bar closed it";
    host.Clear();
    click(rowPoint(0));
    EXPECT_FALSE(list());
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    const std::vector<UINT> codes = host.Codes(WM_COMMAND);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), (UINT)CBN_SELCHANGE), 1);
    char text[32] = "";
    GetWindowTextA(combo, text, sizeof text);
    EXPECT_STREQ(text, "entry 102");
    // The wheel over the open list scrolls it by three rows.
    SetFocus(combo);
    SendMessageA(GetFocus(), WM_KEYDOWN, VK_F4, 0);
    ASSERT_TRUE(list());
    HWND inner = kind.cls == std::string(WC_COMBOBOXEXA) ? (HWND)SendMessageA(combo, CBEM_GETCOMBOCONTROL, 0, 0) : combo;
    SendMessageA(inner, WM_MOUSEWHEEL, (WPARAM)MAKELONG(0, (WORD)(short)-120), 0);
    click(rowPoint(1));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 4) << "the wheel did not scroll the list by three rows";
    // End in the open list brings the last entry into view, in the last row.
    SendMessageA(GetFocus(), WM_KEYDOWN, VK_F4, 0);
    SendMessageA(GetFocus(), WM_KEYDOWN, VK_END, 0);
    click(rowPoint(6));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 18);
  }
}

// Home and End choose the first and the last entry of a drop-down list, told
// to the parent as a change; with the list open they move to those entries
// and Enter takes one. An editable box keeps them for its text.
TEST(ComboBox, HomeAndEndChooseTheFirstAndLastEntry) {
  PkControlHost host;
  HWND list = host.Child("COMBOBOX", CBS_DROPDOWNLIST, 0, 0, 120, 200, 47);
  HWND typed = host.Child("COMBOBOX", CBS_DROPDOWN, 0, 40, 120, 200, 48);
  for (HWND combo : {list, typed})
    for (const char* text : {"  72", " 150", " 300", " 600"}) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
  SendMessageA(list, CB_SETCURSEL, 1, 0);
  SetFocus(list);
  host.Clear();
  SendMessageA(list, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(host.Codes(WM_COMMAND), std::vector<UINT>{CBN_SELCHANGE});
  SendMessageA(list, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 0);
  // Home on the first entry changes nothing and says nothing.
  host.Clear();
  SendMessageA(list, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_TRUE(host.Codes(WM_COMMAND).empty());
  SendMessageA(list, WM_KEYDOWN, VK_F4, 0);
  ASSERT_TRUE(SendMessageA(list, CB_GETDROPPEDSTATE, 0, 0));
  SendMessageA(list, WM_KEYDOWN, VK_END, 0);
  SendMessageA(list, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(SendMessageA(list, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 3);
  SendMessageA(typed, CB_SETCURSEL, 1, 0);
  SetFocus(typed);
  SendMessageA(typed, WM_KEYDOWN, VK_END, 0);
  SendMessageA(typed, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(SendMessageA(typed, CB_GETCURSEL, 0, 0), 1);
}

// An editable combo box takes typed text: the first key after it got the
// focus replaces what was there, the backspace takes off a character, and the
// box's limit holds.
TEST(ComboBox, EditableBoxTakesTypedTextWithinItsLimit) {
  PkControlHost host;
  HWND combo = host.Child("COMBOBOX", CBS_DROPDOWN, 0, 0, 80, 200, 46);
  SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "1");
  SendMessageA(combo, CB_LIMITTEXT, 2, 0);
  SetWindowTextA(combo, "12");
  SetFocus(combo);
  host.Clear();
  for (char c : {'3', '4', '5'}) SendMessageA(combo, WM_CHAR, (WPARAM)c, 0);
  char text[16] = "";
  GetWindowTextA(combo, text, sizeof text);
  EXPECT_STREQ(text, "34");
  SendMessageA(combo, WM_CHAR, 8, 0);
  GetWindowTextA(combo, text, sizeof text);
  EXPECT_STREQ(text, "3");
  const std::vector<UINT> codes = host.Codes(WM_COMMAND);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), (UINT)CBN_EDITCHANGE), 3);
}

// Text set by the program is a change to the parent, as typed text is.
TEST(Edit, SettingTheTextTellsTheParentOfTheChange) {
  PkControlHost host;
  HWND edit = host.Child("EDIT", 0, 0, 0, 100, 20, 45);
  host.Clear();
  SetWindowTextA(edit, "12");
  EXPECT_EQ(host.Codes(WM_COMMAND), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(SendMessageA(edit, EM_GETMODIFY, 0, 0), 0);
}

// The caret keys move the caret and, with Shift, the selection's near end;
// a double-byte character and a line break are one step each.
TEST(Edit, CaretKeysMoveTheCaretAndShiftSelects) {
  PkControlHost host;
  HWND edit = host.Child("EDIT", ES_MULTILINE, 0, 0, 100, 40, 46);
  // "a", one double-byte character, "b", a line break, "c".
  SetWindowTextA(edit, "a\xC2\xFE" "b\r\nc");
  auto key = [&](int vk, bool shift) {
    BYTE state[256] = {};
    if (shift) state[VK_SHIFT] = 0x80;
    SetKeyboardState(state);
    SendMessageA(edit, WM_KEYDOWN, vk, 0);
    SetKeyboardState(std::vector<BYTE>(256, 0).data());
    DWORD a = 0, b = 0;
    SendMessageA(edit, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
    return std::pair<int, int>((int)a, (int)b);
  };
  using P = std::pair<int, int>;
  const struct { int vk; bool shift; P sel; } steps[] = {
      {VK_LEFT, false, {6, 6}},   // from the end, before "c"
      {VK_LEFT, false, {4, 4}},   // over the line break
      {VK_LEFT, true, {3, 4}},    // "b" selected
      {VK_LEFT, true, {1, 4}},    // and the double-byte character
      {VK_RIGHT, false, {4, 4}},  // the selection ends at its end
      {VK_HOME, true, {0, 4}},
      {VK_LEFT, false, {0, 0}},
      {VK_RIGHT, false, {1, 1}},
      {VK_RIGHT, false, {3, 3}},
      {VK_END, true, {3, 4}},
      {VK_RIGHT, false, {4, 4}},
      {VK_RIGHT, false, {6, 6}},
      {VK_END, false, {7, 7}},
      {VK_RIGHT, false, {7, 7}},
  };
  for (const auto& s : steps) EXPECT_EQ(key(s.vk, s.shift), s.sel) << "key " << s.vk << " shift " << s.shift;
}

TEST(ImageList, MaskedImagesDrawOnlyTheirPixels) {
  HIMAGELIST il = ImageList_Create(2, 2, ILC_MASK | ILC_COLOR32, 2, 0);
  const uint32_t R = 0x00FF0000, M = 0x00FF00FF, B = 0x000000FF;
  HBITMAP strip = Pixels(4, 2, {R, M, B, B, M, R, B, M});
  EXPECT_EQ(ImageList_AddMasked(il, strip, RGB(255, 0, 255)), 0);
  DeleteObject(strip);
  EXPECT_EQ(ImageList_GetImageCount(il), 2);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP target = Pixels(4, 2, std::vector<uint32_t>(8, 0x00FFFFFF));
  HGDIOBJ old = SelectObject(dc, target);
  EXPECT_TRUE(ImageList_Draw(il, 0, dc, 0, 0, ILD_TRANSPARENT));
  EXPECT_TRUE(ImageList_Draw(il, 1, dc, 2, 0, ILD_TRANSPARENT));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));  // masked: the target shows
  EXPECT_EQ(GetPixel(dc, 3, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0, 0, 255));
  // A mask draw: black where the image is, white elsewhere.
  ImageList_Draw(il, 0, dc, 0, 0, ILD_MASK);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
  // Bad indices and handles.
  EXPECT_FALSE(ImageList_Draw(il, 2, dc, 0, 0, ILD_NORMAL));
  EXPECT_FALSE(ImageList_Draw(il, -1, dc, 0, 0, ILD_NORMAL));
  EXPECT_FALSE(ImageList_Remove(il, 5));
  EXPECT_EQ(ImageList_GetImageCount(il), 2);
  auto dead = (HIMAGELIST)(uintptr_t)0x1234;
  EXPECT_EQ(ImageList_Add(dead, target, nullptr), -1);
  EXPECT_FALSE(ImageList_Destroy(dead));
  // Merged: the second image over the first.
  HIMAGELIST merged = ImageList_Merge(il, 0, il, 1, 0, 0);
  ASSERT_TRUE(merged);
  ImageList_Draw(merged, 0, dc, 0, 0, ILD_NORMAL);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));  // under the second image's masked pixel
  ImageList_Destroy(merged);
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  EXPECT_TRUE(ImageList_Remove(il, -1));
  EXPECT_EQ(ImageList_GetImageCount(il), 0);
  EXPECT_TRUE(ImageList_Destroy(il));
  EXPECT_FALSE(ImageList_Destroy(il));
}

// The cursor image joins the dragged image with its hot spot on the pointer;
// setting another cursor replaces the first.
TEST(ImageList, DragCursorImageIsMergedAtThePointer) {
  PkControlHost host(200, 100);
  UpdateWindow(host.hwnd);
  HIMAGELIST il = ImageList_Create(8, 8, ILC_COLOR32, 1, 0);
  HBITMAP red = Pixels(8, 8, std::vector<uint32_t>(64, 0x00FF0000));
  ImageList_Add(il, red, nullptr);
  DeleteObject(red);
  HIMAGELIST cursors = ImageList_Create(4, 4, ILC_COLOR32, 1, 0);
  HBITMAP blue = Pixels(4, 4, std::vector<uint32_t>(16, 0x000000FF));
  ImageList_Add(cursors, blue, nullptr);
  DeleteObject(blue);
  auto pixel = [&](int x, int y) {
    HDC dc = GetWindowDC(host.hwnd);
    COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
    ReleaseDC(host.hwnd, dc);
    return c;
  };
  EXPECT_FALSE(ImageList_SetDragCursorImage(cursors, 0, 0, 0));  // no drag going on
  ASSERT_TRUE(ImageList_BeginDrag(il, 0, 2, 2));
  EXPECT_FALSE(ImageList_SetDragCursorImage(cursors, 1, 0, 0));
  // The cursor's hot spot (1, 1) lands on the pointer: its top-left is one
  // pixel up and left of it, outside the dragged image's top-left corner.
  ASSERT_TRUE(ImageList_SetDragCursorImage(cursors, 0, 1, 1));
  ASSERT_TRUE(ImageList_DragEnter(host.hwnd, 60, 50));
  POINT hot{};
  HIMAGELIST shown = ImageList_GetDragImage(nullptr, &hot);
  int w = 0, h = 0;
  ImageList_GetIconSize(shown, &w, &h);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 8);
  EXPECT_EQ(pixel(59, 49), RGB(0, 0, 255));  // the cursor, on top
  EXPECT_EQ(pixel(62, 52), RGB(0, 0, 255));
  EXPECT_EQ(pixel(63, 53), RGB(255, 0, 0));  // the dragged image beyond it
  EXPECT_EQ(pixel(58, 48), RGB(255, 0, 0));
  // A cursor hot spot far from its corner grows the image up and to the left.
  ASSERT_TRUE(ImageList_SetDragCursorImage(cursors, 0, 3, 6));
  shown = ImageList_GetDragImage(nullptr, &hot);
  ImageList_GetIconSize(shown, &w, &h);
  EXPECT_EQ(w, 9);
  EXPECT_EQ(h, 12);
  EXPECT_EQ(hot.x, 3);
  EXPECT_EQ(hot.y, 6);
  EXPECT_EQ(pixel(57, 44), RGB(0, 0, 255));
  EXPECT_EQ(pixel(59, 49), RGB(255, 0, 0));  // the first cursor is gone
  ImageList_EndDrag();
  ImageList_Destroy(cursors);
  ImageList_Destroy(il);
}

TEST(ImageList, DragImageIsDrawnAndTheWindowRestored) {
  PkControlHost host(200, 100);
  UpdateWindow(host.hwnd);
  HIMAGELIST il = ImageList_Create(8, 8, ILC_COLOR32, 1, 0);
  HBITMAP red = Pixels(8, 8, std::vector<uint32_t>(64, 0x00FF0000));
  ImageList_Add(il, red, nullptr);
  DeleteObject(red);
  // A window's surface is in one DC at a time: take a DC for each read.
  auto pixel = [&](int x, int y) {
    HDC dc = GetWindowDC(host.hwnd);
    COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
    ReleaseDC(host.hwnd, dc);
    return c;
  };
  COLORREF before = pixel(52, 52);
  ASSERT_TRUE(ImageList_BeginDrag(il, 0, 2, 2));
  ASSERT_TRUE(ImageList_DragEnter(host.hwnd, 52, 52));
  EXPECT_EQ(pixel(52, 52), RGB(255, 0, 0));
  ImageList_DragMove(120, 60);
  EXPECT_EQ(pixel(52, 52), before);  // the old place restored
  EXPECT_EQ(pixel(120, 60), RGB(255, 0, 0));
  ImageList_DragShowNolock(FALSE);
  EXPECT_NE(pixel(120, 60), RGB(255, 0, 0));
  ImageList_DragShowNolock(TRUE);
  ImageList_DragLeave(host.hwnd);
  EXPECT_NE(pixel(120, 60), RGB(255, 0, 0));
  ImageList_EndDrag();
  EXPECT_FALSE(ImageList_DragEnter(host.hwnd, 0, 0));  // no drag going on
  ImageList_Destroy(il);
}

}  // namespace

// A list box made with a scroll bar shows it only while some rows do not fit:
// its client area gives the bar its room as rows are added past the height
// and takes it back as they go; with LBS_DISABLENOSCROLL the bar stays,
// inactive while every row fits.
TEST(ListBox, TheScrollBarShowsOnlyWhileSomeRowsDoNotFit) {
  PkControlHost host;
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  HWND list = host.Child("LISTBOX", WS_VSCROLL, 0, 0, 100, 100, 101);
  HWND kept = host.Child("LISTBOX", WS_VSCROLL | LBS_DISABLENOSCROLL, 120, 0, 100, 100, 102);
  const int fit = 100 / (int)SendMessageA(list, 0x01A1 /* LB_GETITEMHEIGHT */, 0, 0);
  ASSERT_GT(fit, 1);
  auto width = [](HWND h) {
    RECT client;
    GetClientRect(h, &client);
    return (int)client.right;
  };
  struct Step {
    int rows;
    bool shown;
  } steps[] = {{0, false}, {fit, false}, {fit + 1, true}, {3 * fit, true}, {fit, false}, {1, false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.rows);
    for (HWND h : {list, kept}) {
      while ((int)SendMessageA(h, LB_GETCOUNT, 0, 0) < step.rows) SendMessageA(h, LB_ADDSTRING, 0, (LPARAM) "row");
      while ((int)SendMessageA(h, LB_GETCOUNT, 0, 0) > step.rows) SendMessageA(h, LB_DELETESTRING, 0, 0);
    }
    EXPECT_EQ((GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL) != 0, step.shown);
    EXPECT_EQ(width(list), step.shown ? 100 - bar : 100);
    EXPECT_NE(GetWindowLongA(kept, GWL_STYLE) & WS_VSCROLL, 0);
    EXPECT_EQ(width(kept), 100 - bar);
  }
  // A list box made without a bar never shows one.
  HWND plain = host.Child("LISTBOX", 0, 240, 0, 100, 100, 103);
  for (int i = 0; i < 3 * fit; ++i) SendMessageA(plain, LB_ADDSTRING, 0, (LPARAM) "row");
  EXPECT_EQ(GetWindowLongA(plain, GWL_STYLE) & WS_VSCROLL, 0);
}

TEST(ListBox, SeveralSelectionsAreKeptByItemAndFollowDeletions) {
  PkControlHost host;
  HWND multi = host.Child("LISTBOX", WS_CHILD | LBS_EXTENDEDSEL, 0, 0, 100, 100, 101);
  HWND single = host.Child("LISTBOX", WS_CHILD, 0, 0, 100, 100, 102);
  for (const char* text : {"a", "b", "c", "d"}) {
    SendMessageA(multi, LB_ADDSTRING, 0, (LPARAM)text);
    SendMessageA(single, LB_ADDSTRING, 0, (LPARAM)text);
  }
  EXPECT_EQ(SendMessageA(multi, LB_SETSEL, TRUE, 1), 0);
  EXPECT_EQ(SendMessageA(multi, LB_SETSEL, TRUE, 3), 0);
  EXPECT_EQ(SendMessageA(multi, LB_SETSEL, TRUE, 4), LB_ERR);
  EXPECT_EQ(SendMessageA(multi, LB_GETSELCOUNT, 0, 0), 2);
  int items[4] = {-1, -1, -1, -1};
  ASSERT_EQ(SendMessageA(multi, LB_GETSELITEMS, 4, (LPARAM)items), 2);
  EXPECT_EQ(items[0], 1);
  EXPECT_EQ(items[1], 3);
  EXPECT_EQ(SendMessageA(multi, LB_GETSELITEMS, 1, (LPARAM)items), 1);  // no more than the room given

  // A deleted item takes its selection with it; the later ones keep theirs.
  SendMessageA(multi, LB_DELETESTRING, 1, 0);
  EXPECT_EQ(SendMessageA(multi, LB_GETSEL, 0, 0), 0);
  EXPECT_EQ(SendMessageA(multi, LB_GETSEL, 2, 0), 1);
  SendMessageA(multi, LB_SETSEL, FALSE, -1);
  EXPECT_EQ(SendMessageA(multi, LB_GETSELCOUNT, 0, 0), 0);

  // A list box of one selection has only its current item.
  EXPECT_EQ(SendMessageA(single, LB_SETSEL, TRUE, 1), LB_ERR);
  EXPECT_EQ(SendMessageA(single, LB_GETSELCOUNT, 0, 0), LB_ERR);
  SendMessageA(single, LB_SETCURSEL, 2, 0);
  EXPECT_EQ(SendMessageA(single, LB_GETSEL, 2, 0), 1);
  EXPECT_EQ(SendMessageA(single, LB_GETSEL, 1, 0), 0);
}
