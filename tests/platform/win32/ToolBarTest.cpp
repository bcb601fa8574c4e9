/*
 * Drives a Win32 toolbar control through window messages and checks what it answers and what it
 * tells its parent. The fixture builds a host window with a seven-button toolbar, and the tests
 * send it mouse, keyboard and TB_ messages, then read the state back or look at the events the
 * host recorded. SendMessageA returns after the message is handled, so results can be checked on
 * the next line. Buttons are addressed by command in some messages and by index in others. The
 * event log is shared within a test, so it has to be cleared before a step that counts or expects
 * no events.
 */
#include <gtest/gtest.h>

#include "ControlTestSupport.h"

namespace {

// Paints count cells of w by h pixels side by side, giving pixel column x the colour of cell x /
// w. With w = 16, column 35 falls in cell 2 and takes colours[2]. Colours repeat when there are
// fewer than cells, and the list must not be empty because its size is the divisor. The caller
// owns the returned bitmap.
HBITMAP SolidStrip(int count, int w, int h, const std::vector<uint32_t>& colours) {
  BITMAPINFO bi{};
  // The negative height makes the bitmap top-down, so row 0 comes first in memory. At 32 bits a
  // pixel the rows have no padding, which lets the loop index by y * w * count + x.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w * count, -h, 1, 32};
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* px = (uint32_t*)bits;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * count; ++x) px[y * w * count + x] = colours[(size_t)(x / w) % colours.size()];
  return bm;
}

// Owns the host, the toolbar and its image list for one test. SetUp ends with an empty event log,
// so a test's counts start from zero.
struct ToolBarFixture : ::testing::Test {
  PkControlHost host{300, 200};
  HWND tb = nullptr;
  HIMAGELIST images = nullptr;
  void SetUp() override {
    tb = host.Child(TOOLBARCLASSNAMEA, TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | TBSTYLE_WRAPABLE | CCS_NODIVIDER, 0, 0, 300,
                    30, 7);
    ASSERT_TRUE(tb);
    // The control needs the size of TBBUTTON before the first button is added, because it uses
    // that size to read the array.
    SendMessageA(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    images = ImageList_Create(16, 16, ILC_COLOR32, 4, 0);
    HBITMAP strip = SolidStrip(4, 16, 16, {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFF00});
    // The list cuts the 64 pixel strip into four 16 pixel images, numbered 0 to 3, and copies the
    // pixels, so the strip can be deleted straight after.
    ImageList_Add(images, strip, nullptr);
    DeleteObject(strip);
    SendMessageA(tb, TB_SETIMAGELIST, 0, (LPARAM)images);
    // This style splits a drop-down button into a face and an arrow, which the drop-down test
    // presses separately.
    SendMessageA(tb, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    // Indexes run from 0 to 6 and commands from 101 to 106, with the separator at index 1 shifting
    // the two apart: command 104 is index 4, but 101 is index 0. 102 and 103 form a check group
    // with 103 checked, and 106 starts disabled because its state is 0. The tests rely on these
    // positions and states.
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
  // A toolbar does not destroy its image lists, so the fixture has to.
  void TearDown() override { ImageList_Destroy(images); }
  // Finds the button by command and presses and releases at the same point, dx pixels in from its
  // left edge and 4 down from its top. The drop-down test uses dx to stay on the face, clear of
  // the arrow.
  void Click(int cmd, int dx = 4) {
    RECT r{};
    SendMessageA(tb, TB_GETRECT, cmd, (LPARAM)&r);
    SendMessageA(tb, WM_LBUTTONDOWN, MK_LBUTTON, PkPoint(r.left + dx, r.top + 4));
    SendMessageA(tb, WM_LBUTTONUP, 0, PkPoint(r.left + dx, r.top + 4));
  }
  // Comparing with TRUE matters because the query answers -1 for an unknown command, which would
  // otherwise count as checked.
  bool Checked(int cmd) { return SendMessageA(tb, TB_ISBUTTONCHECKED, cmd, 0) == TRUE; }
};

TEST_F(ToolBarFixture, ClicksSendCommandsAndCheckGroupsKeepOneChecked) {
  Click(101);
  // An ASSERT rather than an EXPECT, since back() on an empty list would be undefined.
  ASSERT_EQ(host.Codes(WM_COMMAND).size(), 1u);
  EXPECT_EQ(host.events.back().id, 101u);
  // 103 starts checked, so this click has to move the check from one group member to the other.
  Click(102);
  EXPECT_TRUE(Checked(102));
  EXPECT_FALSE(Checked(103));
  Click(102);  // clicking the checked member of a group keeps it checked
  EXPECT_TRUE(Checked(102));
  Click(104);
  Click(104);  // a plain check button toggles
  EXPECT_FALSE(Checked(104));
  // The clicks above left events behind, and the next check wants the whole log empty.
  host.Clear();
  Click(106);  // disabled: nothing
  EXPECT_TRUE(host.events.empty());
  // Released away from the button pressed: no command.
  RECT r{};
  SendMessageA(tb, TB_GETRECT, 101, (LPARAM)&r);
  SendMessageA(tb, WM_LBUTTONDOWN, MK_LBUTTON, PkPoint(r.left + 3, r.top + 3));
  // Button 101 is the leftmost and 23 pixels wide, so x = 250 lies far outside it.
  SendMessageA(tb, WM_LBUTTONUP, 0, PkPoint(250, 25));
  EXPECT_TRUE(host.Codes(WM_COMMAND).empty());
}

TEST_F(ToolBarFixture, DropDownHotTrackingAndBadCommands) {
  RECT r{};
  SendMessageA(tb, TB_GETRECT, 105, (LPARAM)&r);
  int item = 0;
  // The handler keeps the command of the button whose arrow was pressed. It captures item by
  // reference, so item must outlive the messages sent below.
  host.onNotify = [&](NMHDR* h) -> LRESULT {
    if (h->code == TBN_DROPDOWN) item = ((NMTOOLBARA*)h)->iItem;
    return 0;
  };
  // No release is sent before the check, so the drop-down notification has to come from the press
  // itself.
  SendMessageA(tb, WM_LBUTTONDOWN, MK_LBUTTON, PkPoint(r.right - 3, r.top + 5));  // on the arrow
  EXPECT_EQ(item, 105);
  host.Clear();
  Click(105, 3);  // on the face: an ordinary click
  EXPECT_EQ(host.Codes(WM_COMMAND).size(), 1u);
  // Hot tracking: moving over a button makes it hot, with the parent told.
  SendMessageA(tb, TB_GETRECT, 101, (LPARAM)&r);
  SendMessageA(tb, WM_MOUSEMOVE, 0, PkPoint(r.left + 3, r.top + 3));
  // The hot item is an index, not a command: 0 stands for button 101, and -1 means that no button
  // is hot.
  EXPECT_EQ(SendMessageA(tb, TB_GETHOTITEM, 0, 0), 0);
  EXPECT_TRUE(host.Saw(TBN_HOTITEMCHANGE));
  // Sending the leave message directly makes the test independent of where the real pointer is.
  SendMessageA(tb, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(SendMessageA(tb, TB_GETHOTITEM, 0, 0), -1);
  // 0 is also the command stored in the separator, yet looking it up must find no button, just
  // like 999 and -5.
  for (int bad : {0, 999, -5}) {
    EXPECT_EQ(SendMessageA(tb, TB_GETSTATE, bad, 0), -1);
    EXPECT_FALSE(SendMessageA(tb, TB_CHECKBUTTON, bad, TRUE));
    EXPECT_EQ(SendMessageA(tb, TB_COMMANDTOINDEX, bad, 0), -1);
  }
  // Valid indexes are 0 to 6, so 7 is the first one past the end. The count below shows that the
  // refused calls changed nothing.
  EXPECT_FALSE(SendMessageA(tb, TB_DELETEBUTTON, 7, 0));
  TBBUTTON out{};
  EXPECT_FALSE(SendMessageA(tb, TB_GETBUTTON, 7, (LPARAM)&out));
  EXPECT_EQ(SendMessageA(tb, TB_BUTTONCOUNT, 0, 0), 7);
  EXPECT_TRUE(SendMessageA(tb, TB_ENABLEBUTTON, 106, TRUE));
  EXPECT_EQ(SendMessageA(tb, TB_GETSTATE, 106, 0), TBSTATE_ENABLED);
}

TEST_F(ToolBarFixture, WrapsIntoRowsAndTipsAskTheParent) {
  EXPECT_EQ(SendMessageA(tb, TB_GETROWS, 0, 0), 1);
  // A button is 23 pixels wide, so 60 pixels hold two of them (46) but not three (69), and the bar
  // has to wrap.
  MoveWindow(tb, 0, 0, 60, 80, TRUE);
  EXPECT_GT(SendMessageA(tb, TB_GETROWS, 0, 0), 1);
  RECT first{}, last{};
  SendMessageA(tb, TB_GETITEMRECT, 0, (LPARAM)&first);
  SendMessageA(tb, TB_GETITEMRECT, 6, (LPARAM)&last);
  EXPECT_GT(last.top, first.top);
  MoveWindow(tb, 0, 0, 300, 30, TRUE);
  HWND tips = (HWND)SendMessageA(tb, TB_GETTOOLTIPS, 0, 0);
  ASSERT_TRUE(tips);
  // Seven buttons less the separator make six tools; the disabled 106 has one too.
  EXPECT_EQ(SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0), 6);  // one per command button
  // Supplies the tip text on request, building it from idFrom, which carries the tool's id and
  // here equals the button's command. 80 is the size of szText.
  host.onNotify = [](NMHDR* h) -> LRESULT {
    if (h->code == TTN_GETDISPINFOA) snprintf(((NMTTDISPINFOA*)h)->szText, 80, "cmd %d", (int)h->idFrom);
    return 0;
  };
  char text[80] = "";
  TOOLINFOA ti{sizeof ti};
  // The window and the id together name the tool, so uId 103 asks for the tip of command 103.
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
  // The mask lets the control ask for other keys as well without failing the test.
  EXPECT_EQ(SendMessageA(tb, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
  DWORD flags = 0;
  host.onNotify = [&](NMHDR* h) -> LRESULT {
    if (h->code == TBN_HOTITEMCHANGE) flags = ((NMTBHOTITEM*)h)->dwFlags;
    return 0;
  };
  SetFocus(tb);
  auto key = [&](UINT vk) { SendMessageA(tb, WM_KEYDOWN, vk, 0); };
  auto hot = [&] { return (int)SendMessageA(tb, TB_GETHOTITEM, 0, 0); };
  // Nothing is hot at first, so Right lands on 0. The next Right skips the separator at 1 and
  // reaches 2, and Down moves on like Right to 3. Going back, Left from 0 wraps round past the
  // disabled button at 6 to 5, and Right from 5 wraps to 0. Each step depends on where the one
  // before it stopped.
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
  // The hot item is at 0 again, so two steps left go to 5 and then to 4, which is command 104.
  key(VK_LEFT);
  key(VK_LEFT);  // the check button
  EXPECT_FALSE(Checked(104));
  key(VK_SPACE);
  EXPECT_TRUE(Checked(104));
  // Losing the focus drops the hot item the keys chose.
  SetFocus(host.hwnd);
  EXPECT_EQ(hot(), -1);
}

// Each state message sets or clears its own bit of the button named by command.
TEST_F(ToolBarFixture, StateMessagesTurnTheirOwnBit) {
  // Pairs a message that changes a bit with the one that reads it. An ask of 0 means the case has
  // no query, and the checks on it are skipped.
  struct Case {
    UINT set, ask;
    BYTE bit;
  } cases[] = {{TB_ENABLEBUTTON, TB_ISBUTTONENABLED, TBSTATE_ENABLED},
               {TB_CHECKBUTTON, TB_ISBUTTONCHECKED, TBSTATE_CHECKED},
               {TB_PRESSBUTTON, TB_ISBUTTONPRESSED, TBSTATE_PRESSED},
               {TB_HIDEBUTTON, TB_ISBUTTONHIDDEN, TBSTATE_HIDDEN},
               {TB_INDETERMINATE, 0, TBSTATE_INDETERMINATE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    // Comparing against the full earlier state proves that the other bits are untouched. 104 is
    // already enabled, so for TB_ENABLEBUTTON the first half must leave the state as it was.
    const LRESULT before = SendMessageA(tb, TB_GETSTATE, 104, 0);
    EXPECT_TRUE(SendMessageA(tb, c.set, 104, MAKELONG(TRUE, 0)));
    EXPECT_EQ(SendMessageA(tb, TB_GETSTATE, 104, 0), before | c.bit);
    if (c.ask) { EXPECT_EQ(SendMessageA(tb, c.ask, 104, 0), TRUE); }
    EXPECT_TRUE(SendMessageA(tb, c.set, 104, MAKELONG(FALSE, 0)));
    EXPECT_EQ(SendMessageA(tb, TB_GETSTATE, 104, 0), before & ~c.bit);
    if (c.ask) { EXPECT_EQ(SendMessageA(tb, c.ask, 104, 0), FALSE); }
    // An unknown command answers -1, which keeps it apart from a plain FALSE.
    if (c.ask) { EXPECT_EQ(SendMessageA(tb, c.ask, 999, 0), -1); }
    EXPECT_FALSE(SendMessageA(tb, c.set, 999, MAKELONG(TRUE, 0)));
    // Puts the button back so that the next case starts from the same state.
    SendMessageA(tb, TB_SETSTATE, 104, before);
  }
  // TB_SETSTATE replaces the whole state rather than adding bits to it.
  EXPECT_TRUE(SendMessageA(tb, TB_SETSTATE, 104, TBSTATE_ENABLED | TBSTATE_CHECKED));
  EXPECT_EQ(SendMessageA(tb, TB_GETSTATE, 104, 0), TBSTATE_ENABLED | TBSTATE_CHECKED);
  EXPECT_FALSE(SendMessageA(tb, TB_SETSTATE, 999, TBSTATE_ENABLED));
  // A hidden button takes no room.
  RECT r{};
  SendMessageA(tb, TB_HIDEBUTTON, 104, TRUE);
  SendMessageA(tb, TB_GETRECT, 104, (LPARAM)&r);
  EXPECT_EQ(r.right - r.left, 0);
}

TEST_F(ToolBarFixture, ButtonsAreInsertedReadRenumberedAndDeletedByMessage) {
  TBBUTTON extra{3, 201, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0};
  // The new button takes index 1 and pushes the separator to 2, leaving eight buttons.
  EXPECT_TRUE(SendMessageA(tb, TB_INSERTBUTTONA, 1, (LPARAM)&extra));
  EXPECT_EQ(SendMessageA(tb, TB_COMMANDTOINDEX, 201, 0), 1);
  extra.idCommand = 202;
  EXPECT_TRUE(SendMessageA(tb, TB_INSERTBUTTONA, (WPARAM)-1, (LPARAM)&extra));  // out of range: at the end
  EXPECT_EQ(SendMessageA(tb, TB_COMMANDTOINDEX, 202, 0), 8);
  // A missing structure or a count of zero is refused, so the total stays at 7 + 2 = 9.
  EXPECT_FALSE(SendMessageA(tb, TB_INSERTBUTTONA, 0, 0));
  EXPECT_FALSE(SendMessageA(tb, TB_ADDBUTTONSA, 0, (LPARAM)&extra));
  EXPECT_FALSE(SendMessageA(tb, TB_ADDBUTTONSA, 1, 0));
  EXPECT_EQ(SendMessageA(tb, TB_BUTTONCOUNT, 0, 0), 9);
  TBBUTTON out{};
  ASSERT_TRUE(SendMessageA(tb, TB_GETBUTTON, 8, (LPARAM)&out));
  EXPECT_EQ(out.idCommand, 202);
  EXPECT_EQ(out.iBitmap, 3);
  EXPECT_FALSE(SendMessageA(tb, TB_GETBUTTON, 8, 0));
  EXPECT_EQ(SendMessageA(tb, TB_GETBITMAP, 202, 0), 3);
  EXPECT_EQ(SendMessageA(tb, TB_GETBITMAP, 999, 0), -1);
  // TB_SETCMDID takes an index, so the last button, at 8, changes from 202 to 203, and index 9
  // does not exist.
  EXPECT_TRUE(SendMessageA(tb, TB_SETCMDID, 8, 203));
  EXPECT_EQ(SendMessageA(tb, TB_COMMANDTOINDEX, 203, 0), 8);
  EXPECT_FALSE(SendMessageA(tb, TB_SETCMDID, 9, 204));
  RECT byIndex{}, byCommand{};
  EXPECT_TRUE(SendMessageA(tb, TB_GETITEMRECT, 8, (LPARAM)&byIndex));
  EXPECT_TRUE(SendMessageA(tb, TB_GETRECT, 203, (LPARAM)&byCommand));
  EXPECT_TRUE(EqualRect(&byIndex, &byCommand));
  EXPECT_FALSE(SendMessageA(tb, TB_GETITEMRECT, 9, (LPARAM)&byIndex));
  EXPECT_FALSE(SendMessageA(tb, TB_GETRECT, 999, (LPARAM)&byIndex));
  // The hot item moves with its button and goes with it.
  EXPECT_EQ(SendMessageA(tb, TB_SETHOTITEM, 8, 0), -1);
  EXPECT_EQ(SendMessageA(tb, TB_GETHOTITEM, 0, 0), 8);
  // Removing index 1 shifts the later buttons down by one, so the hot button moves from 8 to 7.
  // Deleting index 7 next removes the hot button itself.
  EXPECT_TRUE(SendMessageA(tb, TB_DELETEBUTTON, 1, 0));
  EXPECT_EQ(SendMessageA(tb, TB_GETHOTITEM, 0, 0), 7);
  EXPECT_TRUE(SendMessageA(tb, TB_DELETEBUTTON, 7, 0));
  EXPECT_EQ(SendMessageA(tb, TB_GETHOTITEM, 0, 0), -1);
  EXPECT_EQ(SendMessageA(tb, TB_SETHOTITEM, 0, 0), -1);
  EXPECT_EQ(SendMessageA(tb, TB_SETHOTITEM, 50, 0), 0);  // no such button: none hot
  EXPECT_EQ(SendMessageA(tb, TB_GETHOTITEM, 0, 0), -1);
}

TEST_F(ToolBarFixture, SizesStylesAndImageListsByMessage) {
  auto rect = [&](int i) {
    RECT r{};
    SendMessageA(tb, TB_GETITEMRECT, i, (LPARAM)&r);
    return r;
  };
  // A button's width is the bitmap width plus 7 pixels, so 16 gives 23, and a 24 by 20 bitmap
  // gives 31 by 27.
  EXPECT_EQ(rect(0).right - rect(0).left, 16 + 7);
  // A size with a zero side is refused.
  EXPECT_FALSE(SendMessageA(tb, TB_SETBITMAPSIZE, 0, MAKELONG(24, 0)));
  EXPECT_TRUE(SendMessageA(tb, TB_SETBITMAPSIZE, 0, MAKELONG(24, 20)));
  EXPECT_EQ(rect(0).right - rect(0).left, 24 + 7);
  EXPECT_EQ(rect(0).bottom - rect(0).top, 20 + 7);
  // A size set outright replaces the one worked out from the bitmap.
  EXPECT_TRUE(SendMessageA(tb, TB_SETBUTTONSIZE, 0, MAKELONG(40, 36)));
  EXPECT_EQ(rect(0).right - rect(0).left, 40);
  EXPECT_EQ(rect(0).bottom - rect(0).top, 36);
  // The setter answers the old style, and the zero passed here clears it.
  EXPECT_EQ(SendMessageA(tb, TB_SETEXTENDEDSTYLE, 0, 0), TBSTYLE_EX_DRAWDDARROWS);
  EXPECT_EQ(SendMessageA(tb, TB_GETEXTENDEDSTYLE, 0, 0), 0);
  // The image list sets the bitmap size; the hot and disabled lists are slots of their own.
  SendMessageA(tb, TB_SETBUTTONSIZE, 0, 0);
  HIMAGELIST big = ImageList_Create(32, 30, ILC_COLOR32, 1, 0);
  EXPECT_EQ((HIMAGELIST)SendMessageA(tb, TB_SETIMAGELIST, 0, (LPARAM)big), images);
  EXPECT_EQ(rect(0).right - rect(0).left, 32 + 7);
  // These slots start empty, and putting the 16 pixel list in them must not shrink the buttons.
  EXPECT_EQ(SendMessageA(tb, TB_SETHOTIMAGELIST, 0, (LPARAM)images), 0);
  EXPECT_EQ(SendMessageA(tb, TB_SETDISABLEDIMAGELIST, 0, (LPARAM)images), 0);
  EXPECT_EQ(rect(0).right - rect(0).left, 32 + 7);
  EXPECT_EQ((HIMAGELIST)SendMessageA(tb, TB_GETHOTIMAGELIST, 0, 0), images);
  EXPECT_EQ((HIMAGELIST)SendMessageA(tb, TB_GETDISABLEDIMAGELIST, 0, 0), images);
  EXPECT_EQ((HIMAGELIST)SendMessageA(tb, TB_SETHOTIMAGELIST, 0, 0), images);
  EXPECT_EQ((HIMAGELIST)SendMessageA(tb, TB_SETDISABLEDIMAGELIST, 0, 0), images);
  // The fixture's list goes back in before big is destroyed, so the toolbar is not left holding a
  // dead handle.
  EXPECT_EQ((HIMAGELIST)SendMessageA(tb, TB_SETIMAGELIST, 0, (LPARAM)images), big);
  ImageList_Destroy(big);
}

// Only the left button clicks; a press whose capture is taken away ends without a click.
TEST_F(ToolBarFixture, OtherButtonsAndALostCaptureDoNotClick) {
  RECT r{};
  SendMessageA(tb, TB_GETRECT, 101, (LPARAM)&r);
  const LPARAM at = PkPoint(r.left + 4, r.top + 4);
  // A double-click message on its own starts no press either, which the missing capture confirms.
  for (UINT m : {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK}) SendMessageA(tb, m, 0, at);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(host.Codes(WM_COMMAND).empty());
  SendMessageA(tb, WM_LBUTTONDOWN, MK_LBUTTON, at);
  EXPECT_EQ(GetCapture(), tb);
  // Sent by hand to play the part of another window taking the capture; the release after it must
  // find no press to finish.
  SendMessageA(tb, WM_CAPTURECHANGED, 0, 0);
  SendMessageA(tb, WM_LBUTTONUP, 0, at);
  EXPECT_TRUE(host.Codes(WM_COMMAND).empty());
  // The right button's release does not end the left one's press.
  SendMessageA(tb, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(tb, WM_RBUTTONUP, 0, at);
  EXPECT_TRUE(host.Codes(WM_COMMAND).empty());
  SendMessageA(tb, WM_LBUTTONUP, 0, at);
  // The log has not been cleared since SetUp, so this counts the one command of the whole test.
  EXPECT_EQ(host.Codes(WM_COMMAND).size(), 1u);
}

// The mouse messages reach the tooltip: a move over a button shows its tip, a press hides it.
TEST_F(ToolBarFixture, MouseMessagesReachTheTooltip) {
  HWND tips = (HWND)SendMessageA(tb, TB_GETTOOLTIPS, 0, 0);
  ASSERT_TRUE(tips);
  // With no initial delay the tip can show during the mouse move itself, and the test needs no
  // waiting.
  SendMessageA(tips, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
  // A tooltip with no text does not show, so the parent has to supply some.
  host.onNotify = [](NMHDR* h) -> LRESULT {
    if (h->code == TTN_GETDISPINFOA) snprintf(((NMTTDISPINFOA*)h)->szText, 80, "cmd %d", (int)h->idFrom);
    return 0;
  };
  RECT r{};
  SendMessageA(tb, TB_GETRECT, 103, (LPARAM)&r);
  SendMessageA(tb, WM_MOUSEMOVE, 0, PkPoint(r.left + 4, r.top + 4));
  EXPECT_TRUE(IsWindowVisible(tips));
  SendMessageA(tb, WM_LBUTTONDOWN, MK_LBUTTON, PkPoint(r.left + 4, r.top + 4));
  EXPECT_FALSE(IsWindowVisible(tips));
  SendMessageA(tb, WM_LBUTTONUP, 0, PkPoint(r.left + 4, r.top + 4));
}

}  // namespace
