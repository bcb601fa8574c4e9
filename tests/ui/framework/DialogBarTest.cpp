/*
 * Runs KxWDialogBar, a bar that hosts a dialog and either docks in a parent or floats, against a
 * small frame window with synthetic mouse input. KxWDialogBarBase creates the bar and lists it;
 * the hosted dialog joins the message loop as a filter. Before it settles a docked position the
 * bar asks the frame for the dock area, which the frame answers by changing the rectangle in the
 * notification, and then it reports the move or the dock change. The tests read the result from
 * window rectangles, painted pixels, the recorded codes and the placement record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "KxWDialogBar.h"
#include "KxWDialogBarBase.h"
#include "KxWMessageLoop.h"
#include "KxWModelessDialogImplT.h"
#include "PkGdiCanvas.h"
#include "win32/gdi_user.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace {

// Empties the queue without waiting. Synthetic input only becomes window messages when it is
// fetched, so a check made before pumping would see the old state.
void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

void MoveTo(POINT p) {
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, (DWORD)p.x, (DWORD)p.y, 0, 0);
  Pump();
}
void Press(DWORD flag) {
  mouse_event(flag, 0, 0, 0, 0);
  Pump();
}

struct Loop : KxWMessageLoop {};

// The dock parent: keeps a strip at its bottom for a status bar, records the
// notifications and can refuse moves.
struct Frame {
  // Codes in order of arrival: 3 asks for the dock area, 2 announces a move and 1 reports a dock
  // change.
  std::vector<UINT> codes;
  int statusHeight = 20;
  // Any nonzero answer to the moving notification makes the bar stay where it is.
  LRESULT moveAnswer = 0;
  HWND hwnd = nullptr;
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Null until the constructor has stored the pointer, so messages sent during window creation
    // fall through to the default procedure.
    auto* self = (Frame*)GetWindowLongPtrA(h, GWLP_USERDATA);
    if (m == WM_NOTIFY && self) {
      auto* n = (KxWDialogBarNotify*)l;
      self->codes.push_back(n->hdr.code);
      // The answer travels back in the sender's own structure: with a height of 20 the area loses
      // its lowest 20 pixels.
      if (n->hdr.code == KxWDialogBar::kNotifyDockArea) n->rect.bottom -= self->statusHeight;
      if (n->hdr.code == KxWDialogBar::kNotifyMoving) return self->moveAnswer;
      return 0;
    }
    return DefWindowProcA(h, m, w, l);
  }
  Frame() {
    // A window class belongs to the process, and a second registration under the same name would
    // fail, so one registration serves the frames of all tests.
    static bool registered = false;
    if (!registered) {
      WNDCLASSEXA wc{sizeof wc};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = "DialogBarTestFrame";
      RegisterClassExA(&wc);
      registered = true;
    }
    // A popup without border or caption has a client area as large as the window, 400 by 300, so
    // client (4, 4) is screen (104, 104).
    hwnd = CreateWindowExA(0, "DialogBarTestFrame", "", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, 0, 0, 0, 0);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, (LONG_PTR)this);
  }
  ~Frame() { DestroyWindow(hwnd); }
  // A point of the frame's client area on the screen.
  POINT Screen(int x, int y) const {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
  }
};

struct Buttons : KxWModelessDialogImplT<KxWindow> {
  PkDialogTemplate tpl;
  Buttons() {
    tpl.style = WS_CHILD;
    tpl.cx = 80;
    tpl.cy = 12;
    PkDialogItemTemplate it;
    // One item is filled in and pushed twice; the second button changes only x, id and text and
    // keeps the size, style and class of the first.
    it.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    it.cx = 20;
    it.cy = 10;
    it.id = 300;
    it.className = "BUTTON";
    it.text = "A";
    tpl.items.push_back(it);
    it.x = 30;
    it.id = 301;
    it.text = "B";
    tpl.items.push_back(it);
  }
  // The template is a member, so the pointer stays valid as long as the dialog object does.
  const PkDialogTemplate* GetTemplate() override { return &tpl; }
};

struct DialogBarFixture : ::testing::Test {
  Loop loop;
  Frame frame;
  Buttons buttons;
  KxWDialogBar bar;
  KxWDialogBarBase owner;

  // Style 0 gives a movable bar; side 0 is the top edge and side 1 the bottom. A failed ASSERT
  // leaves only this helper, not the test that called it.
  void Make(int style, int side = 0) {
    ASSERT_EQ(owner.AddDialogBar(&bar, &buttons, &loop, frame.hwnd, 59392, side, style, "Tools"), 1);
  }
  void Place(int docked, RECT r = {}) {
    // The order is the rectangle, visible, docked, side. The side is read back from the bar, so
    // placing it never moves it to the other edge.
    KxWDialogBarPlacement p{r.left, r.top, r.right, r.bottom, 1, docked, bar.m_nSide};
    bar.SetPlacement(&p);
  }
  RECT InFrame() const {
    RECT r;
    GetWindowRect(bar.GetHandle(), &r);
    MapWindowPoints(nullptr, frame.hwnd, (POINT*)&r, 2);
    return r;
  }
  RECT OnScreen() const {
    RECT r;
    GetWindowRect(bar.GetHandle(), &r);
    return r;
  }
  SIZE DialogSize() const {
    RECT r;
    GetWindowRect(buttons.GetHandle(), &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }
  POINT DialogPos() const {
    RECT r;
    GetWindowRect(buttons.GetHandle(), &r);
    POINT p{r.left, r.top};
    ScreenToClient(bar.GetHandle(), &p);
    return p;
  }
  // A test that fails in the middle of a drag would otherwise leave the capture and a pressed
  // button to the next one. The bar's window goes here, while the dialog and the frame still
  // exist.
  void TearDown() override {
    if (GetCapture()) ReleaseCapture();
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    Pump();
    if (bar.GetHandle()) DestroyWindow(bar.GetHandle());
  }
};

TEST_F(DialogBarFixture, CreatedFloatingThenDockedByThePlacement) {
  Make(0);
  EXPECT_EQ(owner.m_dialogBars.GetCount(), 1);
  SIZE d = DialogSize();
  ASSERT_GT(d.cx, 0);
  // A new bar floats: caption above the dialog, framed.
  EXPECT_TRUE(bar.IsFloating());
  EXPECT_TRUE(GetWindowLongA(bar.GetHandle(), GWL_STYLE) & WS_POPUP);
  RECT r = OnScreen();
  // Floating, the bar is the dialog plus a frame on both sides and a caption of 14 pixels; docked,
  // it has no frame or caption but a gripper of 8 pixels on the left.
  EXPECT_EQ(r.right - r.left, d.cx + 2 * GetSystemMetrics(SM_CXDLGFRAME));
  EXPECT_EQ(r.bottom - r.top, d.cy + 2 * GetSystemMetrics(SM_CYDLGFRAME) + 14);
  EXPECT_EQ(DialogPos().y, 14);
  EXPECT_EQ(frame.codes.back(), (UINT)KxWDialogBar::kNotifyDockChanged);

  // Forgets the notifications of the creation, so that the vector below holds just those of the
  // docking.
  frame.codes.clear();
  Place(1);  // as the main frame does at creation: docked, top, empty rectangle
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_EQ(GetParent(bar.GetHandle()), frame.hwnd);
  EXPECT_EQ(GetDlgCtrlID(bar.GetHandle()), 59392);
  EXPECT_TRUE(IsWindowVisible(bar.GetHandle()));
  r = InFrame();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right - r.left, d.cx + 8);
  EXPECT_EQ(r.bottom - r.top, d.cy);
  EXPECT_EQ(DialogPos().x, 8);
  // The dock area was asked, then the change reported.
  EXPECT_EQ(frame.codes, (std::vector<UINT>{3, 1}));

  KxWDialogBarPlacement p{};
  bar.GetPlacement(&p);
  EXPECT_EQ(p.left, 0);
  EXPECT_EQ(p.right, d.cx + 8);
  EXPECT_EQ(p.visible, 1);
  EXPECT_EQ(p.docked, 1);
  EXPECT_EQ(p.side, 0);
}

TEST_F(DialogBarFixture, BottomBarsSitOnTheDockAreaAndFollowItsChanges) {
  Make(0, 1);
  Place(1);
  RECT client;
  GetClientRect(frame.hwnd, &client);
  EXPECT_EQ(InFrame().bottom, client.bottom - 20);  // above the status bar strip
  frame.statusHeight = 50;
  // Changing statusHeight tells the bar nothing; Relayout makes it ask for the area again. In a
  // client area 300 high its bottom goes from 280 to 250.
  bar.Relayout();
  EXPECT_EQ(InFrame().bottom, client.bottom - 50);
  EXPECT_EQ(InFrame().left, 0);
}

TEST_F(DialogBarFixture, DockedBarSlidesWithinTheAreaAndFloatsWhenDraggedAway) {
  Make(0);
  Place(1);
  RECT start = InFrame();
  int width = start.right - start.left, height = start.bottom - start.top;
  // Four pixels in lies on the 8 pixel gripper, where a press starts the drag and takes the
  // capture.
  POINT grip = frame.Screen(4, 4);
  MoveTo(grip);
  Press(MOUSEEVENTF_LEFTDOWN);
  ASSERT_EQ(GetCapture(), bar.GetHandle());

  frame.codes.clear();
  // While docked, the bar keeps its offset from the grip point: the pointer goes 30 to the right
  // and so does the left edge, from 0 to 30.
  MoveTo(POINT{grip.x + 30, grip.y});
  EXPECT_EQ(InFrame().left, 30);
  EXPECT_EQ(InFrame().top, 0);
  // Each step asks for the area first and for permission to move second.
  EXPECT_EQ(frame.codes, (std::vector<UINT>{3, 2}));

  // A refused move stays put.
  frame.moveAnswer = 1;
  MoveTo(POINT{grip.x + 50, grip.y});
  EXPECT_EQ(InFrame().left, 30);
  frame.moveAnswer = 0;

  // Past either end it stops at the end.
  MoveTo(POINT{grip.x + 420, grip.y});
  RECT client;
  GetClientRect(frame.hwnd, &client);
  EXPECT_EQ(InFrame().right, client.right);
  MoveTo(POINT{grip.x - 30, grip.y});
  EXPECT_EQ(InFrame().left, 0);

  // Down by more than its height: it floats with its corner at the cursor.
  POINT away{grip.x + 10, grip.y + 2 * height + 5};
  // On leaving the dock the grip offset is dropped and the corner jumps to the pointer, unlike the
  // sliding above.
  MoveTo(away);
  EXPECT_TRUE(bar.IsFloating());
  RECT r = OnScreen();
  EXPECT_EQ(r.left, away.x);
  EXPECT_EQ(r.top, away.y);
  EXPECT_GT(r.right - r.left, 0);
  Press(MOUSEEVENTF_LEFTUP);
  EXPECT_EQ(GetCapture(), nullptr);
  (void)width;
}

TEST_F(DialogBarFixture, FloatingBarDocksWhenItsTopComesNearTheEdge) {
  Make(0);
  POINT corner = frame.Screen(60, 150);
  // The rectangle is one pixel wide and high only so as not to be empty; it brings the corner, and
  // the bar keeps its own size.
  Place(0, RECT{corner.x, corner.y, corner.x + 1, corner.y + 1});
  ASSERT_TRUE(bar.IsFloating());
  RECT r = OnScreen();
  EXPECT_EQ(r.left, corner.x);
  EXPECT_EQ(r.top, corner.y);
  int height = r.bottom - r.top;

  POINT grab{r.left + 5, r.top + GetSystemMetrics(SM_CYDLGFRAME) + 5};  // in the caption
  MoveTo(grab);
  Press(MOUSEEVENTF_LEFTDOWN);
  ASSERT_EQ(GetCapture(), bar.GetHandle());
  // Moved up so that its top lies a little above the area's top edge ...
  POINT edge = frame.Screen(0, 0);
  // Brings the top 2 pixels above the frame's client area: with the frame at 100 and the bar at
  // 250, dy is 98 - 250 = -152.
  int dy = (edge.y - 2) - r.top;
  MoveTo(POINT{grab.x + 7, grab.y + dy});
  EXPECT_TRUE(bar.IsFloating());
  EXPECT_EQ(OnScreen().top, edge.y - 2);
  // Guards the setup: the overlap of 2 must be less than half the bar's height, or the next step
  // would prove nothing.
  ASSERT_LT(2, height / 2);
  // ... the next movement docks it at the cursor's x.
  POINT at{grab.x + 9, grab.y + dy};
  // Docking is judged from where the bar already lies when a movement arrives, so the step that
  // brought it here left it floating. The left edge takes the pointer's x: grabbed at 165 and
  // moved by 9 it is 174, or 74 in the frame.
  MoveTo(at);
  EXPECT_FALSE(bar.IsFloating());
  POINT client = at;
  ScreenToClient(frame.hwnd, &client);
  EXPECT_EQ(InFrame().left, client.x);
  EXPECT_EQ(InFrame().top, 0);
}

TEST_F(DialogBarFixture, CloseBoxHidesOnlyWhenReleasedInside) {
  Make(0);
  POINT corner = frame.Screen(60, 150);
  Place(0, RECT{corner.x, corner.y, corner.x + 1, corner.y + 1});
  RECT client;
  GetClientRect(bar.GetHandle(), &client);
  // Seven pixels from the right and from the top is the middle of the close box in the 14 pixel
  // caption.
  POINT box{client.right - 7, 7};
  ClientToScreen(bar.GetHandle(), &box);

  // The press is followed by polling; the release comes from elsewhere while
  // the bar polls, as from the user's hand.
  auto pressAndRelease = [&](POINT press, POINT release) {
    MoveTo(press);
    std::thread hand([release] {
      // Gives the main thread time to dispatch the press and enter the polling. The release must
      // come later than that, or the poll would have nothing to end it.
      Sleep(30);
      mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP, (DWORD)release.x, (DWORD)release.y,
                  0, 0);
    });
    Press(MOUSEEVENTF_LEFTDOWN);
    // The thread has to be joined before the lambda returns, as destroying a joinable std::thread
    // terminates the program.
    hand.join();
    Pump();
  };
  // Released outside: the bar stays.
  POINT boxLeft{box.x - 5, box.y - 4}, boxRight{box.x + 5, box.y + 4};  // far apart: no double click
  pressAndRelease(boxLeft, POINT{box.x - 40, box.y});
  EXPECT_TRUE(IsWindowVisible(bar.GetHandle()));
  EXPECT_EQ(bar.m_bClosePressed, 0);
  EXPECT_EQ(bar.m_bCloseHover, 0);

  // Released inside: hidden, and the placement says so.
  pressAndRelease(boxRight, boxRight);
  EXPECT_FALSE(IsWindowVisible(bar.GetHandle()));
  KxWDialogBarPlacement p{};
  bar.GetPlacement(&p);
  EXPECT_EQ(p.visible, 0);
  EXPECT_EQ(p.docked, 0);
  // A hidden bar still reports the corner it floated at, so it can be shown there again.
  EXPECT_EQ(p.left, corner.x);
}

TEST_F(DialogBarFixture, DoubleClickOnTheCaptionDocks) {
  Make(0);
  // The position is in client coordinates: y 30 lies below the 14 pixel caption and is ignored, y
  // 5 lies in it and docks the bar.
  SendMessageA(bar.GetHandle(), WM_LBUTTONDBLCLK, 0, MAKELONG(5, 30));  // below the caption
  EXPECT_TRUE(bar.IsFloating());
  SendMessageA(bar.GetHandle(), WM_LBUTTONDBLCLK, 0, MAKELONG(5, 5));
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_EQ(InFrame().left, 0);
}

TEST_F(DialogBarFixture, FixedBarNeverFloatsOrMoves) {
  Make(KxWDialogBar::kStyleFixed);
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_TRUE(GetWindowLongA(bar.GetHandle(), GWL_STYLE) & WS_CHILD);
  SIZE d = DialogSize();
  EXPECT_EQ(InFrame().right - InFrame().left, d.cx);  // no gripper
  EXPECT_EQ(DialogPos().x, 0);
  // A fixed bar ignores the docked flag of a record, so it stays a child window even when the
  // record says floating.
  Place(0);  // the saved placement says floating
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_TRUE(GetWindowLongA(bar.GetHandle(), GWL_STYLE) & WS_CHILD);

  POINT left = frame.Screen(3, 3);
  ShowWindow(buttons.GetHandle(), SW_HIDE);  // so the press reaches the bar itself
  MoveTo(left);
  Press(MOUSEEVENTF_LEFTDOWN);
  // Without the capture no drag has begun, so the movement that follows cannot shift the bar.
  EXPECT_EQ(GetCapture(), nullptr);
  MoveTo(POINT{left.x + 30, left.y + 100});
  Press(MOUSEEVENTF_LEFTUP);
  EXPECT_EQ(InFrame().left, 0);
  EXPECT_FALSE(bar.IsFloating());
}

TEST_F(DialogBarFixture, EmptyPlacementRectangleKeepsThePosition) {
  Make(0);
  Place(1, RECT{25, 0, 125, 20});
  EXPECT_EQ(InFrame().left, 25);
  Place(1);  // empty rectangle: docked where it is
  EXPECT_EQ(InFrame().left, 25);
  // Visible is 0 and docked is 1 here: hiding through a record with an empty rectangle leaves the
  // position alone as well.
  KxWDialogBarPlacement hidden{0, 0, 0, 0, 0, 1, 0};
  bar.SetPlacement(&hidden);
  EXPECT_FALSE(IsWindowVisible(bar.GetHandle()));
  EXPECT_EQ(InFrame().left, 25);
}

TEST_F(DialogBarFixture, DrawsCaptionCloseBoxAndGripper) {
  Make(0);
  RECT client;
  GetClientRect(bar.GetHandle(), &client);
  COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
  COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  auto render = [&] {
    GetClientRect(bar.GetHandle(), &client);
    // The canvas starts in a colour that no check expects, so a pixel the bar failed to paint
    // cannot pass for a painted one.
    auto canvas = std::make_unique<GdiCanvas>(client.right, client.bottom, RGB(1, 2, 3));
    EXPECT_EQ(SendMessageA(bar.GetHandle(), WM_ERASEBKGND, (WPARAM)canvas->dc, 0), 0);
    return canvas;
  };
  {
    auto c = render();
    EXPECT_EQ(c->at(60, 1), shadow);                 // caption strip
    EXPECT_EQ(c->at(3, 20), face);                   // below it
    EXPECT_EQ(c->at(client.right - 13, 1), shadow);  // close box, not lit
    EXPECT_EQ(c->count(RGB(0x20, 0x20, 0x20)) > 0, true);  // the cross
  }
  SendMessageA(bar.GetHandle(), WM_MOUSEMOVE, 0, MAKELONG(client.right - 7, 7));
  EXPECT_EQ(bar.m_bCloseHover, 1);
  {
    auto c = render();
    EXPECT_EQ(c->at(client.right - 14, 0), highlight);  // frame of the lit box
    // The lit box is mixed per channel from 70 parts highlight and 185 parts shadow, divided by
    // 256 and rounded down: 255 over 128 gives 41530 / 256 = 162.
    COLORREF mixed =
        RGB((GetRValue(highlight) * 70 + GetRValue(shadow) * 185) / 256,
            (GetGValue(highlight) * 70 + GetGValue(shadow) * 185) / 256,
            (GetBValue(highlight) * 70 + GetBValue(shadow) * 185) / 256);
    EXPECT_EQ(c->at(client.right - 12, 1), mixed);
    EXPECT_GT(c->count(RGB(0xE6, 0xE6, 0xE6)), 0);
  }
  SendMessageA(bar.GetHandle(), WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(bar.m_bCloseHover, 0);

  Place(1);
  {
    auto c = render();
    // The gripper line is three pixels wide, from x 3 to 5, and stops 3 pixels short of the top
    // and bottom; x 7 is plain background again.
    EXPECT_EQ(c->at(3, 3), light);                    // raised line: light top-left
    EXPECT_EQ(c->at(3, client.bottom - 4), light);
    EXPECT_EQ(c->at(5, 6), shadow);                   // dark right edge
    EXPECT_EQ(c->at(4, client.bottom - 3), shadow);   // dark bottom edge
    EXPECT_EQ(c->at(7, 6), face);
  }
}

TEST_F(DialogBarFixture, PlacementRecordBringsTheBarBack) {
  // Floating, docked along the bottom, and floating but hidden; a visible bar is placed first and
  // then hidden for the last case.
  struct Case {
    int docked, side, visible;
  } cases[] = {{0, 0, 1}, {1, 1, 1}, {0, 0, 0}};
  for (const Case& c : cases) {
    Make(0, c.side);
    POINT corner = frame.Screen(70, 120);
    if (c.docked) Place(1, RECT{33, 0, 34, 1});
    else Place(0, RECT{corner.x, corner.y, corner.x + 1, corner.y + 1});
    if (!c.visible) ShowWindow(bar.GetHandle(), SW_HIDE);
    KxWDialogBarPlacement saved{};
    bar.GetPlacement(&saved);
    // Seven fields of four bytes. The buffer and the record must keep the same size, since one
    // copy uses the size of the buffer and the other that of the record.
    unsigned char blob[28];  // as the preferences keep it
    std::memcpy(blob, &saved, sizeof blob);
    RECT before = OnScreen();
    DestroyWindow(bar.GetHandle());
    EXPECT_EQ(loop.m_filters.GetCount(), 0);  // the hosted dialog left the loop with the bar

    // Starts again from the opposite state, docked at the top and visible, so that side, position
    // and visibility can only come from the record.
    Make(0, 0);
    Place(1);  // as at creation: docked along the top
    KxWDialogBarPlacement restored;
    std::memcpy(&restored, blob, sizeof restored);
    bar.SetPlacement(&restored);
    RECT after = OnScreen();
    EXPECT_TRUE(EqualRect(&before, &after)) << c.docked << c.side;
    EXPECT_EQ(bar.IsFloating(), !c.docked);
    EXPECT_EQ(bar.m_nSide, c.side);
    EXPECT_EQ(IsWindowVisible(bar.GetHandle()) != 0, c.visible != 0);
    DestroyWindow(bar.GetHandle());
    // Empties the owner's list by hand, so that the next case does not start with this one's
    // entries.
    owner.m_dialogBars.SetSize(0);
  }
}

TEST_F(DialogBarFixture, HostedDialogNavigatesByKeyboardThroughTheLoop) {
  Make(0);
  Place(1);
  ASSERT_EQ(loop.m_filters.GetCount(), 1);
  HWND a = GetDlgItem(buttons.GetHandle(), 300), b = GetDlgItem(buttons.GetHandle(), 301);
  SetFocus(a);
  // Handed straight to the loop's filters instead of the queue. The answer 1 means the message was
  // used up, so a real loop would not dispatch it again.
  MSG tab{a, WM_KEYDOWN, VK_TAB, 0};
  EXPECT_EQ(loop.PreTranslateMessage(&tab), 1);
  EXPECT_EQ(GetFocus(), b);
  // Enter reaches the dialog and still goes on: the bar never closes by keys.
  MSG enter{b, WM_KEYDOWN, VK_RETURN, 0};
  EXPECT_EQ(loop.PreTranslateMessage(&enter), 0);
  EXPECT_TRUE(IsWindow(buttons.GetHandle()));
}

TEST(DialogBarList, FailedCreationLeavesTheList) {
  Loop loop;
  Buttons buttons;
  KxWDialogBar bar;
  KxWDialogBarBase owner;
  // A handle whose window is already destroyed makes the creation fail; the bar must then not stay
  // in the list.
  HWND gone = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, 0);
  DestroyWindow(gone);
  EXPECT_EQ(owner.AddDialogBar(&bar, &buttons, &loop, gone, 1, 0, 0, nullptr), 0);
  EXPECT_EQ(owner.m_dialogBars.GetCount(), 0);
}

}  // namespace
