// Owner-drawn buttons and statics, the press-and-release rule of buttons,
// their focus notices, the beep sink and opening documents through the shell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "win32/shell.h"
#include "win32/user.h"

namespace {

// Drives controls in a host window and checks what they send it. DrawHostProc turns each
// WM_DRAWITEM and WM_COMMAND into an entry of g_drawn; the fixture's tests provoke the messages,
// and LastDraw and Commands read the list back. The list is shared state: SetUp and LastDraw empty
// it, so commands must be read before the next LastDraw. The two tests without the fixture swap in
// a sink instead and put the earlier one back before they compare.
struct Drawn {
  UINT type, id, state;
  RECT rect;
  bool hasDC;
};
std::vector<Drawn> g_drawn;

// The host records WM_DRAWITEM itself: the record lives only during the call.
LRESULT DrawHostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DRAWITEM) {
    auto* di = (DRAWITEMSTRUCT*)l;
    g_drawn.push_back({di->CtlType, di->CtlID, di->itemState, di->rcItem, di->hDC != nullptr});
    return TRUE;
  }
  // Commands share the list under type 0xFFFF, with the notice code in state: a click on button 23
  // is stored as {0xFFFF, 23, BN_CLICKED}. The message still goes on to the default procedure.
  if (m == WM_COMMAND) g_drawn.push_back({0xFFFF, LOWORD(w), HIWORD(w), {}, false});
  return DefWindowProcA(h, m, w, l);
}

struct OwnerDrawFixture : ::testing::Test {
  HWND host = nullptr;
  void SetUp() override {
    // The static's initializer runs once per process, as registering the same class name a second
    // time would fail.
    static bool registered = [] {
      WNDCLASSEXA wc{sizeof wc};
      wc.lpfnWndProc = DrawHostProc;
      wc.lpszClassName = "PkDrawHost";
      return RegisterClassExA(&wc) != 0;
    }();
    (void)registered;
    g_drawn.clear();
    host = CreateWindowExA(0, "PkDrawHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                           nullptr);
  }
  void TearDown() override { DestroyWindow(host); }
  HWND Child(const char* cls, DWORD style, int id) {
    // For a child window the menu argument carries the control's id, which comes back as CtlID or
    // in the low word of WM_COMMAND.
    return CreateWindowExA(0, cls, "x", WS_CHILD | WS_VISIBLE | style, 10, 10, 40, 20, host, (HMENU)(INT_PTR)id,
                           nullptr, nullptr);
  }
  Drawn LastDraw(HWND control) {
    // Emptied first, so that the last entry can only come from this repaint. UpdateWindow paints
    // at once, without a message loop, but only if something is invalid.
    g_drawn.clear();
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
    EXPECT_FALSE(g_drawn.empty());
    // EXPECT_FALSE does not leave the function, and back() on an empty vector is undefined.
    return g_drawn.empty() ? Drawn{} : g_drawn.back();
  }
  std::vector<UINT> Commands() const {
    std::vector<UINT> codes;
    for (const Drawn& d : g_drawn)
      if (d.type == 0xFFFF) codes.push_back(d.state);
    return codes;
  }
};

// x goes in the low word and y in the high one: At(80, 5) is 0x00050050. The masks keep a negative
// x out of y's half.
LPARAM At(int x, int y) { return (LPARAM)(unsigned)((x & 0xFFFF) | ((y & 0xFFFF) << 16)); }

TEST_F(OwnerDrawFixture, OwnerDrawnButtonAsksItsParentWithItsState) {
  HWND b = Child("BUTTON", BS_OWNERDRAW, 21);
  Drawn d = LastDraw(b);
  EXPECT_EQ(d.type, (UINT)ODT_BUTTON);
  EXPECT_EQ(d.id, 21u);
  EXPECT_TRUE(d.hasDC);
  // The rectangle is in the control's own coordinates: 40 wide at x 10 gives 40, not 50.
  EXPECT_EQ(d.rect.right, 40);
  EXPECT_EQ(d.state & ODS_SELECTED, 0u);
  SendMessageA(b, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  EXPECT_EQ(LastDraw(b).state & (ODS_SELECTED | ODS_FOCUS), (UINT)(ODS_SELECTED | ODS_FOCUS));
  SendMessageA(b, WM_MOUSEMOVE, MK_LBUTTON, At(80, 5));  // held, but off the button
  EXPECT_EQ(LastDraw(b).state & ODS_SELECTED, 0u);
  SendMessageA(b, WM_MOUSEMOVE, MK_LBUTTON, At(6, 5));
  EXPECT_EQ(LastDraw(b).state & ODS_SELECTED, (UINT)ODS_SELECTED);
  SendMessageA(b, WM_LBUTTONUP, 0, At(6, 5));
  EXPECT_EQ(LastDraw(b).state & ODS_SELECTED, 0u);
  EnableWindow(b, FALSE);
  EXPECT_EQ(LastDraw(b).state & ODS_DISABLED, (UINT)ODS_DISABLED);
}

// A button enabled or disabled is drawn again in its new state at the next
// paint, with nothing else invalidating it (tool-bar buttons follow their
// commands' states this way).
TEST_F(OwnerDrawFixture, AButtonEnabledOrDisabledIsDrawnAgain) {
  HWND b = Child("BUTTON", BS_OWNERDRAW, 23);
  // Uses up the first paint, so a later draw must come from EnableWindow.
  UpdateWindow(b);
  // Disabling comes first because the button starts enabled, so both steps are real changes.
  for (BOOL enable : {FALSE, TRUE}) {
    g_drawn.clear();
    EnableWindow(b, enable);
    UpdateWindow(b);
    ASSERT_FALSE(g_drawn.empty()) << (enable ? "enabled" : "disabled") << " but not drawn again";
    EXPECT_EQ(g_drawn.back().state & ODS_DISABLED, enable ? 0u : (UINT)ODS_DISABLED);
  }
}

TEST_F(OwnerDrawFixture, OwnerDrawnStaticAsksItsParent) {
  HWND s = Child("STATIC", SS_OWNERDRAW, 22);
  Drawn d = LastDraw(s);
  EXPECT_EQ(d.type, (UINT)ODT_STATIC);
  EXPECT_EQ(d.id, 22u);
}

TEST_F(OwnerDrawFixture, OnlyAReleaseOfTheButtonsOwnPressClicks) {
  HWND b = Child("BUTTON", BS_PUSHBUTTON, 23);
  SendMessageA(b, WM_LBUTTONUP, 0, At(5, 5));  // pressed elsewhere
  EXPECT_TRUE(Commands().empty());
  SendMessageA(b, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  SendMessageA(b, WM_LBUTTONUP, 0, At(90, 5));  // released off the button
  EXPECT_TRUE(Commands().empty());
  SendMessageA(b, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  SetCapture(host);  // another window took the mouse: no longer pushed
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  ReleaseCapture();
  SendMessageA(b, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  SendMessageA(b, WM_LBUTTONUP, 0, At(5, 5));
  // The list was not emptied on the way, so a single entry also shows that the earlier presses
  // gave no click.
  EXPECT_EQ(Commands(), (std::vector<UINT>{BN_CLICKED}));
}

TEST_F(OwnerDrawFixture, NotifyButtonsReportTheirFocus) {
  HWND plain = Child("BUTTON", 0, 24), notify = Child("BUTTON", BS_NOTIFY, 25);
  g_drawn.clear();
  SetFocus(plain);
  SetFocus(notify);
  SetFocus(plain);
  // Three focus changes give two notices, both from the second button; the one without BS_NOTIFY
  // stays silent.
  EXPECT_EQ(Commands(), (std::vector<UINT>{BN_SETFOCUS, BN_KILLFOCUS}));
}

TEST(WindowSystemServices, BeepsGoToTheSinkAndEditsAnswerTheirLimit) {
  // Static, so the lambda can reach it without a capture; it is cleared because it outlives a
  // repeated run.
  static std::vector<UINT> beeps;
  beeps.clear();
  PkBeepSink previous = pkSetBeepSink([](UINT type) { beeps.push_back(type); });
  MessageBeep(MB_ICONWARNING);
  MessageBeep(MB_OK);
  pkSetBeepSink(previous);
  MessageBeep(MB_OK);
  EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONWARNING, MB_OK}));

  HWND edit = CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
  SendMessageA(edit, EM_LIMITTEXT, 7, 0);
  EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 7);
  EXPECT_EQ(SendMessageA(edit, EM_SCROLLCARET, 0, 0), TRUE);
  DestroyWindow(edit);
}

TEST(WindowSystemServices, ShellOpensOnlyPlainTargets) {
  static std::vector<std::string> opened;
  opened.clear();
  PkShellExecuteSink previous = pkSetShellExecuteSink([](HWND, LPCSTR, LPCSTR file, INT) -> INT_PTR {
    opened.push_back(file);
    // ShellExecute reports success by a value above 32.
    return 33;
  });
  struct Case {
    const char* verb;
    const char* file;
    INT_PTR answer;
  } cases[] = {{"open", "https://example.org/", 33}, {nullptr, "/tmp", 33}, {"open", "", 2},
               {"open", nullptr, 2},                 {"open", "--help", 2},  {"print", "/tmp/a.txt", SE_ERR_NOASSOC}};
  for (const Case& c : cases)
    EXPECT_EQ((INT_PTR)ShellExecuteA(nullptr, c.verb, c.file, nullptr, nullptr, SW_SHOWNORMAL), c.answer);
  pkSetShellExecuteSink(previous);
  // The refused cases must not reach the sink at all, while a null verb opens like "open".
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/", "/tmp"}));
}

}  // namespace
