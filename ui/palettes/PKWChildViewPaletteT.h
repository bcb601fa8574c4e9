// The window of a palette made of a vertical stack of panels (PKWChildView),
// over its logic class T (a PKPaletteWindow): the panels are laid out one
// below the other at the widest one's width; a palette shorter than its
// stack scrolls it with its vertical scroll bar and the wheel; the palette
// grows and shrinks with a panel that collapses or opens; the user drags a
// panel by its caption to another place in the stack; the palette keeps its
// width while the user sizes it; the scroll position and every panel's
// height and shade state are kept in the palette's preference file. The
// palette owns its panels. A palette's own message map runs first and passes
// the rest to PKWChildViewPaletteT::ProcessWindowMessage.
// User-interface thread only.
#pragma once

#include <algorithm>
#include <cstdint>

#include "KxPreferenceFile.h"
#include "KxTArray.h"
#include "PKWChildView.h"
#include "PKWPaletteWindowT.h"
#include "win32/gdi.h"
#include "win32/gdi_user.h"
#include "win32/kernel.h"
#include "win32/user.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

struct PKWChildViewPaletteDefs {
  // Pixels a wheel turn, and a step of the scrolling while a panel is dragged
  // past the client area's edge.
  static constexpr int kWheelStep = 10;
  static constexpr int kDragScrollStep = 10;
  static constexpr DWORD kDragScrollPause = 10;
  // The insertion mark of a drag.
  static constexpr COLORREF kMarkColor = 0x0000FF;
};

template <class T>
class PKWChildViewPaletteT : public PKWPaletteWindowT<T> {
public:
  using Defs = PKWChildViewPaletteDefs;

  PKWChildViewPaletteT() = default;
  ~PKWChildViewPaletteT() override {
    // The palette window goes first, so that no panel outlives it on screen;
    // its WM_DESTROY deletes the panels. Panels still listed (a palette whose
    // window never came) are deleted here.
    if (this->m_hWnd && ::IsWindow(this->m_hWnd)) ::DestroyWindow(this->m_hWnd);
    for (PKWChildView* view : m_childViews) delete view;
    m_childViews.RemoveAll();
  }

  // ---- The panels ----
  int GetViewCount() const { return m_childViews.GetCount(); }
  PKWChildView* GetView(int index) const {
    return index >= 0 && index < m_childViews.GetCount() ? m_childViews[index] : nullptr;
  }
  // Appends a panel the palette now owns.
  void AddView(PKWChildView* view) {
    if (view) m_childViews.Add(view);
  }
  // The index of the panel of that window, -1 for none.
  int FindView(HWND window) const {
    for (int i = 0; i < m_childViews.GetCount(); ++i)
      if (window && m_childViews[i]->GetHandle() == window) return i;
    return -1;
  }
  int GetScrollPos() const { return m_scrollPos; }

  // The window size that holds every panel where it stands: the panels' union
  // with the frame (thick or dialog) and the small caption.
  SIZE GetViewsFittedSize() const {
    RECT all{};
    bool any = false;
    for (PKWChildView* view : m_childViews) {
      HWND window = view->GetHandle();
      if (!window) continue;
      RECT r{};
      ::GetWindowRect(window, &r);
      if (!any) all = r;
      else ::UnionRect(&all, &all, &r);
      any = true;
    }
    const bool thick = this->m_hWnd && (::GetWindowLongA(this->m_hWnd, GWL_STYLE) & WS_THICKFRAME);
    const int fx = ::GetSystemMetrics(thick ? SM_CXFRAME : SM_CXDLGFRAME);
    const int fy = ::GetSystemMetrics(thick ? SM_CYFRAME : SM_CYDLGFRAME);
    return SIZE{(all.right - all.left) + 2 * fx, (all.bottom - all.top) + 2 * fy + ::GetSystemMetrics(SM_CYSMCAPTION)};
  }

  // The sum of the panels' heights.
  int GetViewsHeight() const {
    int total = 0;
    for (PKWChildView* view : m_childViews) total += HeightOf(view->GetHandle());
    return total;
  }

  // Each panel at the widest panel's width, below the one before, the first
  // at the top of the stack (the scroll position above the client area).
  void LayoutViews() {
    int width = 0;
    for (PKWChildView* view : m_childViews) width = std::max(width, WidthOf(view->GetHandle()));
    int y = -m_scrollPos;
    for (PKWChildView* view : m_childViews) {
      HWND window = view->GetHandle();
      if (!window) continue;
      const int height = HeightOf(window);
      ::SetWindowPos(window, nullptr, 0, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
      ::UpdateWindow(window);
      y += height;
    }
  }

  void UpdateScrollBar() {
    if (!this->m_hWnd) return;
    RECT client{};
    ::GetClientRect(this->m_hWnd, &client);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = GetViewsHeight() - 1;
    info.nPage = static_cast<UINT>(client.bottom);
    info.nPos = m_scrollPos;
    ::SetScrollInfo(this->m_hWnd, SB_VERT, &info, TRUE);
  }

  // Scrolls the stack by delta pixels within the scroll bar's range; 1 when
  // the position changed.
  int ScrollBy(int delta) {
    if (!this->m_hWnd) return 0;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    ::GetScrollInfo(this->m_hWnd, SB_VERT, &info);
    int p = info.nPos + delta;
    p = std::min(p, info.nMax - static_cast<int>(info.nPage));
    p = std::max(p, 0);
    if (p == m_scrollPos) return 0;
    ::SetScrollPos(this->m_hWnd, SB_VERT, p, TRUE);
    ::ScrollWindowEx(this->m_hWnd, 0, m_scrollPos - p, nullptr, nullptr, nullptr, nullptr,
                     SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    m_scrollPos = p;
    return 1;
  }

  // With destroy, the panels' windows go first; the panels are deleted and
  // the list emptied (without destroy, only the list is emptied).
  void DeleteAllViews(int destroy) {
    if (destroy) {
      for (PKWChildView* view : m_childViews) view->Destroy();
      for (PKWChildView* view : m_childViews) delete view;
    }
    m_childViews.RemoveAll();
  }

  // Where a panel dragged to the client row y goes: the first panel whose
  // middle row lies below y, or the count for the end.
  int GetInsertIndex(int y) const {
    for (int i = 0; i < m_childViews.GetCount(); ++i) {
      const RECT r = ClientRectOf(m_childViews[i]->GetHandle());
      if (r.top + (r.bottom - r.top) / 2 > y) return i;
    }
    return m_childViews.GetCount();
  }

  // The end of a drag: the panel at j goes in front of the panel at i (the
  // end for the count). Answers 1 when the order changed.
  int MoveView(int j, int i) {
    const int count = m_childViews.GetCount();
    if (j < 0 || j >= count || i < 0 || i > count || i == j) return 0;
    if (j < i) --i;
    PKWChildView* view = m_childViews[j];
    m_childViews.RemoveAt(j);
    InsertAt(i, view);
    LayoutViews();
    RedrawAll();
    OnViewsReordered();
    return 1;
  }

  // The user moved a panel.
  virtual void OnViewsReordered() {}

  // ---- PKWindow ----
  void InitialUpdate() override {
    for (PKWChildView* view : m_childViews) view->ApplyStoredLayout();
    LayoutViews();
    UpdateScrollBar();
    RedrawAll();
  }
  void Update(int what) override {
    for (PKWChildView* view : m_childViews) view->Update(what);
    LayoutViews();
    UpdateScrollBar();
    RedrawAll();
  }

  // ---- PKPaletteWindow ----
  void ReadPreferences(KxPreferenceFile* file) override {
    T::ReadPreferences(file);
    if (!file) return;
    try {
      int value = 0;
      if (!file->GetPreferenceFile("ScrollPos", value)) return;
      m_scrollPos = value;
      int count = 0;
      if (!file->GetPreferenceFile("ChildViewCount", count)) return;
      for (int i = 0; i < count && i < m_childViews.GetCount(); ++i) m_childViews[i]->ReadPreferences(file, i);
    } catch (...) {
      // An unreadable file keeps what was read.
    }
  }
  void WritePreferences(KxPreferenceFile* file) override {
    T::WritePreferences(file);
    if (!file) return;
    try {
      file->SetPreferenceFile("ScrollPos", static_cast<int>(m_scrollPos));
      file->SetPreferenceFile("ChildViewCount", static_cast<int>(m_childViews.GetCount()));
    } catch (...) {
    }
    for (int i = 0; i < m_childViews.GetCount(); ++i) m_childViews[i]->WritePreferences(file, i);
  }

  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override {
    if (mapId != 0) return 0;
    switch (message) {
      case WM_DESTROY:
        return this->RunMapEntry(result, [&] { DeleteAllViews(1); });
      case WM_SIZE:
        return this->RunMapEntry(result, [&] { OnSize(hwnd, wParam, lParam); });
      case WM_NCHITTEST:
        return this->RunMapEntry(result, [&] { return OnNcHitTest(hwnd, wParam, lParam); });
      case WM_VSCROLL:
        return this->RunMapEntry(result, [&] { OnVScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam))); });
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
        *result = 0;
        return 1;
      case WM_MOUSEWHEEL:
        return this->RunMapEntry(result, [&] {
          ScrollBy(static_cast<short>(HIWORD(wParam)) > 0 ? -Defs::kWheelStep : Defs::kWheelStep);
        });
      case WM_SIZING:
        return this->RunMapEntry(result, [&] { return OnSizing(hwnd, wParam, lParam); });
      case PKWChildView::kMsgDragView:
        return this->RunMapEntry(result, [&] { DragView(reinterpret_cast<HWND>(lParam)); });
      case PKWChildView::kMsgViewShaded:
        return this->RunMapEntry(result,
                                 [&] { OnViewResized(static_cast<int>(wParam), reinterpret_cast<HWND>(lParam)); });
    }
    return PKWPaletteWindowT<T>::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
  }

  // ---- Message handlers ----
  void OnVScroll(int request, int thumb) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    ::GetScrollInfo(this->m_hWnd, SB_VERT, &info);
    const int page = static_cast<int>(info.nPage);
    int delta = 0;
    switch (request) {
      case SB_LINEUP: delta = -1; break;
      case SB_LINEDOWN: delta = 1; break;
      case SB_PAGEUP: delta = -page; break;
      case SB_PAGEDOWN: delta = page; break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK: delta = thumb - info.nPos; break;
      case SB_TOP: delta = -info.nMax; break;
      case SB_BOTTOM: delta = info.nMax; break;
    }
    ScrollBy(delta);
  }

  // A panel collapsed (flag 1) or opened (flag 0): only the palette's
  // height changes; the size change lays the panels out again.
  void OnViewResized(int flag, HWND view) {
    HWND hwnd = this->m_hWnd;
    if (!hwnd) return;
    RECT w{}, c{};
    ::GetWindowRect(hwnd, &w);
    ::GetClientRect(hwnd, &c);
    const int windowHeight = w.bottom - w.top;
    const int need = GetViewsHeight() + (windowHeight - c.bottom);
    const int width = w.right - w.left;
    const UINT keep = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (need < windowHeight) {
      ::SetWindowPos(hwnd, nullptr, 0, 0, width, need, keep);
      return;
    }
    RECT screen{};
    if (view) ::GetWindowRect(view, &screen);
    const RECT r = ClientRectOf(view);
    const bool thick = (::GetWindowLongA(hwnd, GWL_STYLE) & WS_THICKFRAME) != 0;
    const int frame = ::GetSystemMetrics(thick ? SM_CYFRAME : SM_CYDLGFRAME);
    if (flag == 1 && r.bottom > c.bottom) {
      ::SetWindowPos(hwnd, nullptr, 0, 0, width, screen.bottom + frame - w.top, keep);
    } else {
      RECT viewClient{};
      if (view) ::GetClientRect(view, &viewClient);
      ::SetWindowPos(hwnd, nullptr, 0, 0, width, windowHeight + viewClient.bottom, keep);
    }
  }

  // Follows the pointer while the mouse button is held and drops the panel
  // of that window where it is released.
  void DragView(HWND viewWindow) {
    HWND hwnd = this->m_hWnd;
    const int j = FindView(viewWindow);
    if (j < 0 || !hwnd) return;
    // The feedback is drawn on the screen, clipped to the client area; without
    // a screen the drag goes on undrawn.
    HDC dc = ::GetDC(nullptr);
    const int oldMix = dc ? ::SetROP2(dc, R2_NOTXORPEN) : 0;
    RECT clip{};
    ::GetClientRect(hwnd, &clip);
    ::MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&clip), 2);
    HRGN oldClip = ::CreateRectRgn(0, 0, 0, 0);
    const int hadClip = dc ? ::GetClipRgn(dc, oldClip) : 0;
    if (dc) ::IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    POINT start{};
    ::GetCursorPos(&start);
    RECT v0{};
    ::GetWindowRect(viewWindow, &v0);
    // The feedback drawn now: the outline and the insertion mark.
    bool outlineShown = false, markShown = false;
    RECT outline{}, mark{};
    auto frame = [&](const RECT& r) {
      if (!dc) return;
      HBRUSH black = ::CreateSolidBrush(0);
      const RECT edges[4] = {{r.left, r.top, r.right, r.top + 2},
                             {r.left, r.bottom - 2, r.right, r.bottom},
                             {r.left, r.top + 2, r.left + 2, r.bottom - 2},
                             {r.right - 2, r.top + 2, r.right, r.bottom - 2}};
      for (const RECT& e : edges) DrawWithMix(dc, e, black);
      ::DeleteObject(black);
    };
    auto line = [&](const RECT& r) {
      if (!dc) return;
      HBRUSH red = ::CreateSolidBrush(Defs::kMarkColor);
      DrawWithMix(dc, r, red);
      ::DeleteObject(red);
    };
    auto erase = [&] {
      if (outlineShown) frame(outline);
      if (markShown) line(mark);
      outlineShown = markShown = false;
    };
    const int button = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    POINT last = start;
    bool target = false;
    int i = j;
    while (::GetAsyncKeyState(button) & 0x8000) {
      POINT c{};
      ::GetCursorPos(&c);
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
      ::GetScrollInfo(hwnd, SB_VERT, &info);
      int step = 0;
      if (c.y < clip.top) step = -Defs::kDragScrollStep;
      else if (c.y >= clip.bottom) step = Defs::kDragScrollStep;
      const bool atEnd = step < 0 ? info.nPos == info.nMin : info.nPos == info.nMax - static_cast<int>(info.nPage);
      if (step != 0 && !atEnd) {
        erase();
        ScrollBy(step);
        ::UpdateWindow(hwnd);
        ::Sleep(Defs::kDragScrollPause);
        last = POINT{-1000000, -1000000};
        continue;
      }
      if (c.x == last.x && c.y == last.y) {
        ::Sleep(Defs::kDragScrollPause);
        continue;
      }
      last = c;
      RECT m = v0;
      ::OffsetRect(&m, 0, c.y - start.y);
      if (outlineShown) frame(outline);
      frame(m);
      outline = m;
      outlineShown = true;
      POINT local = c;
      ::ScreenToClient(hwnd, &local);
      i = GetInsertIndex(local.y);
      target = true;
      const RECT nextMark = MarkRect(i);
      if (!markShown || !::EqualRect(&nextMark, &mark)) {
        if (markShown) line(mark);
        line(nextMark);
        mark = nextMark;
        markShown = true;
      }
    }
    erase();
    if (dc) {
      ::SelectClipRgn(dc, hadClip == 1 ? oldClip : nullptr);
      ::SetROP2(dc, oldMix);
      ::ReleaseDC(nullptr, dc);
    }
    ::DeleteObject(oldClip);
    if (target && i != j) MoveView(j, i);
  }

protected:
  // The map of a palette that is one captionless panel: make (which adds the
  // panel) runs when the window is created, fit each time the window shows.
  // 0 for a message it leaves to the rest of the map.
  template <class Make, class Fit>
  int RunSoleViewMap(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result, Make&& make, Fit&& fit) {
    switch (message) {
      case WM_CREATE:
        return this->RunMapEntry(result, [&] {
          make();
          return 0;
        });
      case WM_WINDOWPOSCHANGED:
        return this->RunMapEntry(result, [&] {
          if (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW) fit();
          this->DefWindowProc(hwnd, message, wParam, lParam);
          return 0;
        });
    }
    return 0;
  }

  // Adds the sole panel, made without a caption, and shows it.
  void AddSoleView(PKWChildView* view) {
    AddView(view);
    if (view->GetHandle()) ::ShowWindow(view->GetHandle(), SW_SHOW);
  }

  void OnSize(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    RECT client{};
    ::GetClientRect(hwnd, &client);
    const int v = GetViewsHeight() - 1, c = client.bottom;
    if (c >= v) m_scrollPos = 0;
    else if (m_scrollPos + c > v) m_scrollPos = v - c;
    LayoutViews();
    UpdateScrollBar();
    this->DefWindowProc(hwnd, WM_SIZE, wParam, lParam);
  }

  // The palette keeps its width while the user sizes it.
  LRESULT OnSizing(HWND hwnd, WPARAM edge, LPARAM lParam) {
    auto* r = reinterpret_cast<RECT*>(lParam);
    RECT w{};
    ::GetWindowRect(hwnd, &w);
    const int width = w.right - w.left;
    if (r) {
      switch (edge) {
        case WMSZ_LEFT:
        case WMSZ_TOPLEFT:
        case WMSZ_BOTTOM:
        case WMSZ_BOTTOMLEFT: r->left = r->right - width; break;
        case WMSZ_RIGHT:
        case WMSZ_TOP:
        case WMSZ_TOPRIGHT:
        case WMSZ_BOTTOMRIGHT: r->right = r->left + width; break;
      }
    }
    return this->DefWindowProc(hwnd, WM_SIZING, edge, lParam);
  }

  // The left and right borders never size the palette.
  LRESULT OnNcHitTest(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    const LRESULT hit = this->DefWindowProc(hwnd, WM_NCHITTEST, wParam, lParam);
    if (hit == HTLEFT || hit == HTRIGHT) return HTBORDER;
    return PKWPaletteWindowT<T>::OnNcHitTest(hwnd, wParam, lParam);
  }

  void RedrawAll() {
    if (this->m_hWnd) ::RedrawWindow(this->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }

  // Puts a panel the palette now owns in front of the panel at index (the
  // end for the count).
  void InsertAt(int index, PKWChildView* view) {
    m_childViews.Add(view);
    for (int k = m_childViews.GetCount() - 1; k > index; --k) m_childViews[k] = m_childViews[k - 1];
    m_childViews[index] = view;
  }

  KxTArray<PKWChildView*> m_childViews;  // owned, top first
  int32_t m_scrollPos = 0;
  uint16_t m_childViewStyle = 0;

private:
  static int WidthOf(HWND window) {
    RECT r{};
    if (window) ::GetWindowRect(window, &r);
    return r.right - r.left;
  }
  static int HeightOf(HWND window) {
    RECT r{};
    if (window) ::GetWindowRect(window, &r);
    return r.bottom - r.top;
  }
  // A panel's window rectangle in the palette's client coordinates.
  RECT ClientRectOf(HWND window) const {
    RECT r{};
    if (!window) return r;
    ::GetWindowRect(window, &r);
    ::MapWindowPoints(nullptr, this->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // The insertion mark in screen coordinates: two pixels high across the
  // client area, at the top of the panel i (+2), or at the bottom of the last
  // panel (-2) past the end.
  RECT MarkRect(int i) const {
    RECT client{};
    ::GetClientRect(this->m_hWnd, &client);
    int y = 0;
    if (i < m_childViews.GetCount()) y = ClientRectOf(m_childViews[i]->GetHandle()).top + 2;
    else if (m_childViews.GetCount() > 0) y = ClientRectOf(m_childViews[m_childViews.GetCount() - 1]->GetHandle()).bottom - 2;
    RECT r{client.left, y - 1, client.right, y + 1};
    ::MapWindowPoints(this->m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // Fills r with the brush through the device context's mix mode, so that
  // drawing it twice leaves the screen as it was.
  static void DrawWithMix(HDC dc, const RECT& r, HBRUSH brush) {
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
    ::Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
  }
};

}  // namespace PKTOOL
