// Story window: mouse, wheel, keys, the context menu and the page drag.
//
// The press, drag-scroll and drag loops run inside the handler of the button
// press. They keep taking the window system's events (paints, timers and the
// input that updates the button state and the cursor), so the program stays
// responsive and the loops end when the button goes up, when the window loses
// the mouse capture (another window or the system took it) or on Escape.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "KxWExceptionBoundary.h"
#include "PKCommandTable.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PKStoryWindow.h"
#include "PKStoryWindowHost.h"
#include "kxwWindowState.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr int kCursorHand = 143;
constexpr int kCursorDrop = 268;

int PrimaryButton() { return ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON; }

int IsKeyHeld(int key) { return (::GetAsyncKeyState(key) & 0x8000) != 0; }

HCURSOR ProgramCursor(int id, LPCSTR fallback) {
  HCURSOR c = ::LoadCursorA(kxwGetInstanceHandle(), MAKEINTRESOURCEA(id));
  return c ? c : ::LoadCursorA(nullptr, fallback);
}

// What one turn of a mouse loop found.
enum class LoopState { kHeld, kReleased, kCancelled };

// Takes the waiting events: mouse input is consumed here (the loop reads the
// button and the cursor from the state it leaves) up to the button's release,
// which ends the loop and leaves what came after it (the second press of a
// double-click read late) to the window; the release's place (client points)
// goes to *releasedAt when one is asked for. Escape cancels, the rest is
// dispatched. Sleeps a little when nothing was waiting, so a held button does
// not spin the processor.
LoopState PumpLoopEvents(HWND window, POINT* releasedAt = nullptr) {
  // A loop whose capture was taken is over, whatever input waits for it.
  if (::GetCapture() != window) return LoopState::kCancelled;
  MSG msg;
  int any = 0;
  const UINT release = PrimaryButton() == VK_RBUTTON ? WM_RBUTTONUP : WM_LBUTTONUP;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    any = 1;
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(int(msg.wParam));
      return LoopState::kCancelled;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) return LoopState::kCancelled;
    if (msg.message == WM_CANCELMODE) return LoopState::kCancelled;
    if (msg.message == release) {
      if (releasedAt) *releasedAt = POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
      return LoopState::kReleased;
    }
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) continue;
    if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR) continue;
    ::DispatchMessageA(&msg);
  }
  if (::GetCapture() != window) return LoopState::kCancelled;
  if (!IsKeyHeld(PrimaryButton())) return LoopState::kReleased;
  if (!any) ::Sleep(5);
  return LoopState::kHeld;
}

// The capture of a mouse loop, released on every way out.
class LoopCapture {
 public:
  explicit LoopCapture(HWND window) : m_window(window) { ::SetCapture(window); }
  ~LoopCapture() {
    if (::GetCapture() == m_window) ::ReleaseCapture();
  }

 private:
  HWND m_window;
};

}  // namespace

void PKStoryWindow::UpdateCursor() {
  if (!m_hWnd) return;
  POINT p;
  GetCursorPos(&p, 1);
  RECT list;
  GetListRect(&list);
  const int hand = ::PtInRect(&list, p) && (m_mode == 0 || IsKeyHeld(VK_SPACE));
  ::SetCursor(hand ? ProgramCursor(kCursorHand, IDC_HAND) : ::LoadCursorA(nullptr, IDC_ARROW));
}

void PKStoryWindow::OnLButtonDown(int x, int y, int dbl) {
  PKStoryDocument* story = GetStory();
  if (!story || !m_hWnd) return;
  try {
    if (m_mode == 0 || IsKeyHeld(VK_SPACE)) {
      // Drag-scroll: the list follows the cursor.
      // Movement counts from the press, so a move that arrived before the
      // loop started still scrolls.
      LoopCapture capture(m_hWnd);
      POINT last{x, y};
      while (PumpLoopEvents(m_hWnd) == LoopState::kHeld) {
        POINT now;
        GetCursorPos(&now, 1);
        if (now.x == last.x && now.y == last.y) continue;
        if (ScrollList(last.x - now.x, last.y - now.y, 1)) UpdateWindow();
        last = now;
      }
      return;
    }
    const int page = HitPage(x, y, 1);
    if (page == kNone) return;
    if (dbl) {
      if (IsAppEnabled()) RunCommand(kNumStoryPageOpen);
      return;
    }
    const int wasSelected = IsPageSelected(page);
    if (!wasSelected) {
      story->ClickPage(page);
      UpdateStatusText();
      RenderList();
      InvalidateAll();
      UpdateWindow();
    }
    if (!IsAppEnabled()) return;
    int drag = 0;
    POINT now{x, y};
    {
      LoopCapture capture(m_hWnd);
      LoopState state;
      const auto outsideTheBox = [&](const POINT& p) {
        return p.x < x - 5 || p.x >= x + 5 || p.y < y - 5 || p.y >= y + 5;
      };
      POINT releasedAt{x, y};
      while ((state = PumpLoopEvents(m_hWnd, &releasedAt)) == LoopState::kHeld) {
        GetCursorPos(&now, 1);
        if (outsideTheBox(now)) {
          drag = 1;
          break;
        }
      }
      // A quick hand's moves and release may come in together: released away
      // from the press, the pointer left the box first, and the drag drops
      // where the button went up.
      if (!drag && state == LoopState::kReleased && outsideTheBox(releasedAt)) drag = 1;
      if (!drag && state == LoopState::kReleased && wasSelected) {
        // A press on a selected page keeps a multiple selection for dragging;
        // released without a drag it is an ordinary click.
        story->ClickPage(page);
        UpdateStatusText();
        RenderList();
        InvalidateAll();
      }
    }
    // The page pressed is the one dragged, however far the pointer is by now.
    if (drag) DragPages(x, y, nullptr);
  } catch (...) {
    KxWAlertCurrentException(kxwGetMainWnd());
  }
}

namespace {

// The insertion marker of a page drag, drawn with the XOR pen straight onto
// the window, so that drawing it again takes it away. Each change takes the
// window's device and gives it back at once: what a window's device drew
// shows when it is given back.
class PageDropMarker {
public:
  PageDropMarker(HWND window, const RECT& list) : m_window(window), m_list(list) {}

  // Shows the marker between the points (client coordinates).
  void Show(const POINT& top, const POINT& bottom) {
    if (m_shown && top.x == m_top.x && top.y == m_top.y && bottom.y == m_bottom.y) return;
    Erase();
    m_top = top;
    m_bottom = bottom;
    Toggle();
    m_shown = 1;
  }
  void Erase() {
    if (m_shown) Toggle();
    m_shown = 0;
  }
  // A repaint of the window took the marker away.
  void Forget() { m_shown = 0; }

private:
  void Toggle() {
    HDC dc = ::GetDC(m_window);
    if (!dc) return;
    ::SetROP2(dc, R2_XORPEN);
    ::IntersectClipRect(dc, m_list.left, m_list.top, m_list.right, m_list.bottom);
    HPEN pen = ::CreatePen(PS_SOLID, 2, ::GetSysColor(COLOR_HIGHLIGHT));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    ::MoveToEx(dc, m_top.x, m_top.y, nullptr);
    ::LineTo(dc, m_bottom.x, m_bottom.y);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
    ::ReleaseDC(m_window, dc);
  }

  HWND m_window;
  RECT m_list;
  int m_shown = 0;
  POINT m_top{0, 0}, m_bottom{0, 0};
};

}  // namespace

PKStoryWindow* PKStoryWindow::OtherStoryListAt(const POINT& now, const RECT& list) {
  if (::PtInRect(&list, now)) return nullptr;
  for (PKDocWindow* d = GetFirstDocWindow(kStoryWindow); d; d = GetNextDocWindow(d, kStoryWindow)) {
    auto* w = dynamic_cast<PKStoryWindow*>(d);
    if (!w || w == this || !w->GetHandle()) continue;
    POINT there = now;
    ClientToScreen(&there);
    w->ScreenToClient(&there);
    RECT otherList;
    w->GetListRect(&otherList);
    if (::PtInRect(&otherList, there)) return w;
  }
  return nullptr;
}

int PKStoryWindow::DropDraggedPages(int target, int ownSource, PKStoryWindow* source, int overPalette) {
  PKStoryDocument* story = GetStory();
  PKStoryWindowHost* host = pkGetStoryWindowHost();
  int result = 0;
  if (overPalette) {
    host->RegisterPagesAsMaterial(story);
  } else if (!source) {
    if (target != kNone && target != ownSource && story->MovePages(target, ownSource)) result = 1;
  } else if (target != kNone) {
    if (host->InsertPagesFrom(story, target, source->GetStory())) result = 1;
  }
  if (result) Redraw();
  return result;
}

int PKStoryWindow::DragPages(int x, int y, PKStoryWindow* source) {
  PKStoryDocument* story = GetStory();
  if (!story || !m_hWnd) return 0;
  PKStoryWindowHost* host = pkGetStoryWindowHost();
  int ownSource;
  if (!source) {
    ownSource = HitPage(x, y, 1);
    if (ownSource == kNone) return 0;
    m_dragging = 1;
    m_dragSource = ownSource;
  } else {
    ownSource = m_dragging ? m_dragSource : kNone;
  }
  int result = 0;
  LoopCapture capture(m_hWnd);
  RECT list;
  GetListRect(&list);
  const HCURSOR dropCursor = ProgramCursor(kCursorDrop, IDC_ARROW);
  const HCURSOR noCursor = ::LoadCursorA(nullptr, IDC_NO);
  PageDropMarker marker(m_hWnd, list);
  // The page the pointer aims at and the marker and cursor that show it.
  int target = kNone;
  auto aim = [&](const POINT& now, int show) {
    target = PageInSpread(HitSpread(now.x, now.y, 1), now.x, now.y);
    if (!show) return;
    if (target == kNone || (target == ownSource && !source)) {
      marker.Erase();
      ::SetCursor(target == kNone ? noCursor : dropCursor);
      return;
    }
    RECT t;
    GetPageViewRect(target, &t);
    const int before = GetBinding() == 0 ? (ownSource == kNone || ownSource >= target)
                                         : (ownSource != kNone && ownSource < target);
    marker.Show(POINT{before ? t.left : t.right, t.top}, POINT{before ? t.left : t.right, t.bottom});
    ::SetCursor(dropCursor);
  };
  int overPalette = 0;
  POINT last{x - 1, y - 1};
  try {
    for (;;) {
      POINT releasedAt{INT_MIN, INT_MIN};
      const LoopState state = PumpLoopEvents(m_hWnd, &releasedAt);
      if (state == LoopState::kCancelled) {
        marker.Erase();
        ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
        InvalidateAll();
        break;
      }
      // Held or just released, the pointer's place decides: moves and the
      // release that came in together drop where the button went up.
      const int held = state == LoopState::kHeld;
      POINT now;
      GetCursorPos(&now, 1);
      if (!held && releasedAt.x != INT_MIN) now = releasedAt;
      // Over another story window's list: the drag goes on there.
      if (PKStoryWindow* other = OtherStoryListAt(now, list)) {
        marker.Erase();
        other->Activate();
        other->UpdateWindow();
        POINT there = now;
        ClientToScreen(&there);
        other->ScreenToClient(&there);
        result = other->DragPages(there.x, there.y, this);
        break;
      }
      POINT screen = now;
      ClientToScreen(&screen);
      if (host->MaterialDropHitTest(screen) == 0) {
        marker.Erase();
        ::SetCursor(dropCursor);
        overPalette = 1;
        last = now;
        if (held) continue;
      } else {
        overPalette = 0;
        if (held) {
          const int dx = now.x < list.left ? now.x - list.left : (now.x >= list.right ? now.x - list.right + 1 : 0);
          const int dy = now.y < list.top ? now.y - list.top : (now.y >= list.bottom ? now.y - list.bottom + 1 : 0);
          if ((dx || dy) && ScrollList(dx, dy, 1)) {
            UpdateWindow();
            marker.Forget();  // the repaint removed it
            target = kNone;
            ::SetCursor(noCursor);
            ::Sleep(100);
            continue;
          }
          if (now.x == last.x && now.y == last.y) continue;
          last = now;
          aim(now, 1);
          continue;
        }
        aim(now, 0);
      }
      // Released: drop, unless the capture went meanwhile.
      marker.Erase();
      ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
      InvalidateAll();
      if (::GetCapture() != m_hWnd) break;
      result = DropDraggedPages(target, ownSource, source, overPalette);
      break;
    }
  } catch (...) {
    marker.Erase();
    m_dragging = 0;
    m_dragSource = kNone;
    throw;
  }
  m_dragging = 0;
  m_dragSource = kNone;
  return result;
}

void PKStoryWindow::OnMouseWheel(int delta) {
  if (IsKeyHeld(VK_CONTROL)) {
    ChangeViewScale(delta > 0, 2);
  } else if (IsKeyHeld(VK_MENU)) {
    ScrollList(-int(delta * 0.1), 0, 1);
  } else {
    ScrollRow(delta <= 0, 1);
  }
}

void PKStoryWindow::ShowContextMenu(int x, int y) {
  PKStoryDocument* story = GetStory();
  if (!story || !IsTopWindow()) return;
  try {
    const int page = HitPage(x, y, 1);
    if (page != kNone && !IsPageSelected(page)) {
      story->SelectPage(page, 1, 0);
      UpdateStatusText();
      RenderList();
      InvalidateAll();
    }
    POINT screen{x, y};
    ClientToScreen(&screen);
    const int id = pkGetStoryWindowHost()->TrackStoryMenu(this, screen);
    if (id) OnCommand(id);
  } catch (...) {
    KxWAlertCurrentException(kxwGetMainWnd());
  }
}

int PKStoryWindow::OnKeyDown(int key, int down) {
  if (!GetStory()) return 1;
  try {
    if (key == VK_SPACE) {
      UpdateCursor();
      return 0;
    }
    if (!down) {
      switch (key) {
        case VK_RETURN: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
        case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
          return 0;
        default:
          return 1;
      }
    }
    RECT list;
    GetListRect(&list);
    const int rh = GetPageCellHeight() + 34;
    switch (key) {
      case VK_RETURN:
        OnCommand(kCmdStoryPageOpen);
        return 0;
      case VK_PRIOR:
        ScrollList(0, -(list.bottom - list.top), 1);
        return 0;
      case VK_NEXT:
        ScrollList(0, list.bottom - list.top, 1);
        return 0;
      case VK_END:
        ScrollList(0, GetContentHeight() - m_scrollY, 1);
        return 0;
      case VK_HOME:
        ScrollList(0, -m_scrollY, 1);
        return 0;
      case VK_LEFT:
        ScrollList(-10, 0, 1);
        return 0;
      case VK_RIGHT:
        ScrollList(10, 0, 1);
        return 0;
      case VK_UP: {
        const int d = m_scrollY % rh;
        ScrollList(0, -(d ? d : rh), 1);
        return 0;
      }
      case VK_DOWN:
        ScrollRow(1, 1);
        return 0;
      default:
        return 1;
    }
  } catch (...) {
    KxWAlertCurrentException(kxwGetMainWnd());
    return 0;
  }
}

}  // namespace PKTOOL
