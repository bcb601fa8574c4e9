// The story window driven headless through its messages: a story of six pages
// with a spread in an MDI client, its grid, labels, selection, scale, scrolling,
// view state and a page drag that reorders the story.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "KxFilePath.h"
#include "KxGdi.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "KxWFBResource.h"
#include "PkMdiFrame.h"
#include "PKAppHost.h"
#include "PKCmdUI.h"
#include "PKPageInfo.h"
#include "PKServices.h"
#include "PKStoryDocument.h"
#include "PKStoryHost.h"
#include "PKStoryLayer.h"
#include "PKStoryWindowHost.h"
#include "PKViewHost.h"
#include "PKWStoryWindow.h"
#include "PkModalDriver.h"
#include "PkSaveKills.h"
#include "PkScratchFolder.h"
#include "PKWStoryPageBackupDlg.h"
#include "kxwWindowState.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/user.h"

using namespace PKTOOL;

namespace {

// Records the commands and, for the drag tests, each turn of the drag loop
// (it asks the material palette about the cursor on every turn).
class FakeStoryWindowHost : public PKStoryWindowHost {
 public:
  int TrackStoryMenu(PKStoryWindow*, POINT screen) override {
    menuAt = screen;
    return menuChoice;
  }
  POINT menuAt{-1, -1};
  int menuChoice = 0;
  int RunCommand(int number, PKStoryDocument*, PKStoryWindow*) override {
    commands.push_back(number);
    return 1;
  }
  int InsertPagesFrom(PKStoryDocument* story, int target, PKStoryDocument* other) override {
    inserted.push_back({story, target, other});
    return 1;
  }
  struct Insert {
    PKStoryDocument* story;
    int target;
    PKStoryDocument* other;
  };
  std::vector<Insert> inserted;
  int MaterialDropHitTest(POINT screen) override {
    {
      std::lock_guard<std::mutex> lock(mutex);
      last = screen;
      ++turns;
    }
    changed.notify_all();
    if (loseCapture) ::ReleaseCapture();
    return 1;
  }
  // Waits until a drag-loop turn saw the screen point (or any turn when null).
  bool WaitForTurn(const POINT* at) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(5), [&] {
      return turns > 0 && (!at || (last.x == at->x && last.y == at->y));
    });
  }
  std::vector<int> commands;
  std::atomic<int> loseCapture{0};
  std::mutex mutex;
  std::condition_variable changed;
  POINT last{0, 0};
  int turns = 0;
};

// Stories refuse nothing here: alerts are counted and answered Yes.
class QuietStoryHost : public PKStoryHost {
 public:
  int Alert(uint32_t id, const char*, const char*) override {
    alerts.push_back(id);
    return kIdYes;
  }
  int RunPageCountDialog(int32_t&) override { return kIdOk; }
  std::vector<uint32_t> alerts;
};

class StoryWindowTest : public ::testing::Test {
 protected:
  // The list of a 406 x 300 client is 389 wide (the vertical bar takes 17) or
  // whatever the bars measure; the tests size the window so that the list is
  // exactly kListWidth wide.
  static constexpr int kListWidth = 400;
  static constexpr int kListHeight = 300;

  void TearDown() override { CloseStory(); }

  // Entries from a pattern: 'S' single page, 'D' spread; B = direction.
  PKStoryDocument* MakeStory(const std::string& pattern, int direction, int firstSide, int width = 1000,
                             int height = 1414) {
    auto* story = new PKStoryDocument();
    story->SetReadingDirection(direction);
    story->SetFirstPageSide(firstSide);
    story->SetPageInfo(PKPageInfo(600.0, width, height));
    int pages = 0;
    for (char c : pattern) {
      auto* e = new PKStoryLayer(KxFilePath(folder.Path().c_str()), 0);
      e->SetFolderName(KxString(("page" + std::to_string(story->GetEntryCount() + 1)).c_str()));
      if (c == 'D') e->SetSingle(0);
      pages += c == 'D' ? 2 : 1;
      story->InsertEntry(story->GetEntryCount(), e);
    }
    story->SetPageCount(pages);
    return story;
  }

  // Shows the story in a window whose list is kListWidth x kListHeight.
  PKWStoryWindow* Show(PKStoryDocument* story) {
    window = NewStoryWindow();
    window->document = story;
    HWND h = window->CreateWindowHandle();
    EXPECT_TRUE(h);
    window->InitialUpdate();
    ResizeList(kListWidth, kListHeight);
    return window;
  }
  void ResizeList(int width, int height) {
    RECT list, w;
    window->GetListRect(&list);
    GetWindowRect(window->GetHandle(), &w);
    MapWindowPoints(nullptr, client, (POINT*)&w, 2);
    MoveWindow(window->GetHandle(), w.left, w.top, (w.right - w.left) + width - (list.right - list.left),
               (w.bottom - w.top) + height - (list.bottom - list.top), TRUE);
    window->GetListRect(&list);
    ASSERT_EQ(list.right - list.left, width);
    ASSERT_EQ(list.bottom - list.top, height);
  }
  void CloseStory() {
    if (!window) return;
    window->Destroy();
    delete window;
    window = nullptr;
  }
  // A client point of the list (list coordinates in).
  POINT Client(int x, int y) const {
    RECT list;
    window->GetListRect(&list);
    return POINT{list.left + x, list.top + y};
  }
  int HitList(int x, int y) const {
    POINT p = Client(x, y);
    return window->HitPage(p.x, p.y, 1);
  }
  void Click(int x, int y, UINT message = WM_LBUTTONDOWN) {
    POINT p = Client(x, y);
    SendMessageA(window->GetHandle(), message, MK_LBUTTON, MAKELONG(p.x, p.y));
  }
  std::string Selected() const {
    std::string s;
    PKStoryDocument* story = window->GetStory();
    for (int i = 0; i < story->GetEntryCount(); ++i) s += story->GetEntry(i)->IsSelected() ? '1' : '0';
    return s;
  }
  // Entry order as the indexes the entries had when made.
  std::string Order(const std::vector<PKStoryLayer*>& made) const {
    std::string s;
    for (PKStoryLayer* e : window->GetStory()->GetEntries())
      s += char('0' + (std::find(made.begin(), made.end(), e) - made.begin()));
    return s;
  }
  COLORREF ListPixel(int x, int y) {
    KxGdi* gdi = window->GetListBitmap().GetGDI(window->GetHandle());
    COLORREF c = GetPixel(*gdi, x, y);
    window->GetListBitmap().ReleaseGDI(gdi);
    return c;
  }
  std::string StatusText() const {
    char text[256] = {};
    SendMessageA(GetDlgItem(window->GetHandle(), PKStoryWindow::kStatusId), SB_GETTEXTA, 0, (LPARAM)text);
    return text;
  }
  void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }

  pktest::ScratchFolder folder{"storywin"};
  pktest::MdiWalkApp app;
  FakeStoryWindowHost host;
  QuietStoryHost storyHost;
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) {
    s.app = &app;
    s.storyWindowHost = &host;
    s.storyHost = &storyHost;
  })};
  pktest::MdiFrame mdi{900, 700};
  HWND frame = mdi.frame, client = mdi.client;
  PKWStoryWindow* window = nullptr;
};

// Six pages, right to left, first page on the right: entries S S D S S make the
// spreads (1 | 0), (3 2 as one spread entry), (5 | 4). A 1000 x 1414 page at
// scale 10 gives cells of 71 x 100, spreads of 172 x 130, two columns in a
// 400-pixel list: spread 0 at x 220, spread 1 at x 44, spread 2 below spread 0.
TEST_F(StoryWindowTest, SixPagesWithASpreadLayOutRightToLeft) {
  Show(MakeStory("SSDSS", 1, 1));
  EXPECT_EQ(window->GetPageCellWidth(), 71);
  EXPECT_EQ(window->GetPageCellHeight(), 100);
  EXPECT_EQ(window->CountSpreads(), 3);
  EXPECT_EQ(window->CountColumns(), 2);
  EXPECT_EQ(window->GetContentWidth(), 2 * 176 + 8);
  EXPECT_EQ(window->GetContentHeight(), 2 * 134 + 8);
  RECT r;
  window->GetSpreadRect(0, &r);
  EXPECT_EQ(r.left, 220);
  EXPECT_EQ(r.right, 392);
  EXPECT_EQ(r.top, 8);
  EXPECT_EQ(r.bottom, 138);
  window->GetSpreadRect(2, &r);
  EXPECT_EQ(r.left, 220);
  EXPECT_EQ(r.top, 142);

  struct Hit {
    int x, y, page;
  } hits[] = {
      {263, 66, 1},   {342, 66, 0},              // spread 0: left page 1, right page 0
      {100, 66, 3},   {150, 66, 2},              // the spread entry split at its middle
      {263, 200, 5},  {342, 200, 4},             // spread 2
      {303, 66, -1},  {263, 125, -1}, {10, 66, -1},  // between pages, under the label, margin
      {100, 200, -1},                            // no spread 3
  };
  for (const Hit& h : hits) EXPECT_EQ(HitList(h.x, h.y), h.page) << h.x << "," << h.y;

  // Labels in normal display are the page numbers; a selected page gets a red
  // frame 2 pixels wide around its picture.
  KxString label;
  window->GetPageLabel(3, label);
  EXPECT_STREQ(label.GetStr(), "4");
  Click(342, 66);
  EXPECT_EQ(Selected(), "10000");
  EXPECT_EQ(ListPixel(305, 60), RGB(255, 0, 0));
  EXPECT_EQ(ListPixel(228 - 2, 60), GetSysColor(COLOR_3DFACE));
}

TEST_F(StoryWindowTest, SpreadsForEveryBindingAndStartSide) {
  struct Case {
    const char* pattern;
    int direction, firstSide;
    const char* pages;  // left,right of each spread; '-' for none
  } cases[] = {
      {"S", 0, 1, "-0"},              // one page on the right, left half empty
      {"SSS", 0, 0, "01 2-"},
      {"SSS", 1, 0, "0- 21"},         // right to left, first page on the left: alone
      {"SSDSS", 1, 1, "10 32 54"},
      {"", 1, 1, ""},                 // no pages at all
  };
  for (const Case& c : cases) {
    Show(MakeStory(c.pattern, c.direction, c.firstSide));
    std::string got;
    for (int i = 0; i < window->CountSpreads(); ++i) {
      int l, r;
      window->GetSpreadPages(i, &l, &r);
      if (i) got += ' ';
      got += l < 0 ? '-' : char('0' + l);
      got += r < 0 ? '-' : char('0' + r);
    }
    EXPECT_EQ(got, c.pages) << c.pattern << " " << c.direction << c.firstSide;
    CloseStory();
  }
}

TEST_F(StoryWindowTest, EmptyStoryAndZeroPageSizeAreSafe) {
  Show(MakeStory("", 1, 1, 0, 1));
  EXPECT_EQ(window->CountSpreads(), 0);
  EXPECT_EQ(window->CountColumns(), 0);
  EXPECT_EQ(window->GetContentWidth(), 0);
  EXPECT_EQ(window->GetContentHeight(), 0);
  EXPECT_EQ(HitList(50, 50), -1);
  Click(50, 50);
  window->ScrollRow(1, 1);
  EXPECT_EQ(window->GetScrollY(), 0);
  CloseStory();
  // Pages of no size are shown as squares.
  Show(MakeStory("SS", 0, 0, 0, 1));
  EXPECT_EQ(window->GetPageCellWidth(), 100);
  EXPECT_EQ(window->GetPageCellHeight(), 100);
  window->RenderList();
}

// A row step goes to the next row's top, and up to the top of the row in
// view, or of the row above when the view starts exactly at a row's top.
TEST_F(StoryWindowTest, RowStepsAtAndBetweenRowTops) {
  Show(MakeStory(std::string(48, 'S'), 1, 1));
  const int rh = window->GetPageCellHeight() + 34;
  ASSERT_GT(window->GetContentHeight(), 4 * rh + kListHeight);
  const struct {
    int from, down, to;
  } cases[] = {
      {2 * rh, 0, rh}, {2 * rh, 1, 3 * rh}, {2 * rh + 5, 0, 2 * rh}, {2 * rh + 5, 1, 3 * rh}, {rh - 1, 0, 0},
  };
  for (const auto& c : cases) {
    window->ScrollList(0, c.from - window->GetScrollY(), 0);
    ASSERT_EQ(window->GetScrollY(), c.from);
    window->ScrollRow(c.down, 0);
    EXPECT_EQ(window->GetScrollY(), c.to) << c.from << (c.down ? " down" : " up");
  }
}

TEST_F(StoryWindowTest, RightToLeftScrollCountsFromTheRight) {
  Show(MakeStory("SSSS", 1, 1, 1414, 1000));
  window->SetViewScale(100);  // cells 1000 x 707: one column wider than the list
  const int content = window->GetContentWidth();
  EXPECT_EQ(content, 2 * 1000 + 34 + 8);
  RECT r;
  window->GetSpreadViewRect(0, 0, &r);
  EXPECT_EQ(r.right, kListWidth - 8);  // the first column at the right edge
  SCROLLINFO si{sizeof si, SIF_ALL};
  HWND bar = GetDlgItem(window->GetHandle(), PKStoryWindow::kHScrollId);
  GetScrollInfo(bar, SB_CTL, &si);
  EXPECT_EQ(si.nPos, content - kListWidth);
  EXPECT_TRUE(IsWindowEnabled(bar));
  SendMessageA(window->GetHandle(), WM_HSCROLL, SB_LINEUP, (LPARAM)bar);
  EXPECT_EQ(window->GetScrollX(), 10);
  window->GetSpreadViewRect(0, 0, &r);
  EXPECT_EQ(r.right, kListWidth - 8 + 10);
  // Scrolling stops at the content's left end.
  EXPECT_EQ(window->ScrollList(-100000, 0, 1), 1);
  EXPECT_EQ(window->GetScrollX(), content - kListWidth);
  EXPECT_EQ(window->ScrollList(-10, 0, 1), 0);
}

// Twelve single pages, left to right: six spreads of 172 x 130 in rows of two,
// 164 pixels apart; a 300-pixel list shows the first two rows.
TEST_F(StoryWindowTest, ShowingAnEntryScrollsItsSpreadIntoViewAndNoFurther) {
  Show(MakeStory("SSSSSSSSSSSS", 0, 0));
  ASSERT_EQ(window->GetScrollY(), 0);
  EXPECT_EQ(window->ShowEntry(1), 1);  // already in view
  EXPECT_EQ(window->GetScrollY(), 0);
  RECT r;
  ASSERT_EQ(window->ShowEntry(11), 1);  // the last row
  window->GetSpreadViewRect(5, 0, &r);
  EXPECT_EQ(r.bottom, kListHeight);
  EXPECT_GT(window->GetScrollY(), 0);
  ASSERT_EQ(window->ShowEntry(0), 1);  // back up: the first row's top at the list's top
  window->GetSpreadViewRect(0, 0, &r);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(window->ShowEntry(12), 0);  // no such entry
}

TEST_F(StoryWindowTest, SubmissionDisplayLabelsTheCovers) {
  PKStoryDocument* story = MakeStory("SSDSS", 1, 1);
  ASSERT_EQ(story->SetSubmissionView(1), 1);
  Show(story);
  const int P = story->GetTotalPageCount();
  ASSERT_EQ(P, 8);
  const char* expected[] = {"\xB1\xED" "1", "\xB1\xED" "2", "3", "4", "5", "6", "\xB1\xED" "3", "\xB1\xED" "4"};
  for (int n = 0; n < P; ++n) {
    KxString label;
    window->GetPageLabel(n, label);
    EXPECT_STREQ(label.GetStr(), expected[n]) << n;
  }
  // The blank front page (extra) stands alone on the left of the first spread
  // as a 4 x 4 checkerboard inside its frame.
  int left, right;
  window->GetSpreadPages(0, &left, &right);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, -1);
  EXPECT_EQ(ListPixel(229, 17), RGB(255, 255, 255));
  EXPECT_EQ(ListPixel(233, 17), RGB(192, 192, 192));
  EXPECT_EQ(ListPixel(229, 21), RGB(192, 192, 192));
  EXPECT_EQ(ListPixel(228, 17), GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(StoryWindowTest, ViewScaleStaysWithinItsRange) {
  Show(MakeStory("SSSS", 0, 0));
  window->SetViewScale(25);
  window->OnCommand(39001);
  EXPECT_EQ(window->GetViewScale(), 30);
  window->SetViewScale(25);
  window->OnCommand(39002);
  EXPECT_EQ(window->GetViewScale(), 20);
  window->SetViewScale(5);
  EXPECT_EQ(window->GetViewScale(), 10);
  window->OnCommand(39002);
  EXPECT_EQ(window->GetViewScale(), 10);
  window->SetViewScale(1000);
  EXPECT_EQ(window->GetViewScale(), 100);
  // Tool buttons: only a click counts.
  HWND w = window->GetHandle();
  window->SetViewScale(50);
  SendMessageA(w, WM_COMMAND, MAKELONG(PKWStoryWindow::kScaleUpId, BN_CLICKED), 0);
  EXPECT_EQ(window->GetViewScale(), 60);
  SendMessageA(w, WM_COMMAND, MAKELONG(PKWStoryWindow::kScaleDownId, 6 /* focus */), 0);
  EXPECT_EQ(window->GetViewScale(), 60);
  SendMessageA(w, WM_COMMAND, MAKELONG(PKWStoryWindow::kScaleDownId, BN_CLICKED), 0);
  EXPECT_EQ(window->GetViewScale(), 50);
}

TEST_F(StoryWindowTest, ClicksSelectAndDoubleClickOpens) {
  Show(MakeStory("SSDSS", 1, 1));
  Click(263, 66);  // page 1
  EXPECT_EQ(Selected(), "01000");
  EXPECT_EQ(StatusText(), "");  // entries have no names here
  Click(100, 66);  // the spread (pages 2 and 3)
  EXPECT_EQ(Selected(), "00100");
  Click(100, 66, WM_LBUTTONDBLCLK);
  EXPECT_EQ(host.commands, std::vector<int>{1000});
  // Pressing a selected page of a multiple selection and releasing at once is
  // a click on it.
  window->GetStory()->GetEntry(0)->SetSelected(1);
  Click(100, 66);
  EXPECT_EQ(Selected(), "00100");
}

// A double-click whose input all waits when the first press is handled (the
// page's redraw slow, the machine loaded): the press loop ends at the release
// and leaves the second press to the window, which opens the page.
TEST_F(StoryWindowTest, ADoubleClickReadLateStillOpensThePage) {
  Show(MakeStory("SSDSS", 1, 1));
  POINT p = Client(100, 66);
  ClientToScreen(window->GetHandle(), &p);
  for (int i = 0; i < 2; ++i) {
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, p.x, p.y, 0, 0);
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, p.x, p.y, 0, 0);
  }
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ(Selected(), "00100");
  EXPECT_EQ(host.commands, std::vector<int>{1000});
}

TEST_F(StoryWindowTest, SizingKeepsTheListWithinItsBitmap) {
  Show(MakeStory("SS", 0, 0));
  RECT w, c;
  HWND h = window->GetHandle();
  GetWindowRect(h, &w);
  GetClientRect(h, &c);
  const int frameW = (w.right - w.left) - c.right, frameH = (w.bottom - w.top) - c.bottom;
  RECT want{100, 100, 100 + 50000, 100 + 20};
  SendMessageA(h, WM_SIZING, WMSZ_TOPLEFT, (LPARAM)&want);
  EXPECT_EQ(want.right - want.left - frameW, window->GetListBitmap().GetWidth());
  EXPECT_EQ(want.bottom - want.top - frameH, 122);
  EXPECT_EQ(want.left, 100 + 50000 - (want.right - want.left));  // the left edge moved
  EXPECT_EQ(want.bottom, 120);                                     // the top edge moved
}

TEST_F(StoryWindowTest, ViewStateIsSavedAndDamagedValuesAreLimited) {
  PKStoryDocument* story = MakeStory("SSSS", 0, 0);
  const std::string storyFile = folder.File("story.qst");
  story->SetDocumentFilePath(KxFilePath(storyFile.c_str()));
  Show(story);
  window->SetViewScale(40);
  window->SaveViewState();
  ASSERT_TRUE(folder.Exists("view.pff"));
  {
    KxPreferenceFile pref;
    ASSERT_TRUE(pref.OpenPreferenceFile(0, KxFilePath(folder.File("view.pff").c_str())));
    int scale = 0;
    EXPECT_TRUE(pref.GetPreferenceFile("ViewScale", scale));
    EXPECT_EQ(scale, 40);
  }
  {
    KxPreferenceFile pref;
    pref.OpenPreferenceFile(1, KxFilePath(folder.File("view.pff").c_str()));
    pref.SetPreferenceFile("ViewScale", 5000);
    pref.ClosePreferenceFile();
  }
  window->LoadViewState();
  EXPECT_EQ(window->GetViewScale(), 100);

  // A read-only story keeps its old view file.
  std::remove(folder.File("view.pff").c_str());
  story->SetReadOnly(1);
  window->SaveViewState();
  EXPECT_FALSE(folder.Exists("view.pff"));
}

// A kill in the middle of the view state's save leaves a temporary in the
// story folder, which the next save removes, whichever step the kill came at.
TEST_F(StoryWindowTest, AViewStateSaveCutShortLeavesNothingOnceTheNextIsDone) {
  PKStoryDocument* story = MakeStory("SSSS", 0, 0);
  story->SetDocumentFilePath(KxFilePath(folder.File("story.qst").c_str()));
  Show(story);
  int scale = 10;
  const pktest::SaveKills kills = pktest::KillAtEverySaveStep(folder.Path(), [&] {
    window->SetViewScale(scale = scale % 90 + 10);
    window->SaveViewState();
  });
  EXPECT_GT(kills.points, 3);
  EXPECT_GT(kills.leftByKills, 0) << "no kill point left a temporary: the kills missed the save";
  for (const std::string& failure : kills.failures) ADD_FAILURE() << failure;
}

// Input arrives from a second thread as a device would send it: each step waits
// until the drag loop has seen the previous one.
class DragInjector {
 public:
  DragInjector(FakeStoryWindowHost& host, POINT from, POINT to, bool escape)
      : m_thread([&host, from, to, escape, this] {
          mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, from.x, from.y, 0, 0);
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, from.x + 8, from.y, 0, 0);
          host.WaitForTurn(nullptr);
          mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, to.x, to.y, 0, 0);
          if (!host.loseCapture) host.WaitForTurn(&to);
          if (escape) {
            keybd_event(VK_ESCAPE, 0, 0, 0);
            keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
          }
          mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, to.x, to.y, 0, 0);
          done = true;
        }) {}
  ~DragInjector() { m_thread.join(); }
  std::atomic<bool> done{false};

 private:
  std::thread m_thread;
};

class StoryDragTest : public StoryWindowTest {
 protected:
  // Drags from one list point to another; answers the order afterwards.
  std::string Drag(POINT from, POINT to, bool escape = false) {
    // A press soon after the last one at the same place would be a double click.
    if (dragged++) std::this_thread::sleep_for(std::chrono::milliseconds(GetDoubleClickTime() + 50));
    POINT a = Client(from.x, from.y), b = Client(to.x, to.y);
    ClientToScreen(window->GetHandle(), &a);
    ClientToScreen(window->GetHandle(), &b);
    SetFocus(window->GetHandle());
    {
      std::lock_guard<std::mutex> lock(host.mutex);
      host.turns = 0;
    }
    {
      DragInjector injector(host, a, b, escape);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!injector.done && std::chrono::steady_clock::now() < deadline) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    Pump();
    return Order(made);
  }
  void Make() {
    Show(MakeStory("SSDSS", 1, 1));
    made = window->GetStory()->GetEntries();
  }
  std::vector<PKStoryLayer*> made;
  int dragged = 0;
};

TEST_F(StoryDragTest, DraggingAPageOntoTheNextReordersTheStory) {
  Make();
  // Page 0 (right half of spread 0) dropped on page 1 (its left half): it
  // goes after page 1, and the spread stays on an even side.
  EXPECT_EQ(Drag({342, 66}, {263, 66}), "10234");
  EXPECT_EQ(Selected(), "01000");
  EXPECT_TRUE(window->GetStory()->IsModified());
  EXPECT_EQ(window->IsDragging(), 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

// A drag whose input all waits when the press is handled (a quick hand, a
// loaded machine): the press, the moves and the release are read together,
// and the page goes where the button went up.
TEST_F(StoryDragTest, ADragReadAllAtOnceDropsWhereTheButtonWentUp) {
  Make();
  POINT a = Client(342, 66), b = Client(263, 66);
  ClientToScreen(window->GetHandle(), &a);
  ClientToScreen(window->GetHandle(), &b);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, a.x, a.y, 0, 0);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, (a.x + b.x) / 2, a.y, 0, 0);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, b.x, b.y, 0, 0);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, b.x, b.y, 0, 0);
  Pump();
  EXPECT_EQ(Order(made), "10234");
  EXPECT_EQ(window->IsDragging(), 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(StoryDragTest, DropOnItsOwnPlaceOrEscapeOrLostCaptureChangesNothing) {
  Make();
  EXPECT_EQ(Drag({263, 200}, {270, 190}), "01234");  // still over page 5
  EXPECT_EQ(Drag({263, 200}, {342, 66}, true), "01234");
  host.loseCapture = 1;
  EXPECT_EQ(Drag({263, 200}, {342, 66}), "01234");
  EXPECT_FALSE(window->GetStory()->IsModified());
  EXPECT_TRUE(storyHost.alerts.empty());
}

TEST_F(StoryDragTest, ADragIntoAnotherStoryWindowInsertsThePagesThere) {
  Make();
  PKWStoryWindow* first = window;
  MoveWindow(first->GetHandle(), 0, 0, 440, 400, TRUE);
  PKStoryDocument* second = MakeStory("SSSS", 1, 1);
  window = NewStoryWindow();
  window->document = second;
  ASSERT_TRUE(window->CreateWindowHandle());
  window->InitialUpdate();
  MoveWindow(window->GetHandle(), 450, 0, 440, 400, TRUE);
  PKWStoryWindow* other = window;
  window = first;
  // From page 1 of the first story to page 0 of the other: its list point
  // (342, 66) expressed in the first window's list.
  POINT target = Client(342, 66);
  ClientToScreen(other->GetHandle(), &target);
  ScreenToClient(first->GetHandle(), &target);
  RECT list;
  first->GetListRect(&list);
  EXPECT_EQ(Drag({263, 66}, {int(target.x - list.left), int(target.y - list.top)}), "01234");
  ASSERT_EQ(host.inserted.size(), 1u);
  EXPECT_EQ(host.inserted[0].story, second);
  EXPECT_EQ(host.inserted[0].target, 0);
  EXPECT_EQ(host.inserted[0].other, first->GetStory());
  EXPECT_EQ(first->IsDragging(), 0);
  EXPECT_EQ(other->IsDragging(), 0);
  window = other;
  CloseStory();
  window = first;
}

TEST_F(StoryDragTest, AnOrderThatBreaksTheSpreadRuleIsRefused) {
  Make();
  // Page 5 before page 0 would put the spread on an odd side.
  EXPECT_EQ(Drag({263, 200}, {342, 66}), "01234");
  EXPECT_EQ(storyHost.alerts, std::vector<uint32_t>{0x800004B7u});
}

}  // namespace

namespace {

// Command states as the menus would show them.
class RecordingCmdUI : public PKCmdUI {
 public:
  void Enable(unsigned id, int byCommand, int enable) override { (byCommand ? enabled : positions)[id] = enable; }
  void Check(unsigned id, int, int check) override { checked[id] = check; }
  void SetText(unsigned, int, const char*) override {}
  void EnableWholeMenu(int) override {}
  std::map<unsigned, int> enabled, positions, checked;
};

TEST_F(StoryWindowTest, CloseBoxPostsTheCloseCommandAndMinimiseWaitsForTheApplication) {
  Show(MakeStory("SS", 0, 0));
  HWND w = window->GetHandle();
  SendMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(w));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, frame, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(LOWORD(msg.wParam), 30001);
  app.enabled = 0;
  SendMessageA(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_FALSE(IsIconic(w));
  app.enabled = 1;
}

TEST_F(StoryWindowTest, KeysAndWheelScrollByPagesAndRows) {
  Show(MakeStory(std::string(20, 'S'), 0, 0));  // 10 spreads, 2 columns, 5 rows of 134
  ASSERT_EQ(window->GetContentHeight(), 5 * 134 + 8);
  EXPECT_EQ(window->OnKeyDown(VK_NEXT, 1), 0);
  EXPECT_EQ(window->GetScrollY(), kListHeight);
  EXPECT_EQ(window->OnKeyDown(VK_HOME, 1), 0);
  EXPECT_EQ(window->GetScrollY(), 0);
  window->OnKeyDown(VK_DOWN, 1);
  EXPECT_EQ(window->GetScrollY(), 134);
  window->ScrollList(0, 10, 1);
  window->OnKeyDown(VK_UP, 1);  // back to the row boundary
  EXPECT_EQ(window->GetScrollY(), 134);
  window->OnKeyDown(VK_UP, 1);  // a whole row
  EXPECT_EQ(window->GetScrollY(), 0);
  SendMessageA(window->GetHandle(), WM_MOUSEWHEEL, MAKELONG(0, -120), 0);
  EXPECT_EQ(window->GetScrollY(), 134);
  window->OnKeyDown(VK_END, 1);
  EXPECT_EQ(window->GetScrollY(), 5 * 134 + 8 - kListHeight);
  EXPECT_EQ(window->OnKeyDown('A', 1), 1);  // not the window's
}

TEST_F(StoryWindowTest, CommandStatesFollowTheSelection) {
  Show(MakeStory("SSDSS", 1, 1));
  RecordingCmdUI ui;
  window->GetStory()->SelectPage(0, 1, 0);
  window->UpdateCommandUI(&ui, 128);
  EXPECT_EQ(ui.enabled[37000], 1);
  EXPECT_EQ(ui.enabled[37100], 1);  // a single page that can join its partner
  EXPECT_EQ(ui.enabled[37101], 0);
  EXPECT_EQ(ui.enabled[37003], 1);
  EXPECT_EQ(ui.checked[37050], 1);
  window->GetStory()->SelectPage(2, 1, 0);  // the spread
  window->UpdateCommandUI(&ui, 128);
  EXPECT_EQ(ui.enabled[37100], 0);
  EXPECT_EQ(ui.enabled[37101], 1);
  window->SetViewScale(100);
  window->UpdateCommandUI(&ui, 512);
  EXPECT_EQ(ui.enabled[39001], 0);
  EXPECT_EQ(ui.enabled[39002], 1);
  app.enabled = 0;
  window->UpdateCommandUI(&ui, 128);
  EXPECT_EQ(ui.enabled[37000], 0);
  EXPECT_EQ(ui.enabled[37006], 0);
  EXPECT_EQ(ui.positions[8], 0);
  app.enabled = 1;

  // Several selected pages: their count and the fixed text.
  window->GetStory()->SelectPage(0, 1, 1);
  window->UpdateStatusText();
  EXPECT_EQ(StatusText(), std::string("2") + "\xC7\xEB\xD1\xA1\xD4\xF1\xD5\xC5\xB5\xC4\xD2\xB3");
}

}  // namespace

namespace {

TEST_F(StoryWindowTest, ScrollModeDragsTheListUntilTheButtonIsReleased) {
  Show(MakeStory(std::string(20, 'S'), 0, 0));
  SendMessageA(window->GetHandle(), WM_COMMAND, MAKELONG(PKWStoryWindow::kScrollModeId, BN_CLICKED), 0);
  EXPECT_EQ(window->GetMode(), 0);
  POINT a = Client(200, 200);
  ClientToScreen(window->GetHandle(), &a);
  std::atomic<bool> done{false};
  std::thread input([&] {
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, a.x, a.y, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, a.x, a.y - 50, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, a.x, a.y - 50, 0, 0);
    done = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  input.join();
  Pump();
  EXPECT_EQ(window->GetScrollY(), 50);
  EXPECT_EQ(window->GetStory()->CountSelectedPages(), 0);  // scrolling selects nothing
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace

namespace {

TEST_F(StoryWindowTest, TitleNamesTheFileTheStoryAndItsEpisode) {
  PKStoryDocument* story = MakeStory("SS", 0, 0);
  story->SetDocumentFilePath(KxFilePath(folder.File("tale.qst").c_str()));
  story->SetTitle("Tale");
  Show(story);
  char title[128] = {};
  GetWindowTextA(window->GetHandle(), title, sizeof title);
  EXPECT_STREQ(title, "[tale.qst] Tale");
  story->SetStoryNumber(3);
  window->OnDocumentSaved();
  GetWindowTextA(window->GetHandle(), title, sizeof title);
  EXPECT_STREQ(title, "[tale.qst] Tale 3\xBB\xB0");  // "3话"
}

}  // namespace

namespace {

TEST_F(StoryWindowTest, ContextMenuSelectsThePageUnderItAndRunsTheChoice) {
  Show(MakeStory("SSDSS", 1, 1));
  window->GetStory()->SelectPage(0, 1, 0);
  window->GetStory()->SelectPage(4, 1, 1);
  host.menuChoice = 37006;  // edit the memo
  POINT p = Client(263, 66);  // page 1, not selected
  POINT screen = p;
  ClientToScreen(window->GetHandle(), &screen);
  // The right button's release asks for the menu at its point.
  SendMessageA(window->GetHandle(), WM_RBUTTONUP, 0, MAKELONG(p.x, p.y));
  EXPECT_EQ(Selected(), "01000");
  EXPECT_EQ(host.menuAt.x, screen.x);
  EXPECT_EQ(host.menuAt.y, screen.y);
  EXPECT_EQ(host.commands, std::vector<int>{1010});
  // On a selected page the selection stays.
  window->GetStory()->SelectPage(0, 1, 1);
  host.menuChoice = 0;
  window->ShowContextMenu(p.x, p.y);
  EXPECT_EQ(Selected(), "11000");
}

}  // namespace

namespace {

TEST_F(StoryWindowTest, ClosingTheStoryClosesTheWindowsOfItsPagesFirst) {
  PKStoryDocument* story = MakeStory("SS", 0, 0);
  story->SetDocumentFilePath(KxFilePath(folder.File("story.qst").c_str()));
  Show(story);
  // A document window showing the first page's file (any kind will do).
  KxFilePath pageFile;
  story->GetEntry(0)->FindPageFile(pageFile);
  auto* shown = new PKStoryDocument();
  shown->SetDocumentFilePath(pageFile);
  PKWStoryWindow* page = NewStoryWindow();
  page->document = shown;
  ASSERT_TRUE(page->CreateWindowHandle());
  page->InitialUpdate();
  HWND pageHandle = page->GetHandle();
  ASSERT_EQ(PKStoryWindow::FindOpenPageWindow(story->GetEntry(0)), page);
  EXPECT_EQ(PKStoryWindow::FindOpenPageWindow(story->GetEntry(1)), nullptr);

  EXPECT_EQ(window->Close(), 1);
  EXPECT_FALSE(IsWindow(pageHandle));  // closed and deleted by the story
  EXPECT_EQ(PKStoryWindow::FindOpenPageWindow(story->GetEntry(0)), nullptr);
  delete window;
  window = nullptr;
}

}  // namespace

namespace {

// The tool band shows the application's button sets, the two mode pictures of
// the window's own, and sunken white separators.
TEST_F(StoryWindowTest, ToolButtonsShowTheirPictures) {
  struct SetsHost : PKViewHost {
    KxWFBResource* GetButtonResource(int index) const override {
      return index >= 0 && index < 28 ? &sets[index] : nullptr;
    }
    mutable KxWFBResource sets[28];
    PKServicesScope wiring{pkServicesChanged([this](PKServices& s) { s.viewHost = this; })};
  } host;
  Show(MakeStory("SS", 0, 0));
  const struct {
    int id, set;
  } images[] = {{PKWStoryWindow::kScaleUpId, 0}, {PKWStoryWindow::kScaleDownId, 1}, {PKWStoryWindow::kMenuId, 22}};
  for (const auto& c : images) {
    KxWFlatButton& button = window->GetToolButton(c.id);
    ASSERT_GE(button.GetItemCount(), 1) << c.id;
    EXPECT_EQ(button.GetItem(0)->resource, &host.sets[c.set]) << c.id;
  }
  for (int id : {PKWStoryWindow::kScrollModeId, PKWStoryWindow::kSelectModeId}) {
    KxWFlatButton& button = window->GetToolButton(id);
    ASSERT_GE(button.GetItemCount(), 1) << id;
    const KxWFBResource* picture = button.GetItem(0)->resource;
    ASSERT_TRUE(picture) << id;
    EXPECT_TRUE(picture->m_hImage) << id;
    EXPECT_FALSE(picture->m_strHint.IsEmpty()) << id;  // the hint stays with the picture
  }
  for (int id : {PKWStoryWindow::kSeparator1Id, PKWStoryWindow::kSeparator2Id}) {
    const LONG style = GetWindowLongA(GetDlgItem(window->GetHandle(), id), GWL_STYLE);
    EXPECT_EQ(style & 0x1F, SS_WHITERECT) << id;
    EXPECT_TRUE(style & SS_SUNKEN) << id;
  }
}

TEST_F(StoryWindowTest, BackupQuestionAsksAndKeepsTheChoice) {
  {
    PKWStoryPageBackupDlg dlg(0xD000044Du, 0);
    std::string text;
    int checked = -1;
    HICON icon = nullptr;
    PkModalDriver driver;
    driver
        .Then([&](HWND active) {
          if (!active || !GetDlgItem(active, PKWStoryPageBackupDlg::kBackupId)) return false;
          icon = (HICON)SendDlgItemMessageA(active, PKWStoryPageBackupDlg::kIconId, STM_GETICON, 0, 0);
          char buffer[256] = {};
          GetDlgItemTextA(active, PKWStoryPageBackupDlg::kTextId, buffer, sizeof buffer);
          text = buffer;
          checked = IsDlgButtonChecked(active, PKWStoryPageBackupDlg::kBackupId);
          CheckDlgButton(active, PKWStoryPageBackupDlg::kBackupId, BST_CHECKED);
          return true;
        })
        .Press(PKWStoryPageBackupDlg::kOk);
    EXPECT_EQ(dlg.DoModal(frame), 6);
    EXPECT_NE(icon, nullptr);  // the information icon shows in the icon static
    EXPECT_EQ(checked, BST_UNCHECKED);
    EXPECT_EQ(dlg.GetBackup(), 1);
    // String 1101: "删除选择中的页面。..."
    EXPECT_EQ(text.substr(0, 4), "\xC9\xBE\xB3\xFD");
  }
  {
    PKWStoryPageBackupDlg dlg(0xD000044Cu, 1);
    PkModalDriver driver;
    driver
        .Then([&](HWND active) {
          if (!active || !GetDlgItem(active, PKWStoryPageBackupDlg::kBackupId)) return false;
          CheckDlgButton(active, PKWStoryPageBackupDlg::kBackupId, BST_UNCHECKED);
          return true;
        })
        .Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(frame), 7);
    EXPECT_EQ(dlg.GetBackup(), 1);  // Cancel keeps the old choice
  }
}

}  // namespace
