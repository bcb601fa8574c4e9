/*
 * Drives a hyperlink control and a property tab control with window messages and checks what they
 * open, draw, show and report. Both fixtures open a host window and create the control as its
 * child before each test. Link clicks end in a recording sink put in the place of the shell call,
 * so nothing is really opened and the arguments can be read back. Tab changes are played as a pair
 * of notifications sent to the host around a selection message, and are judged by the visible
 * page, the previous selection and a recording owner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ButtonTestHost.h"
#include "ControlTestSupport.h"
#include "KxString.h"
#include "KxWHyperLink.h"
#include "PKWPropertyTabCtrl.h"
#include "PkGdiCanvas.h"
#include "kxwWindowState.h"
#include "win32/commctrl.h"
#include "win32/shell.h"
#include "win32/user.h"

namespace {

struct Opened {
  HWND owner;
  std::string verb, file;
  INT show;
};
// The sink lambda captures nothing, so it reaches its records through this namespace-scope vector.
// SetUp empties it, or clicks of one test would count in the next.
std::vector<Opened> g_opened;

struct LinkFixture : ::testing::Test {
  ButtonTestHost host;
  KxWHyperLink link;
  PkShellExecuteSink previous = nullptr;
  void SetUp() override {
    g_opened.clear();
    // The sink that was set before is kept so that TearDown can put it back for other tests. A
    // null verb is stored as an empty string because std::string cannot be built from a null
    // pointer; file gets no such check and must not be null. ShellExecute reports success with
    // values above 32, so 42 reads as success.
    previous = pkSetShellExecuteSink([](HWND owner, LPCSTR verb, LPCSTR file, INT show) -> INT_PTR {
      g_opened.push_back({owner, verb ? verb : "", file, show});
      return 42;
    });
    ASSERT_TRUE(host.Open());
    ASSERT_TRUE(link.Create(host, WS_CHILD | WS_VISIBLE, 0, 3, "https://example.org/", 10, 10, 150, 16));
  }
  void TearDown() override { pkSetShellExecuteSink(previous); }
};

TEST_F(LinkFixture, ClickOpensTheTargetOrTheLinkText) {
  // Create was given neither of these styles, so the control adds them itself. 0x1F masks the bits
  // that hold the static control's type, which is compared as one value and not as separate flags.
  EXPECT_EQ(GetWindowLongA(link, GWL_STYLE) & (SS_NOTIFY | 0x1F), SS_NOTIFY | SS_OWNERDRAW);
  SendMessageA(link, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(2, 2));
  // The first click came before a target was set and opened the window text. From here on the
  // target wins over the text, so the second record holds the path.
  link.m_strTarget = "/home/someone/readme.txt";
  SendMessageA(link, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(2, 2));
  ASSERT_EQ(g_opened.size(), 2u);
  EXPECT_EQ(g_opened[0].file, "https://example.org/");
  EXPECT_EQ(g_opened[0].verb, "open");
  EXPECT_EQ(g_opened[0].owner, kxwGetMainWnd());
  EXPECT_EQ(g_opened[0].show, SW_SHOWNORMAL);
  EXPECT_EQ(g_opened[1].file, "/home/someone/readme.txt");
  EXPECT_EQ(SendMessageA(link, WM_SETCURSOR, (WPARAM)link.GetHandle(), HTCLIENT), 1);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_HAND));
}

TEST_F(LinkFixture, BlueTurningRedUnderThePointer) {
  // Draws the link onto a fresh canvas of the link's own size and counts the pixels that match
  // each colour exactly: normal first, hot second.
  auto inkOf = [&] {
    GdiCanvas c(150, 16);
    link.Draw(c.dc);
    int blue = c.count(KxWHyperLink::kNormalColor), red = c.count(KxWHyperLink::kHotColor);
    return std::pair<int, int>(blue, red);
  };
  SetCursorPos(5, 5);
  auto away = inkOf();
  POINT over = ScreenPointOf(link, 3, 3);
  // The cursor position and the message name the same point, so the link sees the pointer over
  // itself whichever of the two it consults.
  SetCursorPos(over.x, over.y);
  SendMessageA(link, WM_MOUSEMOVE, 0, ClientPoint(3, 3));
  auto hot = inkOf();
  SetCursorPos(5, 5);
  SendMessageA(link, WM_MOUSELEAVE, 0, 0);
  auto left = inkOf();
  EXPECT_GT(away.first, 20);
  EXPECT_EQ(away.second, 0);
  EXPECT_EQ(hot.first, 0);
  // As many red pixels as there were blue ones: the same strokes in another colour, not a
  // different drawing.
  EXPECT_EQ(hot.second, away.first);
  EXPECT_EQ(left, away);
  EXPECT_EQ(link.m_bMouseInside, 0);
}

TEST_F(LinkFixture, TooltipHoldsOneToolForTheLatestText) {
  // An empty text must not create a tip window at all.
  link.SetToolTipText("");
  EXPECT_FALSE(link.GetToolTipWindow());
  link.SetToolTipText("Open the page");
  // The second text has to replace the first in the existing tool; adding another tool would make
  // the count below 2.
  link.SetToolTipText("Open the home page");
  HWND tip = link.GetToolTipWindow();
  ASSERT_TRUE(tip);
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = link;
  // The tip finds a tool by window and id together, so both must match what the link registered.
  // The text is copied into the buffer that lpszText points to.
  ti.uId = KxWHyperLink::kToolId;
  char text[80] = "";
  ti.lpszText = text;
  SendMessageA(tip, TTM_GETTEXTA, sizeof text, (LPARAM)&ti);
  EXPECT_STREQ(text, "Open the home page");
  // The tip goes with its link, although only the link is destroyed here.
  DestroyWindow(link);
  EXPECT_FALSE(IsWindow(tip));
}

// The link hands the pointer's moves to its tip: the tip shows while the
// pointer rests on the link and goes when it leaves.
TEST_F(LinkFixture, HoveringShowsTheTipAndLeavingHidesIt) {
  link.SetToolTipText("Open the page");
  HWND tip = link.GetToolTipWindow();
  ASSERT_TRUE(tip);
  // Cuts the wait before the tip appears to 10 milliseconds, so that pumping messages reaches the
  // visible state quickly.
  SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 10);
  const POINT on = ScreenPointOf(link, 5, 5);
  SetCursorPos(on.x, on.y);
  SendMessageA(link, WM_MOUSEMOVE, 0, ClientPoint(5, 5));
  EXPECT_TRUE(PkPumpUntil([&] { return IsWindowVisible(tip) != FALSE; }));
  SetCursorPos(on.x + 400, on.y + 400);
  SendMessageA(link, WM_MOUSELEAVE, 0, 0);
  EXPECT_TRUE(PkPumpUntil([&] { return IsWindowVisible(tip) == FALSE; }));
}

// The pages are children of the host, next to the tab control and not inside it, so their
// positions are in host coordinates.
struct TabsFixture : ::testing::Test {
  ButtonTestHost host;
  PKWPropertyTabCtrl tabs;
  HWND pages[3]{};
  void SetUp() override {
    ASSERT_TRUE(host.Open());
    ASSERT_TRUE(tabs.Create(host, WS_CHILD | WS_VISIBLE, 0, 4, "", 10, 10, 300, 200));
    const char* names[] = {"One", "Two", "Three"};
    for (int i = 0; i < 3; ++i) {
      pages[i] = CreateWindowExA(0, "STATIC", names[i], WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, host, nullptr,
                                 nullptr, nullptr);
      // Index -1 appends, which leaves pages[i] on tab i; the tests below count on that.
      EXPECT_EQ(tabs.AddPage(pages[i], KxString(names[i]), -1), 1);
    }
  }
  int TabCount() { return (int)SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0); }
  // TCM_SETCURSEL sends no change notifications, so both are sent by hand, in the order a user's
  // click gives: changing, selection, changed. They go to the host, as the control's parent. The
  // answer to the first one is not read here, so the selection message follows in every case.
  void Select(int index) {
    NMHDR changing{tabs, 4, TCN_SELCHANGING}, changed{tabs, 4, TCN_SELCHANGE};
    SendMessageA(host, WM_NOTIFY, 4, (LPARAM)&changing);
    SendMessageA(tabs, TCM_SETCURSEL, (WPARAM)index, 0);
    SendMessageA(host, WM_NOTIFY, 4, (LPARAM)&changed);
  }
};

TEST_F(TabsFixture, PagesLieOverTheDisplayArea) {
  RECT area;
  GetClientRect(tabs, &area);
  // FALSE turns the control's rectangle into the display area left below the tabs. It is then
  // mapped to the host, as two points, to be compared with the pages.
  SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, (LPARAM)&area);
  MapWindowPoints(tabs, host, (POINT*)&area, 2);
  for (HWND page : pages) {
    RECT r;
    GetWindowRect(page, &r);
    MapWindowPoints(nullptr, host, (POINT*)&r, 2);
    EXPECT_TRUE(EqualRect(&r, &area));
  }
  EXPECT_EQ(TabCount(), 3);
}

TEST_F(TabsFixture, SelectingATabShowsOnlyItsPage) {
  Select(1);
  // The pages were created visible, so a count of 1 means that the control hid the other two.
  int visible = 0;
  for (HWND page : pages) visible += IsWindowVisible(page) ? 1 : 0;
  EXPECT_EQ(visible, 1);
  EXPECT_EQ(tabs.GetVisiblePage(), pages[1]);
  // Once a change is done the previous selection already names the new tab, ready to be the tab
  // left by the next change.
  EXPECT_EQ(tabs.GetPreviousSelection(), 1);
  Select(2);
  EXPECT_EQ(tabs.GetVisiblePage(), pages[2]);
  EXPECT_EQ(tabs.GetPreviousSelection(), 2);
}

// An owner panel that answers the leave question and records the changes.
struct TabOwner : PKWPropertyTabOwner {
  PKWPropertyTabCtrl* tabs = nullptr;
  int answer = IDYES;
  std::vector<int> previousWhenAsked;
  std::vector<std::vector<int>> changes;
  int QueryLeaveTab() override {
    // Read at the moment of the question, because the value moves on when the change is completed.
    previousWhenAsked.push_back(tabs->GetPreviousSelection());
    return answer;
  }
  void OnTabChanged(int s, int p, int a) override { changes.push_back({s, p, a}); }
};

TEST_F(TabsFixture, AChangeAsksTheOwnerAndSwitchesOnlyWhenItMayLeave) {
  TabOwner owner;
  owner.tabs = &tabs;
  tabs.SetOwnerView(&owner);
  // Each change is recorded as new tab, tab left, answer. IDNO switches just as IDYES does and is
  // passed on to the owner, as in {2, 1, IDNO}; only IDCANCEL keeps the page. The steps build on
  // each other, so their order matters.
  struct Step {
    int answer, to;
    HWND shown;
    std::vector<int> change;
  } steps[] = {
      {IDYES, 1, pages[1], {1, 0, IDYES}},
      {IDNO, 2, pages[2], {2, 1, IDNO}},
      // Cancel: the pages stay as they were and nothing is reported.
      {IDCANCEL, 0, pages[2], {}},
  };
  for (const Step& step : steps) {
    owner.changes.clear();
    owner.answer = step.answer;
    Select(step.to);
    EXPECT_EQ(tabs.GetVisiblePage(), step.shown) << step.to;
    if (step.change.empty()) EXPECT_TRUE(owner.changes.empty());
    else EXPECT_EQ(owner.changes, std::vector<std::vector<int>>{step.change});
  }
  // The owner saw the tab it was leaving as the previous selection.
  EXPECT_EQ(owner.previousWhenAsked, (std::vector<int>{0, 1, 2}));
  // Attaching again forgets the owner.
  tabs.Attach(tabs.GetHandle());
  owner.changes.clear();
  // An owner still attached would now refuse the change, so page 1 showing up proves that it was
  // not asked.
  owner.answer = IDCANCEL;
  Select(1);
  EXPECT_EQ(tabs.GetVisiblePage(), pages[1]);
  EXPECT_TRUE(owner.changes.empty());
}

TEST_F(TabsFixture, InsertingAndRemovingKeepsPagesInTabOrder) {
  HWND extra = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, host, nullptr, nullptr, nullptr);
  tabs.AddPage(extra, KxString("First"), 0);
  EXPECT_EQ(tabs.GetPage(0), extra);
  EXPECT_EQ(tabs.GetPage(1), pages[0]);
  // The page entry goes together with the tab, so the later pages move back by one.
  EXPECT_EQ(tabs.RemoveTab(0), TRUE);
  EXPECT_EQ(tabs.GetPage(0), pages[0]);
  // A tab the control has but the page list does not: still deleted.
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = (LPSTR) "bare";
  // Sent straight to the control and not through AddPage, which leaves four tabs against three
  // pages.
  SendMessageA(tabs, TCM_INSERTITEMA, 3, (LPARAM)&item);
  EXPECT_EQ(TabCount(), 4);
  tabs.RemoveTab(3);
  EXPECT_EQ(TabCount(), 3);
  EXPECT_EQ(tabs.GetPageCount(), 3);
  EXPECT_EQ(tabs.RemoveTab(9), FALSE);  // nothing there: the control's failure
  EXPECT_EQ(TabCount(), 3);
}

}  // namespace
