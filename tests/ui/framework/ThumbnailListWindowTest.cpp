/*
 * Tests the window side of a thumbnail list by building the window template over a logic class
 * that draws nothing and writes down each call it logs. Messages sent to the list window or its
 * scroll bar come out as recorded calls and scroll amounts, or reach the parent as WM_COMMAND
 * codes and status text. The parent's window procedure is static, so it finds the running test's
 * vectors through two static pointers. SetUp sets these before the list is created, and TearDown
 * clears them once the list window is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PKWThumbnailListCtrl.h"
#include "win32/user.h"

namespace {

// A list logic that records the calls the window makes.
struct RecordingList : PKThumbnailListInterface {
  void GetClassName(KxString* out) const { *out = "PKToolListCtrl"; }
  std::vector<std::string> calls;
  // Flat list with three entries for each call, so two scrolls give six numbers.
  std::vector<int> scrolls;  // amount, lines flag, bar id
  void Log(const std::string& s) { calls.push_back(s); }
  static std::string At(POINT p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }
  void OnCreate() override { Log("init"); }
  void OnDestroy() override { Log("cleanup"); }
  void UpdateScrollBar() override { Log("layout"); }
  void OnEraseBackground(HDC) override { Log("draw"); }
  void OnMouseMove(POINT p) override { Log("hover" + At(p)); }
  void OnMouseLeave() override { Log("hover-end"); }
  void OnLButtonDown(POINT p, int dbl) override { Log("ldown" + At(p) + std::to_string(dbl)); }
  void OnLButtonUp(POINT p) override { Log("lup" + At(p)); }
  void OnRButtonDown(POINT p, int dbl) override { Log("rdown" + At(p) + std::to_string(dbl)); }
  void OnRButtonUp(POINT p) override { Log("rup" + At(p)); }
  // The bar is not moved here, so its position stays as the test set it and later amounts are
  // still measured from there.
  bool Scroll(int amount, int lines, int bar) override {
    scrolls.insert(scrolls.end(), {amount, lines, bar});
    return true;
  }
  // The same id finds the bar as a child window in Bar() and comes back as the third number of
  // every recorded scroll.
  int GetScrollBarId() const override { return 1234; }
  int GetViewStyle() const override { return 16; }
  void SetViewByCommand(int) override {}
  void ShowContextMenu(int, int, int) override {}
  int GetItemCount() const override { return 0; }
};

using Window = PKWThumbnailListCtrl<RecordingList>;

struct Parent {
  static inline std::vector<WPARAM>* s_commands = nullptr;
  static inline std::vector<std::string>* s_status = nullptr;
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND && s_commands) s_commands->push_back(w);
    // The text is copied while the message is being handled, so the sender's buffer need not last
    // longer than the call.
    if (m == 2025 && s_status) s_status->push_back((const char*)l);
    return DefWindowProcA(h, m, w, l);
  }
  HWND hwnd;
  Parent() {
    // The window class outlives each parent window, so later fixtures reuse it.
    static bool registered = false;
    if (!registered) {
      WNDCLASSEXA wc{sizeof wc};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = "ThumbnailTestParent";
      RegisterClassExA(&wc);
      registered = true;
    }
    hwnd = CreateWindowExA(0, "ThumbnailTestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, 0, 0, 0, 0);
  }
  ~Parent() { DestroyWindow(hwnd); }
};

struct ThumbnailFixture : ::testing::Test {
  Parent parent;
  std::vector<WPARAM> commands;
  std::vector<std::string> status;
  Window list;
  void SetUp() override {
    Parent::s_commands = &commands;
    Parent::s_status = &status;
    // The id 100 returns in the low word of each WM_COMMAND the parent records.
    ASSERT_EQ(list.Create(parent.hwnd, WS_CHILD | WS_VISIBLE, 0, (HMENU)100, nullptr, 3, 3, 200, 150), 1);
  }
  void TearDown() override {
    // The window goes before the object it is bound to.
    if (list.GetHandle()) DestroyWindow(list.GetHandle());
    // The parent window is destroyed with the fixture's members, after the vectors declared below
    // it. Its procedure must not still point at them by then.
    Parent::s_commands = nullptr;
    Parent::s_status = nullptr;
  }
  HWND Bar() const { return GetDlgItem(list.GetHandle(), 1234); }
};

TEST_F(ThumbnailFixture, CreatesItsScrollBarAndStartsTheLogic) {
  char name[64] = "";
  GetClassNameA(list.GetHandle(), name, sizeof name);
  EXPECT_STREQ(name, "PKToolListCtrl");
  ASSERT_TRUE(Bar());
  RECT bar;
  GetWindowRect(Bar(), &bar);
  MapWindowPoints(nullptr, list.GetHandle(), (POINT*)&bar, 2);
  int width = GetSystemMetrics(SM_CXVSCROLL);
  // The bar fills the right edge over the full height: if it is 17 pixels wide, it starts at 183,
  // and the list area below must end there too.
  EXPECT_EQ(bar.left, 200 - width);
  EXPECT_EQ(bar.right, 200);
  EXPECT_EQ(bar.bottom - bar.top, 150);
  EXPECT_TRUE(GetWindowLongA(Bar(), GWL_STYLE) & SBS_VERT);
  ASSERT_FALSE(list.calls.empty());
  EXPECT_EQ(list.calls.front(), "init");

  RECT area;
  list.GetListRect(&area);
  EXPECT_EQ(area.right, 200 - width);
  EXPECT_EQ(area.bottom, 150);

  DestroyWindow(list.GetHandle());
  EXPECT_EQ(list.calls.back(), "cleanup");
}

TEST_F(ThumbnailFixture, EmptyClientAreaIsReportedUnchanged) {
  Window flat;
  ASSERT_EQ(flat.Create(parent.hwnd, WS_CHILD, 0, (HMENU)101, nullptr, 0, 0, 0, 0), 1);
  // A rectangle of four ones already counts as empty, so it is the check on the right edge that
  // proves the call wrote to it.
  RECT area{1, 1, 1, 1};
  flat.GetListRect(&area);
  EXPECT_TRUE(IsRectEmpty(&area));
  EXPECT_EQ(area.right, 0);
  DestroyWindow(flat.GetHandle());
}

TEST_F(ThumbnailFixture, EnterTakesTheItemAndMouseGoesToTheLogic) {
  HWND h = list.GetHandle();
  SendMessageA(h, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(commands.empty());
  SendMessageA(h, WM_KEYUP, VK_RETURN, 0);
  // Enter acts on release, not on press, and sends code 2 before code 1. MAKELONG puts the id in
  // the low word and the code in the high word.
  EXPECT_EQ(commands, (std::vector<WPARAM>{MAKELONG(100, 2), MAKELONG(100, 1)}));
  SendMessageA(h, WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(commands.size(), 2u);

  // Creation has already logged calls, which would spoil the exact comparison below.
  list.calls.clear();
  SendMessageA(h, WM_MOUSEMOVE, 0, MAKELONG(5, 6));
  SendMessageA(h, WM_LBUTTONDOWN, 0, MAKELONG(7, 8));
  EXPECT_EQ(GetCapture(), h);
  SendMessageA(h, WM_LBUTTONUP, 0, MAKELONG(7, 8));
  EXPECT_EQ(GetCapture(), nullptr);
  // -2 travels as 0xFFFE and would arrive as 65534 if the half were read unsigned.
  SendMessageA(h, WM_LBUTTONDBLCLK, 0, MAKELONG(-2, 3));  // signed halves
  SendMessageA(h, WM_LBUTTONUP, 0, MAKELONG(-2, 3));
  SendMessageA(h, WM_RBUTTONDOWN, 0, MAKELONG(1, 1));
  SendMessageA(h, WM_RBUTTONUP, 0, MAKELONG(1, 1));
  SendMessageA(h, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(list.calls, (std::vector<std::string>{"hover(5,6)", "ldown(7,8)0", "lup(7,8)", "ldown(-2,3)1", "lup(-2,3)",
                                                  "rdown(1,1)0", "rup(1,1)", "hover-end"}));

  list.NotifyItemChosen();
  EXPECT_EQ(commands.back(), (WPARAM)MAKELONG(100, 1));
  list.ShowHint("12 items");
  EXPECT_EQ(status, (std::vector<std::string>{"12 items"}));
}

TEST_F(ThumbnailFixture, ScrollRequestsBecomeAmounts) {
  // Range 0 to 100, page 10, position 20. A page request therefore gives 10, while top and bottom
  // give the whole range of 100 and not the distance left from position 20.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 20, 0};
  SetScrollInfo(Bar(), SB_CTL, &si, FALSE);
  struct Case {
    int request, amount, lines;
  } cases[] = {
      {SB_LINEUP, -1, 1}, {SB_LINEDOWN, 1, 1}, {SB_PAGEUP, -10, 0}, {SB_PAGEDOWN, 10, 0},
      {SB_TOP, -100, 0},  {SB_BOTTOM, 100, 0}, {SB_ENDSCROLL, 0, 0},
  };
  for (const Case& c : cases) {
    list.scrolls.clear();
    SendMessageA(list.GetHandle(), WM_VSCROLL, MAKELONG(c.request, 0), (LPARAM)Bar());
    EXPECT_EQ(list.scrolls, (std::vector<int>{c.amount, c.lines, 1234})) << c.request;
  }
  // Dragging the thumb: every track message scrolls by the track position
  // less the current one (the logic here leaves the position at 20).
  SCROLLINFO track{sizeof track, SIF_ALL};
  GetScrollInfo(Bar(), SB_CTL, &track);
  RECT bar;
  GetClientRect(Bar(), &bar);
  int arrow = bar.right;  // arrows as long as the bar is wide
  // Finds a point 2 pixels inside the thumb. The last position is 100 - 10 + 1 = 91. With 17-pixel
  // arrows the thumb has 150 - 34 - 11 = 105 pixels of travel, so it starts at 17 + 20 x 105 / 91
  // = 40 and the press lands at 42.
  int thumb = arrow + (20 * (bar.bottom - 2 * arrow - 11) / 91) + 2;
  list.scrolls.clear();
  SendMessageA(Bar(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(3, thumb));
  std::vector<int> want;
  for (int y : {thumb + 30, thumb + 60}) {
    SendMessageA(Bar(), WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(3, y));
    GetScrollInfo(Bar(), SB_CTL, &track);
    // The expected amount comes from the bar's own track position after each move, so the test
    // does not depend on how the bar rounds pixels.
    want.insert(want.end(), {track.nTrackPos - 20, 0, 1234});
  }
  SendMessageA(Bar(), WM_LBUTTONUP, 0, MAKELONG(3, thumb + 60));
  // The release is at the height of the last move, so the thumb position repeats that amount
  // before the closing 0.
  want.insert(want.end(), {track.nTrackPos - 20, 0, 1234, 0, 0, 1234});  // thumb position, end of scroll
  // Guards against a drag that missed the thumb: 30 pixels are about 26 positions, well over 10.
  EXPECT_GT(want[0], 10);
  EXPECT_GT(want[3], want[0]);
  EXPECT_EQ(list.scrolls, want);

  list.scrolls.clear();
  SendMessageA(list.GetHandle(), WM_MOUSEWHEEL, MAKELONG(0, 120), 0);
  // One wheel notch is 120. Turning up is positive but scrolls one line back, so the signs are
  // opposite.
  SendMessageA(list.GetHandle(), WM_MOUSEWHEEL, MAKELONG(0, (WORD)-120), 0);
  EXPECT_EQ(list.scrolls, (std::vector<int>{-1, 1, 1234, 1, 1, 1234}));
}

}  // namespace
