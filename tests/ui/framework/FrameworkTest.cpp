#include <gtest/gtest.h>

#include <vector>

#include "KxString.h"
#include "KxWControl.h"
#include "KxWIdleHandler.h"
#include "KxWMessageFilter.h"
#include "KxWMessageLoop.h"
#include "KxWWindowImplRootT.h"
#include "KxWWindowProcThunk.h"
#include "KxWindow.h"
#include "win32/user.h"

namespace {

// A framework window whose map records what it sees and handles WM_USER.
struct TestWindow : KxWWindowImplRootT<KxWindow> {
  std::vector<UINT> seen;
  int finals = 0;
  int attaches = 0;
  HWND attachedHandle = nullptr;
  void OnAttach() override {
    ++attaches;
    attachedHandle = GetHandle();
  }
  void OnFinalMessage(HWND) override { ++finals; }
  int ProcessWindowMessage(HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r, DWORD mapId) override {
    if (mapId != 0) return 0;
    seen.push_back(m);
    if (m == WM_USER) {
      *r = 55;
      return 1;
    }
    return 0;
  }
};

HWND CreateBound(TestWindow& w, HWND parent = nullptr, DWORD style = WS_POPUP) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXA wc{sizeof wc};
    wc.lpfnWndProc = KxWWindowProcThunk;
    wc.lpszClassName = "TestFrameworkWnd";
    RegisterClassExA(&wc);
    registered = true;
  }
  return CreateWindowExA(0, "TestFrameworkWnd", "", style, 0, 0, 50, 50, parent, nullptr, nullptr,
                         KxWCreateParam(&w));
}

TEST(WindowBinding, BindsAtNcCreateAndUnbindsAtTheFinalMessage) {
  TestWindow w;
  HWND h = CreateBound(w);
  ASSERT_TRUE(h);
  EXPECT_EQ(w.GetHandle(), h);
  EXPECT_EQ(w.attachedHandle, h);  // the handle is set before OnAttach
  EXPECT_EQ(w.attaches, 1);
  ASSERT_FALSE(w.seen.empty());
  EXPECT_EQ(w.seen.front(), (UINT)WM_NCCREATE);  // the map sees WM_NCCREATE too
  EXPECT_EQ(SendMessageA(h, WM_USER, 0, 0), 55);
  LRESULT r = 7;
  EXPECT_EQ(w.ProcessWindowMessage(h, WM_USER, 0, 0, &r, 1), 0);
  EXPECT_EQ(r, 7);  // another map id leaves the result alone
  DestroyWindow(h);
  EXPECT_EQ(w.finals, 1);
  EXPECT_EQ(w.GetHandle(), nullptr);
  EXPECT_NE(w.seen.back(), (UINT)WM_NCDESTROY);  // the map never sees the final message
}

TEST(WindowBinding, TheObjectCanBeDeletedAtItsFinalMessage) {
  struct SelfDeleting : TestWindow {
    bool* gone;
    void OnFinalMessage(HWND) override {
      *gone = true;
      delete this;
    }
  };
  bool gone = false;
  auto* w = new SelfDeleting;
  w->gone = &gone;
  HWND h = CreateBound(*w);
  DestroyWindow(h);
  EXPECT_TRUE(gone);
  EXPECT_FALSE(IsWindow(h));
}

struct ReflectCase {
  UINT message;
  bool reflected;
};

TEST(Reflection, NotificationsReachTheChildThatSentThem) {
  TestWindow parentObj, childObj, otherObj;
  HWND parent = CreateBound(parentObj);
  HWND child = CreateBound(childObj, parent, WS_CHILD);
  HWND other = CreateBound(otherObj, parent, WS_CHILD);
  SetWindowLongPtrA(child, GWLP_ID, 12);
  LRESULT r = -1;
  // Commands from a control are reflected as 0x2111; menu commands are not.
  EXPECT_EQ(ReflectToChildControl(parent, nullptr, WM_COMMAND, MAKELONG(12, 0), (LPARAM)child, &r), 1);
  EXPECT_EQ(childObj.seen.back(), 0x2111u);
  EXPECT_EQ(ReflectToChildControl(parent, nullptr, WM_COMMAND, 5, 0, &r), 0);
  EXPECT_EQ(r, 0);
  // A menu item's draw request (wParam 0) is not reflected.
  DRAWITEMSTRUCT dis{};
  dis.hwndItem = child;
  EXPECT_EQ(ReflectToChildControl(parent, nullptr, WM_DRAWITEM, 0, (LPARAM)&dis, &r), 0);
  EXPECT_EQ(ReflectToChildControl(parent, nullptr, WM_DRAWITEM, 12, (LPARAM)&dis, &r), 1);
  // Parent notification: creation names the child; a click names it by id.
  EXPECT_EQ(ReflectToChildControl(parent, nullptr, WM_PARENTNOTIFY, WM_CREATE, (LPARAM)child, &r), 1);
  EXPECT_EQ(ReflectToChildControl(parent, nullptr, WM_PARENTNOTIFY, MAKELONG(WM_LBUTTONDOWN, 12), 0, &r), 1);
  EXPECT_EQ(childObj.seen.back(), 0x2210u);
  // With an only child given, another child's notification is not handled.
  r = -1;
  EXPECT_EQ(ReflectToChildControl(parent, child, WM_HSCROLL, 0, (LPARAM)other, &r), 0);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(ReflectToChildControl(parent, nullptr, 0x2400, 0, (LPARAM)other, &r), 1);
  EXPECT_EQ(otherObj.seen.back(), 0x4400u);
  // Unhandled reflected messages get the default answer and count as handled.
  EXPECT_EQ(KxWDefaultReflectionHandler(child, 0x2111, 0, 0, &r), 1);
  EXPECT_EQ(KxWDefaultReflectionHandler(child, WM_USER, 0, 0, &r), 0);
  DestroyWindow(parent);
}

// A map of two entries for WM_USER, each declining one wParam by clearing the
// handled flag; what no entry takes goes to the object's default procedure.
struct DecliningWindow : TestWindow {
  std::vector<int> entries;
  int defaults = 0;
  int ProcessWindowMessage(HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r, DWORD mapId) override {
    if (mapId != 0) return 0;
    if (m == WM_USER && RunMapEntry(r, [&] {
          entries.push_back(1);
          if (w == 1 || w == 2) SetHandled(0);
          return 11;
        }))
      return 1;
    if (m == WM_USER && RunMapEntry(r, [&] {
          entries.push_back(2);
          if (w == 2) SetHandled(0);
          return 22;
        }))
      return 1;
    return 0;
  }
  LRESULT DefWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_USER) {
      ++defaults;
      return 99;
    }
    return TestWindow::DefWindowProc(h, m, w, l);
  }
};

TEST(MessageMaps, AHandlerThatClearsTheFlagDeclinesTheMessage) {
  DecliningWindow w;
  HWND h = CreateBound(w);
  struct Case {
    WPARAM wParam;
    LRESULT answer;
    std::vector<int> entries;
    int defaults;
  } cases[] = {
      {0, 11, {1}, 0},     // the first entry takes it
      {1, 22, {1, 2}, 0},  // the first declines, the second takes it
      {2, 99, {1, 2}, 1},  // both decline: the default procedure answers
  };
  for (const Case& c : cases) {
    w.entries.clear();
    w.defaults = 0;
    EXPECT_EQ(SendMessageA(h, WM_USER, c.wParam, 0), c.answer) << c.wParam;
    EXPECT_EQ(w.entries, c.entries) << c.wParam;
    EXPECT_EQ(w.defaults, c.defaults) << c.wParam;
    EXPECT_EQ(w.IsHandled(), 1);  // set back for the next message
  }
  // A handler that returns nothing stores 0.
  LRESULT r = 5;
  EXPECT_EQ(w.RunMapEntry(&r, [] {}), 1);
  EXPECT_EQ(r, 0);
  DestroyWindow(h);
}

// A list box wrapper whose map takes the reflected owner-draw, key, colour and
// notification messages, and leaves the rest to the default reflection entry.
struct ReflectedList : KxWControl {
  std::vector<UINT> seen;
  HBRUSH brush = (HBRUSH)(intptr_t)0x5150;
  void GetWndClassName(KxString* out) override { *out = "LISTBOX"; }
  int ProcessWindowMessage(HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r, DWORD mapId) override {
    if (mapId != 0) return 0;
    if (m >= 0x2000) seen.push_back(m);
    switch (m) {
      case WM_NOTIFY + 0x2000:
        return RunMapEntry(r, [&] { return (LRESULT)((NMHDR*)l)->code + 1; });
      case WM_MEASUREITEM + 0x2000:
        return RunMapEntry(r, [&] {
          ((MEASUREITEMSTRUCT*)l)->itemHeight = 17;
          return TRUE;
        });
      case WM_DELETEITEM + 0x2000:
        return RunMapEntry(r, [&] { return TRUE; });
      case WM_COMPAREITEM + 0x2000:
        return RunMapEntry(r, [&] { return -1; });
      case WM_VKEYTOITEM + 0x2000:
        return RunMapEntry(r, [&] { return -2; });
      case WM_CTLCOLORLISTBOX + 0x2000:
        return RunMapEntry(r, [&] { return (LRESULT)brush; });
    }
    return KxWDefaultReflectionHandler(h, m, w, l, r);
  }
};

// A parent whose map ends with the reflection of notifications to its children.
struct ReflectingParent : TestWindow {
  int ProcessWindowMessage(HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r, DWORD mapId) override {
    if (mapId != 0) return 0;
    return ReflectToChildControl(h, nullptr, m, w, l, r);
  }
};

TEST(Reflection, OwnerDrawKeyColourAndNotifyMessagesReachTheControlsMap) {
  ReflectingParent parentObj;
  HWND parent = CreateBound(parentObj);
  ReflectedList list;
  ASSERT_EQ(list.Create(parent, WS_CHILD, 0, 31, "", 0, 0, 40, 40), 1);
  HWND child = list.GetHandle();

  NMHDR nm{child, 31, 700};
  EXPECT_EQ(SendMessageA(parent, WM_NOTIFY, 31, (LPARAM)&nm), 701);
  MEASUREITEMSTRUCT mis{ODT_LISTBOX, 31};
  EXPECT_EQ(SendMessageA(parent, WM_MEASUREITEM, 31, (LPARAM)&mis), TRUE);
  EXPECT_EQ(mis.itemHeight, 17u);
  DELETEITEMSTRUCT dis{ODT_LISTBOX, 31, 0, child};
  EXPECT_EQ(SendMessageA(parent, WM_DELETEITEM, 31, (LPARAM)&dis), TRUE);
  COMPAREITEMSTRUCT cis{ODT_LISTBOX, 31, child};
  EXPECT_EQ(SendMessageA(parent, WM_COMPAREITEM, 31, (LPARAM)&cis), -1);
  EXPECT_EQ(SendMessageA(parent, WM_VKEYTOITEM, MAKELONG(VK_DOWN, 0), (LPARAM)child), -2);
  EXPECT_EQ(SendMessageA(parent, WM_CTLCOLORLISTBOX, 0, (LPARAM)child), (LRESULT)list.brush);
  EXPECT_EQ(list.seen, (std::vector<UINT>{0x204E, 0x202C, 0x202D, 0x2039, 0x202E, 0x2134}));

  // A colour message the control does not take gets the platform's answer to
  // the original message through the default reflection entry.
  list.seen.clear();
  EXPECT_EQ(SendMessageA(parent, WM_CTLCOLORSTATIC, 0, (LPARAM)child),
            DefWindowProcA(child, WM_CTLCOLORSTATIC, 0, (LPARAM)child));
  EXPECT_EQ(list.seen, (std::vector<UINT>{0x2138}));
  // Owner-draw records of another control id reach nobody.
  MEASUREITEMSTRUCT other{ODT_LISTBOX, 32};
  list.seen.clear();
  SendMessageA(parent, WM_MEASUREITEM, 32, (LPARAM)&other);
  EXPECT_TRUE(list.seen.empty());
  DestroyWindow(parent);
}

struct Loop : KxWMessageLoop {};

struct CountingFilter : KxWMessageFilter {
  int consume;
  int seen = 0;
  explicit CountingFilter(int c) : consume(c) {}
  int PreTranslateMessage(MSG*) override {
    ++seen;
    return consume;
  }
};

struct CountingIdle : KxWIdleHandler {
  int calls = 0;
  int OnIdle() override { return ++calls; }
};

TEST(MessageLoop, LaterFiltersAreAskedFirstAndIdleRunsOncePerBurst) {
  Loop loop;
  CountingFilter passes(0), consumes(1), late(0);
  loop.AddMessageFilter(&passes);
  loop.AddMessageFilter(&consumes);
  loop.AddMessageFilter(&late);
  MSG m{};
  EXPECT_EQ(loop.PreTranslateMessage(&m), 1);
  EXPECT_EQ(late.seen, 1);
  EXPECT_EQ(consumes.seen, 1);
  EXPECT_EQ(passes.seen, 0);  // the consuming filter ended the search
  loop.RemoveMessageFilter(&consumes);
  EXPECT_EQ(loop.PreTranslateMessage(&m), 0);
  EXPECT_EQ(passes.seen, 1);

  CountingIdle idle;
  loop.AddIdleHandler(&idle);
  // Mouse moves alone do not re-arm idle processing; a key message does.
  TestWindow w;
  HWND h = CreateBound(w);
  PostMessageA(h, WM_MOUSEMOVE, 0, 0);
  PostMessageA(h, WM_MOUSEMOVE, 0, 0);
  SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
    static int n = 0;
    if (++n == 1) PostMessageA(nullptr, WM_USER + 1, 0, 0);
    else {
      KillTimer(nullptr, id);
      PostQuitMessage(9);
    }
  });
  EXPECT_EQ(loop.Run(), 9);
  // At the start and after bursts that hold a message other than a mouse move
  // (the timer messages, the posted user message); never once per mouse move.
  EXPECT_GE(idle.calls, 2);
  EXPECT_LE(idle.calls, 4);
  DestroyWindow(h);
}

TEST(KxWindowMoves, MoveLockRemembersAndUnlockApplies) {
  TestWindow w;
  HWND h = CreateBound(w);
  KxWindow k(h);
  k.MoveWindow(0, 0, 100, 100, 0);
  k.LockMoveWindow();
  EXPECT_EQ(k.MoveWindow(30, 40, 500, 500, 1), 0);  // keep the size: only x, y remembered
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(k.UnlockMoveWindow(), 1);
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.right - r.left, 100);
  EXPECT_EQ(k.UnlockMoveWindow(), 0);
  k.LockMoveWindow();
  k.MoveWindow(0, 0, 80, 60, 2);  // keep the position
  k.UnlockMoveWindow();
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.right - r.left, 80);
  k.Detach();
  DestroyWindow(h);
}

TEST(KxWindowMoves, SmoothMoveIgnoresSmallChangesAndEndsExactly) {
  TestWindow w;
  HWND h = CreateBound(w);
  KxWindow k(h);
  k.MoveWindow(0, 0, 100, 100, 0);
  EXPECT_EQ(k.SmoothMoveWindow(5, 5, 105, 105, 0), 0);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(k.SmoothMoveWindow(95, 0, 100, 100, 0), 1);
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 95);
  k.Detach();
  DestroyWindow(h);
}

}  // namespace

#include <new>
#include <string>

#include "KxAlert.h"
#include "KxException.h"

namespace {

std::vector<std::string> g_alerts;
int RecordAlert(HWND, LPCSTR text, LPCSTR, UINT) {
  g_alerts.emplace_back(text ? text : "");
  return IDOK;
}

// Throws from its message map: a library error on WM_USER + 1, running out of
// memory on WM_USER + 2, a user abort on WM_USER + 3.
struct ThrowingWindow : TestWindow {
  int ProcessWindowMessage(HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r, DWORD mapId) override {
    if (m == WM_USER + 1) throw KxException(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
    if (m == WM_USER + 2) throw std::bad_alloc();
    if (m == WM_USER + 3) throw KxException(KXERR_USER_ABORT, KXALERT_FROM_CODE);
    return TestWindow::ProcessWindowMessage(h, m, w, l, r, mapId);
  }
};

TEST(WindowBinding, ExceptionsInAWindowProcedureAreShownAndTheLoopGoesOn) {
  KxAlertSink old = KxAlert::SetAlertSink(RecordAlert);
  g_alerts.clear();
  ThrowingWindow w;
  HWND h = CreateBound(w);
  ASSERT_TRUE(h);
  EXPECT_EQ(SendMessageA(h, WM_USER + 1, 0, 0), 0);
  ASSERT_EQ(g_alerts.size(), 1u);
  EXPECT_EQ(g_alerts[0], "Wrong file format!");
  EXPECT_EQ(SendMessageA(h, WM_USER + 3, 0, 0), 0);
  EXPECT_EQ(g_alerts.size(), 1u);  // a user abort shows nothing

  // Posted through the loop: the exception stops at the procedure, the next
  // message is still delivered.
  PostMessageA(h, WM_USER + 2, 0, 0);
  PostMessageA(h, WM_USER, 0, 0);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ(g_alerts.size(), 2u);
  EXPECT_EQ(w.seen.back(), (UINT)WM_USER);
  EXPECT_EQ(SendMessageA(h, WM_USER, 0, 0), 55);
  DestroyWindow(h);
  KxAlert::SetAlertSink(old);
}

}  // namespace
