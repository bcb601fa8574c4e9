/*
 * Exercises the thin wrappers over controls, progress display, cursors, modal dialogs and monitors
 * by changing something through a wrapper and reading it back, mostly with the plain system call.
 * Much of the state is wider than one object: progress procedures, the cursor display count, a
 * window class's cursor, the main window and the monitor list. Tests that change such state put it
 * back before they end, and new ones need to do the same.
 */
#include <gtest/gtest.h>

#include <vector>

#include "KxButton.h"
#include "KxCursor.h"
#include "KxProgressBar.h"
#include "KxScrollBar.h"
#include "KxWaitCursor.h"
#include "kxMonitor.h"
#include "kxwWindowState.h"
#include "win32/user.h"

namespace {

TEST(KxControls, ButtonTextIsLeftAloneAndScrollRangesRoundTrip) {
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, 0, 0, 0, 0);
  HWND b = CreateWindowExA(0, "BUTTON", "old", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 50, 20, parent, (HMENU)1, 0, 0);
  KxButton button(b);
  button.SetText("new");
  char text[8];
  GetWindowTextA(b, text, sizeof text);
  EXPECT_STREQ(text, "old");
  // The same window handle wrapped as a KxControl does take the new text, so the difference lies
  // in KxButton's SetText and not in the window.
  KxControl(b).SetText("new");
  GetWindowTextA(b, text, sizeof text);
  EXPECT_STREQ(text, "new");
  button.SetChecked(1);
  EXPECT_EQ(button.IsChecked(), 1);

  HWND s = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | SBS_HORZ, 0, 30, 80, 16, parent, (HMENU)2, 0, 0);
  KxScrollBar bar(s);
  bar.SetScrollInfo({2, 0, 100, 0, 10});
  KxScrollBar::_KxSCROLLINFO got{2, 0, 0, 0, 0};
  bar.GetScrollInfo(got, 0);
  EXPECT_EQ(got.end, 100);
  EXPECT_EQ(got.minimum, 0);
  EXPECT_EQ(got.page, 10);
  SCROLLINFO si{sizeof si, SIF_RANGE};
  GetScrollInfo(s, SB_CTL, &si);
  // The wrapper's end is exclusive while the system's maximum is inclusive, so 100 is stored as 99
  // and turned back into 100 on reading.
  EXPECT_EQ(si.nMax, 99);
  // The position is limited to end minus page, 100 - 10 = 90, so 95 is pulled back.
  bar.SetScrollPos(95);
  EXPECT_EQ(bar.GetScrollPos(), 90);  // the last page starts at 90
  bar.EnableControl(0);
  EXPECT_EQ(pkGetScrollBarArrows(s, SB_CTL), (UINT)ESB_DISABLE_BOTH);
  DestroyWindow(parent);
}

std::vector<const char*> g_progress;
int CreateRec(int, const char*) {
  g_progress.push_back("create");
  return 7;
}
void DestroyRec() { g_progress.push_back("destroy"); }

TEST(KxProgressBar, ProceduresDecideWhereProgressShows) {
  g_progress.clear();
  {
    KxProgressBar p;
    EXPECT_EQ(p.Create(10, "x"), 1);  // nothing installed: 1, and nothing later
  }
  EXPECT_TRUE(g_progress.empty());
  // The procedures are set on the class, not on an object, so they apply to progress bars made
  // later too. They are reset to null at the end to keep g_progress out of other tests.
  KxProgressBar::SetCreateProc(CreateRec);
  KxProgressBar::SetDestroyProc(DestroyRec);
  {
    KxProgressBar p;
    EXPECT_EQ(p.Create(10, "x"), 7);
    p.Destroy();  // closes, stays active: the destructor closes once more
  }
  // Create first calls the destroy procedure and then the create procedure, which gives the first
  // two entries. The explicit Destroy and the destructor add the other two, so an installed
  // destroy procedure must bear being called with nothing open.
  EXPECT_EQ(g_progress, (std::vector<const char*>{"destroy", "create", "destroy", "destroy"}));
  KxProgressBar::SetCreateProc(nullptr);
  KxProgressBar::SetDestroyProc(nullptr);
}

TEST(KxCursors, ShowAndHideMoveTheDisplayCountOnceAndTheWaitCursorRestores) {
  KxCursor::Hide();
  // ShowCursor returns the count after its change, so raising it and subtracting 1 reads the count
  // left by Hide; the call with FALSE undoes the probe.
  int afterOne = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);
  KxCursor::Hide();
  EXPECT_EQ(ShowCursor(TRUE) - 1, afterOne);  // the second Hide did nothing
  ShowCursor(FALSE);
  KxCursor::Show();
  EXPECT_EQ(KxCursor::IsShow(), 1);
  SetCursor(nullptr);
  { KxWaitCursor w(0); }
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
  HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
  SetCursor(cross);
  {
    KxWaitCursor w;
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
  }
  EXPECT_EQ(GetCursor(), cross);

  // A window's pointer set from a shape that is not there is the arrow, not the one set before.
  HWND w = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, 0, 0, 0, 0);
  // The cursor belongs to the window class, which other STATIC windows share, so the old value is
  // kept and written back before the window is destroyed.
  const LONG_PTR classCursor = GetClassLongPtrA(w, GCLP_HCURSOR);
  KxCursor pointer(w);
  pointer.SetCursor(cross);
  EXPECT_EQ((HCURSOR)GetClassLongPtrA(w, GCLP_HCURSOR), cross);
  pointer.LoadCursorA(HMODULE(nullptr), 4093);  // no such shape
  pointer.SetCursor(nullptr);
  EXPECT_EQ((HCURSOR)GetClassLongPtrA(w, GCLP_HCURSOR), LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
  SetClassLongPtrA(w, GCLP_HCURSOR, classCursor);
  DestroyWindow(w);
}

TEST(KxwModalLevel, ARaisedLevelSuppressesTheDisablingPass) {
  HWND main = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, 0, 0, 0, 0);
  HWND palette = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, main, 0, 0, 0);
  HWND d1 = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, main, 0, 0, 0);
  HWND d2 = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, main, 0, 0, 0);
  kxwSetMainWnd(main, nullptr);
  // The argument 1 raises the level and 0 lowers it. While it is raised, the initialize call
  // leaves the palette enabled, and the level still counts as a visible dialog after the matching
  // destroy call.
  kxwIncrementShowDlgCount(1);
  kxwModalDlgInitialize(nullptr, 0);
  EXPECT_TRUE(IsWindowEnabled(palette));
  kxwModalDlgDestroy(nullptr);
  EXPECT_EQ(kxwIsModalDlgVisible(), 1);
  kxwIncrementShowDlgCount(0);
  EXPECT_EQ(kxwIsModalDlgVisible(), 0);
  // Nested dialogs: disabled by the first, enabled by the last; dialogs never disabled.
  kxwModalDlgInitialize(d1, 0);
  EXPECT_FALSE(IsWindowEnabled(palette));
  EXPECT_TRUE(IsWindowEnabled(d1));
  kxwModalDlgInitialize(d2, 0);
  // Closing the inner dialog leaves one level open, so the palette stays disabled until d1 is
  // closed as well.
  kxwModalDlgDestroy(d2);
  EXPECT_FALSE(IsWindowEnabled(palette));
  kxwModalDlgDestroy(d1);
  EXPECT_TRUE(IsWindowEnabled(palette));
  // The main window is unregistered before it is destroyed, so no stale handle is kept. Destroying
  // it also destroys the windows it owns.
  kxwSetMainWnd(nullptr, nullptr);
  DestroyWindow(main);
}

TEST(KxMonitors, CountAndRectangles) {
  PkMonitorSpec two[] = {{{0, 0, 800, 600}, {0, 0, 800, 560}}, {{800, 0, 1600, 600}, {800, 0, 1600, 600}}};
  pkSetMonitors(two, 2);
  EXPECT_EQ(kxGetMonitorCount(), 2);
  RECT r;
  // The last argument 1 asks for the work area, whose bottom is 560, and 0 for the full monitor.
  // Indexes start at 0, so 2 is past the end and returns 0.
  EXPECT_EQ(kxGetMonitorRect(r, 0, 1), 1);
  EXPECT_EQ(r.bottom, 560);
  EXPECT_EQ(kxGetMonitorRect(r, 1, 0), 1);
  EXPECT_EQ(r.left, 800);
  EXPECT_EQ(kxGetMonitorRect(r, 2, 0), 0);
  // Takes the two made-up monitors away again so that later tests don't see them.
  pkSetMonitors(nullptr, 0);
}

}  // namespace
