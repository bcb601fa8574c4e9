/*
 * Tests a container that keeps hints for controls and rectangles and shows them in a tool-tip
 * window and a status window. A mouse message passed to the loop is relayed to the tip, which asks
 * the owner for its text. The owner's procedure hands that request to the container, which fills
 * in the tip part and sends the status part as message 2025. When the tip goes away, message 2024
 * carries the owner to the status window. Static pointers tie the window procedures to the running
 * test. They are set before the container is initialized and cleared after it has been emptied.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KxWMessageLoop.h"
#include "KxWToolHintContainer.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace {

// The tests never run this loop. They call PreTranslateMessage on it directly with messages they
// build themselves.
struct Loop : KxWMessageLoop {};

// What the status bar was told, in order: ("text", ...) or ("end", owner).
struct StatusLog {
  std::vector<std::string> texts;
  std::vector<HWND> ends;
};

// The owner window chains its notifications to the container; the status
// receiver records messages 2025 and 2024.
struct Windows {
  // Null outside a running test, so messages sent while the windows are created or destroyed go
  // straight to the default procedure.
  static inline KxWToolHintContainer* s_container = nullptr;
  static inline StatusLog* s_log = nullptr;
  static LRESULT CALLBACK OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    LRESULT r = 0;
    // A nonzero return means the container handled the message, and only then is its result used.
    if (s_container && s_container->ProcessWindowMessage(h, m, w, l, &r, 0)) return r;
    return DefWindowProcA(h, m, w, l);
  }
  static LRESULT CALLBACK StatusProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == 2025 && s_log) s_log->texts.push_back((const char*)l);
    if (m == 2024 && s_log) s_log->ends.push_back((HWND)w);
    return DefWindowProcA(h, m, w, l);
  }
  HWND owner, status, first, second;
  Windows() {
    static bool registered = false;
    if (!registered) {
      WNDCLASSEXA wc{sizeof wc};
      wc.lpfnWndProc = OwnerProc;
      wc.lpszClassName = "HintTestOwner";
      RegisterClassExA(&wc);
      // The second class reuses the filled structure, with just the procedure and name changed.
      wc.lpfnWndProc = StatusProc;
      wc.lpszClassName = "HintTestStatus";
      RegisterClassExA(&wc);
      registered = true;
    }
    owner = CreateWindowExA(0, "HintTestOwner", "", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, 0, 0, 0, 0);
    status = CreateWindowExA(0, "HintTestStatus", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, 0);
    // The ids 10 and 11 matter, because the container matches controls by id.
    first = CreateWindowExA(0, "BUTTON", "1", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, owner, (HMENU)10, 0, 0);
    second = CreateWindowExA(0, "BUTTON", "2", WS_CHILD | WS_VISIBLE, 60, 10, 40, 20, owner, (HMENU)11, 0, 0);
  }
  ~Windows() {
    DestroyWindow(owner);
    DestroyWindow(status);
  }
};

struct ToolHintFixture : ::testing::Test {
  Loop loop;
  Windows w;
  StatusLog log;
  // Declared last and so destroyed first, while the loop and the windows it was given still exist.
  KxWToolHintContainer hints;
  void SetUp() override {
    Windows::s_container = &hints;
    Windows::s_log = &log;
    hints.Initialize(&loop, w.owner);
    hints.m_statusWindow.Attach(w.status);
  }
  void TearDown() override {
    hints.RemoveAll();
    Windows::s_container = nullptr;
    Windows::s_log = nullptr;
  }
  HWND Tip() const { return hints.m_toolTip.GetHandle(); }
  int Tools() const { return (int)SendMessageA(Tip(), TTM_GETTOOLCOUNT, 0, 0); }
  // Asks for the text of a control's tool as the tool-tip window does.
  std::string AskControl(HWND control, bool* handled = nullptr) {
    NMTTDISPINFOA di{};
    di.hdr.hwndFrom = Tip();
    // With TTF_IDISHWND the id field carries the control's window handle. Rectangle tools put
    // their key there instead.
    di.hdr.idFrom = (UINT_PTR)control;
    di.hdr.code = TTN_GETDISPINFOA;
    di.uFlags = TTF_IDISHWND;
    LRESULT r = -1;
    int h = hints.ProcessWindowMessage(w.owner, WM_NOTIFY, 0, (LPARAM)&di, &r, 0);
    if (handled) *handled = h != 0;
    // The request starts zeroed, so an unanswered one gives an empty string.
    return di.szText;
  }
};

TEST_F(ToolHintFixture, TipAndStatusPartsAreSplitAtTheLineFeed) {
  hints.SetHintText(w.first, "Saves the page.\nSave");
  hints.SetHintText(w.second, "Open");
  ASSERT_TRUE(IsWindow(Tip()));
  // Two hints share one message filter and one tool-tip window.
  EXPECT_EQ(loop.m_filters.GetCount(), 1);
  EXPECT_EQ(Tools(), 2);

  // The part after the line feed is the tip, and the part before it goes to the status window.
  EXPECT_EQ(AskControl(w.first), "Save");
  EXPECT_EQ(log.texts, (std::vector<std::string>{"Saves the page."}));
  EXPECT_EQ(AskControl(w.second), "Open");
  EXPECT_EQ(log.texts.size(), 1u);  // no status part: the status bar is left alone

  // A map id other than 0, and other notifications, are not handled.
  NMHDR other{Tip(), 0, TTN_SHOW};
  // An arbitrary starting value: a message that is not handled must leave the result untouched.
  LRESULT r = 77;
  EXPECT_EQ(hints.ProcessWindowMessage(w.owner, WM_NOTIFY, 0, (LPARAM)&other, &r, 0), 0);
  EXPECT_EQ(hints.ProcessWindowMessage(w.owner, WM_NOTIFY, 0, (LPARAM)&other, &r, 1), 0);
  EXPECT_EQ(r, 77);
}

TEST_F(ToolHintFixture, RelayedMouseShowsTheTipAndItsEndReachesTheStatusBar) {
  hints.SetHintText(w.first, "Status text\nTip");
  // Without the initial delay the tip is up as soon as the move is relayed, and the test need not
  // wait for a timer.
  SendMessageA(Tip(), TTM_SETDELAYTIME, TTDT_INITIAL, 0);
  MSG over{w.first, WM_MOUSEMOVE, 0, MAKELONG(5, 5)};
  EXPECT_EQ(loop.PreTranslateMessage(&over), 0);  // relayed, never consumed
  EXPECT_TRUE(IsWindowVisible(Tip()));
  EXPECT_EQ(log.texts, (std::vector<std::string>{"Status text"}));
  MSG press{w.first, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(5, 5)};
  loop.PreTranslateMessage(&press);
  EXPECT_FALSE(IsWindowVisible(Tip()));
  EXPECT_EQ(log.ends, (std::vector<HWND>{w.owner}));
}

TEST_F(ToolHintFixture, TipTextsAreClippedToTheRequestBuffer) {
  std::string gbk = pkUtf8ToAnsi("页");
  ASSERT_EQ(gbk.size(), 2u);
  // The request buffer holds 80 bytes, so 79 remain beside the terminator. 78 letters and a
  // two-byte character need 80, so the character is dropped whole and the text ends there; 77
  // letters and the same character make exactly 79. A status part does not count towards the
  // limit.
  struct Case {
    std::string text, tip;
  } cases[] = {
      {std::string(200, 'a'), std::string(79, 'a')},
      {std::string(78, 'b') + gbk + "c", std::string(78, 'b')},  // the character would not fit whole
      {std::string(77, 'd') + gbk, std::string(77, 'd') + gbk},
      {"s\n" + std::string(90, 'e'), std::string(79, 'e')},
  };
  for (const Case& c : cases) {
    hints.SetHintText(w.first, c.text.c_str());
    EXPECT_EQ(AskControl(w.first), c.tip) << c.text;
  }
}

TEST_F(ToolHintFixture, ControlsAreMatchedByTheirId) {
  hints.SetHintText(w.first, "one");
  hints.SetHintText(w.first, "uno");
  EXPECT_EQ(Tools(), 1);
  EXPECT_EQ(AskControl(w.first), "uno");

  // Another control with the same id shares the hint.
  HWND other = CreateWindowExA(0, "HintTestOwner", "", WS_POPUP, 0, 0, 50, 50, 0, 0, 0, 0);
  // Id 10 again, but under a different parent window.
  HWND twin = CreateWindowExA(0, "BUTTON", "", WS_CHILD, 0, 0, 10, 10, other, (HMENU)10, 0, 0);
  hints.SetHintText(twin, "shared");
  EXPECT_EQ(Tools(), 1);
  EXPECT_EQ(hints.m_hints.GetCount(), 1);
  EXPECT_EQ(AskControl(w.first), "shared");
  DestroyWindow(other);

  // A control that is gone no longer matches; no hint, no answer.
  EXPECT_EQ(hints.FindHint(10, 1), hints.m_hints[0]);
  DestroyWindow(w.first);
  // The same lookup still succeeded after the twin was destroyed. It fails once the first button
  // is gone.
  EXPECT_EQ(hints.FindHint(10, 1), nullptr);
  bool handled = true;
  AskControl(w.second, &handled);
  EXPECT_FALSE(handled);
}

TEST_F(ToolHintFixture, RectangleHintsByKey) {
  RECT area{20, 40, 80, 60};
  hints.AddRectHint(7, "Area", &area);
  // Using the key again replaces the text and adds no second tool.
  hints.AddRectHint(7, "Area again", nullptr);
  EXPECT_EQ(Tools(), 1);
  TOOLINFOA ti{sizeof ti};
  ti.hwnd = w.owner;
  // The tool-tip window identifies a rectangle tool by the owner window and the key together.
  ti.uId = 7;
  ASSERT_TRUE(SendMessageA(Tip(), TTM_GETTOOLINFOA, 0, (LPARAM)&ti));
  EXPECT_TRUE(EqualRect(&ti.rect, &area));  // no rectangle given: the area stays
  RECT moved{0, 0, 5, 5};
  hints.SetHintRect(7, &moved);
  hints.SetHintRect(8, &area);  // no such hint: nothing
  ASSERT_TRUE(SendMessageA(Tip(), TTM_GETTOOLINFOA, 0, (LPARAM)&ti));
  EXPECT_TRUE(EqualRect(&ti.rect, &moved));

  NMTTDISPINFOA di{};
  // TTF_IDISHWND is not set here, so 7 is taken as a rectangle's key.
  di.hdr = NMHDR{Tip(), 7, TTN_GETDISPINFOA};
  LRESULT r = -1;
  ASSERT_EQ(hints.ProcessWindowMessage(w.owner, WM_NOTIFY, 0, (LPARAM)&di, &r, 0), 1);
  EXPECT_STREQ(di.szText, "Area again");
  EXPECT_EQ(r, 0);
  // A second argument of 0 looks up rectangle keys, and 1 looks up control ids.
  EXPECT_EQ(hints.FindHint(7, 0)->m_nKey, 7);
  EXPECT_EQ(hints.FindHint(8, 0), nullptr);
}

TEST_F(ToolHintFixture, RemoveAllForgetsEverythingAndStartsAgain) {
  hints.SetHintText(w.first, "x");
  // Kept because the container's own handle cannot be relied on after RemoveAll.
  HWND tip = Tip();
  hints.RemoveAll();
  EXPECT_FALSE(IsWindow(tip));
  EXPECT_EQ(loop.m_filters.GetCount(), 0);
  EXPECT_EQ(hints.m_hints.GetCount(), 0);
  // The loop is forgotten as well, so Initialize has to come before the next hint.
  EXPECT_EQ(hints.m_pLoop, nullptr);
  // Registered again with a loop, a new hint makes a new tool-tip window.
  hints.Initialize(&loop, w.owner);
  hints.SetHintText(w.second, "y");
  EXPECT_TRUE(IsWindow(Tip()));
  EXPECT_EQ(Tools(), 1);
  EXPECT_EQ(loop.m_filters.GetCount(), 1);
}

}  // namespace

// The shown tip paints itself: its window's surface holds the tip's background
// and its text once the paint messages are handled.
TEST_F(ToolHintFixture, AShownTipIsPainted) {
  hints.SetHintText(w.first, "Lock the layer");
  SendMessageA(Tip(), TTM_SETDELAYTIME, TTDT_INITIAL, 0);
  MSG over{w.first, WM_MOUSEMOVE, 0, MAKELONG(5, 5)};
  loop.PreTranslateMessage(&over);
  ASSERT_TRUE(IsWindowVisible(Tip()));
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  PkSurfaceBits bits{};
  ASSERT_TRUE(pkGetWindowSurface(Tip(), &bits));
  const COLORREF back = GetSysColor(COLOR_INFOBK);
  // COLORREF keeps red in its lowest byte, while the surface keeps blue there, so red and blue
  // change places.
  const uint32_t backBgrx = (GetRValue(back) << 16) | (GetGValue(back) << 8) | GetBValue(back);
  int background = 0, other = 0;
  // Skips 3 rows and 4 columns at each edge, so the border is not counted as text.
  for (int y = 3; y < bits.height - 3; ++y)
    for (int x = 4; x < bits.width - 4; ++x) {
      // The stride is in bytes, so the row is found through a char pointer before pixels are
      // indexed. The mask drops the unused top byte.
      uint32_t p = ((const uint32_t*)((const char*)bits.bits + (size_t)y * bits.stride))[x] & 0xFFFFFF;
      (p == backBgrx ? background : other)++;
    }
  // The product is the number of pixels visited, and more than half of them must be background.
  EXPECT_GT(background, (bits.width - 8) * (bits.height - 6) / 2) << "no background";
  EXPECT_GT(other, 20) << "no text";
}
