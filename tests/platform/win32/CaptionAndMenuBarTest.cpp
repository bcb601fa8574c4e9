// The caption's close button acting on release, and the menu bar opened by
// clicks, Alt, F10 and mnemonics, with the open menu driven by the keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "PkModalDriver.h"
#include "win32/user.h"

namespace {

struct FrameLog {
  int closes = 0;
  std::vector<UINT> commands;
  std::vector<HMENU> popups;  // WM_INITMENUPOPUP in order
};
FrameLog* g_frame = nullptr;

LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (g_frame) {
    if (m == WM_CLOSE) {
      ++g_frame->closes;
      return 0;  // the test destroys the window itself
    }
    if (m == WM_COMMAND) g_frame->commands.push_back(LOWORD(w));
    if (m == WM_INITMENUPOPUP) g_frame->popups.push_back((HMENU)w);
  }
  return DefWindowProcA(h, m, w, l);
}

class CaptionAndMenuBar : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool registered = [] {
      WNDCLASSEXA wc{sizeof wc};
      wc.lpfnWndProc = FrameProc;
      wc.lpszClassName = "PkMenuFrame";
      wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
      return RegisterClassExA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    g_frame = &log;
    file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 100, "&New");
    AppendMenuA(file, MF_STRING, 101, "E&xit");
    edit = CreatePopupMenu();
    AppendMenuA(edit, MF_STRING, 200, "&Copy");
    view = CreatePopupMenu();
    AppendMenuA(view, MF_STRING, 300, "&Zoom");
    AppendMenuA(view, MF_STRING, 301, "&Grid");
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)file, "&File");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)edit, "&Edit");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)view, "&View");
    frame = CreateWindowExA(0, "PkMenuFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 300, nullptr,
                            bar, nullptr, nullptr);
    SetActiveWindow(frame);
    SetFocus(frame);
    PkPumpUntilIdle();
  }
  void TearDown() override {
    DestroyWindow(frame);
    PkPumpUntilIdle();
    g_frame = nullptr;
  }
  POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  POINT CloseButton() {
    RECT wr;
    GetWindowRect(frame, &wr);
    for (int x = wr.right - 1; x > wr.left; --x)
      for (int y = wr.top; y < wr.top + 40; ++y)
        if (SendMessageA(frame, WM_NCHITTEST, 0, MAKELONG(x, y)) == HTCLOSE) return {x - 3, y + 3};
    return {-1, -1};
  }
  static void Key(BYTE vk) {
    keybd_event(vk, 0, 0, 0);
    keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
  }
  static PkModalDriver::Step Press(BYTE vk) {
    return [vk](HWND) {
      Key(vk);
      return true;
    };
  }
  template <class Done>
  bool PumpUntil(Done done) {
    return PkPumpUntil(done, 3000);
  }

  FrameLog log;
  HWND frame = nullptr;
  HMENU file = nullptr, edit = nullptr, view = nullptr;
};

TEST_F(CaptionAndMenuBar, CloseButtonActsOnlyWhenReleasedOverIt) {
  POINT close = CloseButton();
  ASSERT_GE(close.x, 0);
  ASSERT_EQ(SendMessageA(frame, WM_NCHITTEST, 0, MAKELONG(close.x, close.y)), HTCLOSE);
  const struct {
    POINT release;
    int closes;
  } cases[] = {{close, 1}, {{close.x - 150, close.y + 120}, 0}};
  for (const auto& c : cases) {
    log.closes = 0;
    int closesWhileHeld = -1;
    // The release comes from inside the button's own loop.
    PkModalDriver driver;
    driver.Then([&](HWND) {
      closesWhileHeld = log.closes;
      mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP, c.release.x, c.release.y, 0, 0);
      return true;
    });
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, close.x, close.y, 0, 0);
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, c.release.x, c.release.y, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return driver.Pending() == 0; }));
    PkPumpUntilIdle();
    EXPECT_EQ(closesWhileHeld, 0);
    EXPECT_EQ(log.closes, c.closes) << c.release.x;
    EXPECT_NE(GetCapture(), frame);
  }
}

TEST_F(CaptionAndMenuBar, ClickOpensAMenuAndArrowsMoveAlongTheBar) {
  RECT editItem;
  ASSERT_TRUE(GetMenuItemRect(frame, GetMenu(frame), 1, &editItem));
  POINT p = Centre(editItem);
  ASSERT_EQ(SendMessageA(frame, WM_NCHITTEST, 0, MAKELONG(p.x, p.y)), HTMENU);
  PkModalDriver driver;
  driver.Then([&](HWND) { return !log.popups.empty(); })
      .Then(Press(VK_RIGHT))  // on to View
      .Then([&](HWND) { return log.popups.size() == 2; })
      .Then(Press(VK_DOWN))  // from its first item, selected on arrival, to the second
      .Then(Press(VK_RETURN));
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, p.x, p.y, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return !log.commands.empty(); }));
  EXPECT_EQ(log.popups, (std::vector<HMENU>{edit, view}));
  EXPECT_EQ(log.commands, (std::vector<UINT>{301}));
}

// Alt alone and F10 select the bar without opening a menu; the arrows and
// Down open one with its first item selected; Alt with a letter opens the
// menu of that mnemonic.
TEST_F(CaptionAndMenuBar, KeyboardOpensTheBarMenus) {
  const struct {
    std::vector<BYTE> start;  // keys that enter the bar (Alt held where given first)
    std::vector<BYTE> then;   // keys inside
    HMENU opened;
    UINT command;
  } cases[] = {
      {{VK_MENU}, {VK_RIGHT, VK_DOWN, VK_RETURN}, nullptr, 200},
      {{VK_F10}, {VK_LEFT, VK_DOWN, VK_RETURN}, nullptr, 300},
      {{VK_MENU, 'F'}, {VK_DOWN, VK_RETURN}, nullptr, 101},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    log.commands.clear();
    log.popups.clear();
    PkModalDriver driver;
    for (BYTE k : c.then) driver.Then(Press(k));
    if (c.start.size() == 2) {
      keybd_event(c.start[0], 0, 0, 0);
      Key(c.start[1]);
      keybd_event(c.start[0], 0, KEYEVENTF_KEYUP, 0);
    } else {
      Key(c.start[0]);
    }
    ASSERT_TRUE(PumpUntil([&] { return !log.commands.empty(); }));
    EXPECT_EQ(log.commands, (std::vector<UINT>{c.command}));
  }
}

TEST_F(CaptionAndMenuBar, EscapeLeavesTheBarWithoutACommand) {
  PkModalDriver driver;
  driver.Then(Press(VK_ESCAPE));
  Key(VK_F10);
  ASSERT_TRUE(PumpUntil([&] { return driver.Pending() == 0; }));
  PkPumpUntilIdle();
  EXPECT_TRUE(log.commands.empty());
  EXPECT_TRUE(log.popups.empty());
  // The frame takes ordinary keys again afterwards.
  Key(VK_F10);
  PkModalDriver second;
  second.Then(Press(VK_DOWN)).Then(Press(VK_RETURN));
  ASSERT_TRUE(PumpUntil([&] { return !log.commands.empty(); }));
  EXPECT_EQ(log.commands, (std::vector<UINT>{100}));
}

// A tool window owned by the frame (a palette): a click into its edit gives
// the edit the keyboard, and Alt after a press on the tool window's caption
// opens the frame's menu bar, the tool window having none.
TEST_F(CaptionAndMenuBar, AToolWindowsEditTakesKeysAndAltGoesToTheOwnersMenu) {
  HWND tool = CreateWindowExA(WS_EX_TOOLWINDOW, "PkMenuFrame", "Tool", WS_POPUPWINDOW | WS_CAPTION | WS_VISIBLE,
                              500, 60, 200, 120, frame, nullptr, nullptr, nullptr);
  HWND box = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 150, 22, tool, nullptr,
                             nullptr, nullptr);
  ASSERT_TRUE(tool && box);
  PkPumpUntilIdle();
  RECT br;
  GetWindowRect(box, &br);
  const POINT in = Centre(br);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, in.x, in.y, 0, 0);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP, in.x, in.y, 0, 0);
  PkPumpUntilIdle();
  EXPECT_EQ(GetFocus(), box);
  EXPECT_EQ(GetActiveWindow(), tool);
  Key('A');
  Key('B');
  ASSERT_TRUE(PumpUntil([&] { return GetWindowTextLengthA(box) == 2; }));
  char text[8] = "";
  GetWindowTextA(box, text, sizeof text);
  EXPECT_STREQ(text, "ab");
  // A press on the tool window's caption, then Alt: the frame's bar opens.
  RECT tr;
  GetWindowRect(tool, &tr);
  const POINT caption{tr.left + 40, tr.top + 8};
  ASSERT_EQ(SendMessageA(tool, WM_NCHITTEST, 0, MAKELONG(caption.x, caption.y)), HTCAPTION);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, caption.x, caption.y, 0, 0);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP, caption.x, caption.y, 0, 0);
  PkPumpUntilIdle();
  log.commands.clear();
  PkModalDriver driver;
  driver.Then(Press(VK_DOWN)).Then(Press(VK_RETURN));
  Key(VK_MENU);
  ASSERT_TRUE(PumpUntil([&] { return !log.commands.empty(); }));
  EXPECT_EQ(log.commands, (std::vector<UINT>{100}));
  DestroyWindow(tool);
}

}  // namespace
