// Invalidation with update regions, WM_PAINT and WM_ERASEBKGND, and rectangles.
#include <algorithm>
#include <map>
#include <string>

#include "UserState.h"
#include "win32/gdi.h"

namespace pkuser {
namespace {

RECT ClientBox(const Window* w) { return {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top}; }

// Removes `cut` from every rectangle of the region (up to four pieces each).
void Subtract(std::vector<RECT>& region, const RECT& cut) {
  std::vector<RECT> out;
  for (const RECT& r : region) {
    RECT i;
    if (!IntersectRect(&i, &r, &cut)) {
      out.push_back(r);
      continue;
    }
    if (r.top < i.top) out.push_back({r.left, r.top, r.right, i.top});
    if (i.bottom < r.bottom) out.push_back({r.left, i.bottom, r.right, r.bottom});
    if (r.left < i.left) out.push_back({r.left, i.top, i.left, i.bottom});
    if (i.right < r.right) out.push_back({i.right, i.top, r.right, i.bottom});
  }
  region.swap(out);
}
}  // namespace

void AddUpdate(Window* w, const RECT& rc) {
  RECT c = ClientBox(w), r;
  if (!IntersectRect(&r, &rc, &c)) return;
  // Keep the rectangles disjoint, so the region's area is what is really invalid.
  Subtract(w->update, r);
  w->update.push_back(r);
  NotePaintPending(w);
}

void NotePaintPending(Window* w) {
  if (w->paintListed) return;
  w->paintListed = true;
  S().paintPending.push_back(w->handle);
}

bool HasUpdate(const Window* w) { return !w->update.empty(); }

}  // namespace pkuser

using namespace pkuser;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  Lock lk(S().lock);
  if (!hwnd) {
    // The whole screen: every top-level window.
    for (HWND t : W(GetDesktopWindow())->children) InvalidateRect(t, nullptr, erase);
    return TRUE;
  }
  Window* w = W(hwnd);
  if (!w) {
    SetLastError(1400);
    return FALSE;
  }
  RECT r = rect ? *rect : ClientBox(w);
  AddUpdate(w, r);
  if (erase) w->erasePending = true;
  // Without WS_CLIPCHILDREN the children inside the rectangle are drawn again too.
  if (!(w->style & WS_CLIPCHILDREN)) {
    for (HWND c : w->children) {
      Window* cw = W(c);
      if (!cw || !(cw->style & WS_VISIBLE)) continue;
      RECT i;
      if (!IntersectRect(&i, &r, &cw->rect)) continue;
      OffsetRect(&i, -cw->rect.left - cw->client.left, -cw->rect.top - cw->client.top);
      InvalidateRect(c, &i, erase);
    }
  }
  if (S().display && ReallyVisible(w)) {
    WakeThread(w->thread);
  }
  WakeThread(w->thread);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w) return FALSE;
  if (!rect) {
    w->update.clear();
    w->erasePending = false;
    w->internalPaint = false;
  } else {
    Subtract(w->update, *rect);
    if (w->update.empty()) w->erasePending = false;
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  bool doErase = false;
  BOOL any;
  {
    Lock lk(S().lock);
    Window* w = W(hwnd);
    if (!w) return FALSE;
    RECT box{0, 0, 0, 0};
    for (const RECT& r : w->update) UnionRect(&box, &box, &r);
    if (rect) *rect = box;
    any = !w->update.empty();
    doErase = erase && any && w->erasePending;
  }
  if (doErase) {
    HDC dc = GetDC(hwnd);
    if (!SendMessageA(hwnd, WM_ERASEBKGND, (WPARAM)dc, 0)) {
    }
    ReleaseDC(hwnd, dc);
    Lock lk(S().lock);
    if (Window* w = W(hwnd)) w->erasePending = false;
  }
  return any;
}

BOOL UpdateWindow(HWND hwnd) {
  bool need;
  std::vector<HWND> kids;
  {
    Lock lk(S().lock);
    Window* w = W(hwnd);
    if (!w) return FALSE;
    need = ReallyVisible(w) && (HasUpdate(w) || w->internalPaint || w->framePending);
    kids = w->children;
  }
  if (need) {
    MSG m{hwnd, WM_PAINT, 0, 0, Now(), {}};
    DispatchMessageA(&m);
  }
  for (HWND c : kids) UpdateWindow(c);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
  if (!hwnd) hwnd = GetDesktopWindow();
  if (!IsWindow(hwnd)) return FALSE;
  if (flags & RDW_INVALIDATE) {
    Lock lk(S().lock);
    Window* w = W(hwnd);
    RECT r = rect ? *rect : ClientBox(w);
    AddUpdate(w, r);
    if (flags & RDW_ERASE) w->erasePending = true;
    if (flags & RDW_FRAME) SetFramePending(w);
    if (flags & RDW_INTERNALPAINT) w->internalPaint = true, NotePaintPending(w);
    if (flags & RDW_ALLCHILDREN) {
      std::vector<HWND> kids = w->children;
      lk.unlock();
      for (HWND c : kids) RedrawWindow(c, nullptr, nullptr, flags & ~RDW_UPDATENOW);
    }
  }
  if (flags & RDW_VALIDATE) {
    ValidateRect(hwnd, rect);
    if (flags & RDW_NOFRAME) {
      Lock lk(S().lock);
      if (Window* w = W(hwnd)) w->framePending = false;
    }
  }
  if (flags & RDW_UPDATENOW) UpdateWindow(hwnd);
  else if (flags & RDW_ERASENOW) GetUpdateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  if (!ps) return nullptr;
  *ps = {};
  bool erase, frame;
  RECT box{0, 0, 0, 0};
  {
    Lock lk(S().lock);
    Window* w = W(hwnd);
    if (!w) return nullptr;
    for (const RECT& r : w->update) UnionRect(&box, &box, &r);
    erase = w->erasePending;
    frame = w->framePending;
    // The update region is taken over by this paint.
    w->update.clear();
    w->erasePending = false;
    w->framePending = false;
    w->internalPaint = false;
  }
  if (frame) SendMessageA(hwnd, WM_NCPAINT, 1, 0);
  HDC dc = MakeWindowDC(hwnd, true, &box);
  ps->hdc = dc;
  ps->rcPaint = box;
  ps->fErase = TRUE;
  if (erase) ps->fErase = SendMessageA(hwnd, WM_ERASEBKGND, (WPARAM)dc, 0) ? FALSE : TRUE;
  return dc ? dc : (HDC)nullptr;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps && ps->hdc) ReleaseWindowDCInternal(ps->hdc);
  Lock lk(S().lock);
  if (Window* w = W(hwnd); w && S().display && ps) {
    RECT r = ps->rcPaint;
    POINT o = ClientOrigin(w);
    OffsetRect(&r, o.x, o.y);
    S().display->SurfaceChanged(TopLevelOf(hwnd), r);
  }
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (!hwnd || hwnd == GetDesktopWindow()) return pkCreateScreenDC();
  return MakeWindowDC(hwnd, true, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd || hwnd == GetDesktopWindow()) return pkCreateScreenDC();
  return MakeWindowDC(hwnd, false, nullptr);
}

int ReleaseDC(HWND hwnd, HDC dc) {
  if (!dc) return 0;
  if (ReleaseWindowDCInternal(dc)) return 1;
  // A screen DC handed out for the desktop.
  return (!hwnd || hwnd == GetDesktopWindow()) && DeleteDC(dc) ? 1 : 0;
}

BOOL LockWindowUpdate(HWND) { return TRUE; }

// --- Rectangles ------------------------------------------------------------------------

BOOL SetRect(LPRECT r, int l, int t, int ri, int b) {
  if (!r) return FALSE;
  *r = {l, t, ri, b};
  return TRUE;
}
BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
BOOL CopyRect(LPRECT d, const RECT* s) {
  if (!d || !s) return FALSE;
  *d = *s;
  return TRUE;
}
BOOL IsRectEmpty(const RECT* r) { return !r || r->left >= r->right || r->top >= r->bottom; }
BOOL PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}
BOOL InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  return TRUE;
}
BOOL IntersectRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *d = {0, 0, 0, 0};
    return FALSE;
  }
  *d = r;
  return TRUE;
}
BOOL UnionRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  if (IsRectEmpty(a)) {
    *d = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
  } else if (IsRectEmpty(b)) {
    *d = *a;
  } else {
    *d = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
          std::max(a->bottom, b->bottom)};
  }
  return !IsRectEmpty(d);
}
BOOL SubtractRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  RECT r = *a, i;
  if (IntersectRect(&i, a, b)) {
    // Only a cut across a whole side shrinks the rectangle.
    if (i.top == r.top && i.bottom == r.bottom) {
      if (i.left == r.left) r.left = i.right;
      else if (i.right == r.right) r.right = i.left;
    } else if (i.left == r.left && i.right == r.right) {
      if (i.top == r.top) r.top = i.bottom;
      else if (i.bottom == r.bottom) r.bottom = i.top;
    }
  }
  *d = r;
  return !IsRectEmpty(d);
}
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// --- Regions and scrolling --------------------------------------------------------------

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  if (!region) return InvalidateRect(hwnd, nullptr, erase);
  RECT box;
  if (GetRgnBox(region, &box) == NULLREGION) return IsWindow(hwnd);
  // The bounding box: a little more than the region is drawn again, never less.
  return InvalidateRect(hwnd, &box, erase);
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  if (!region) return ValidateRect(hwnd, nullptr);
  RECT box;
  // Only a rectangular region is taken off exactly; a complex one leaves the
  // update region as it is, so nothing that needs drawing is lost.
  if (GetRgnBox(region, &box) == SIMPLEREGION) return ValidateRect(hwnd, &box);
  return IsWindow(hwnd);
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
  std::vector<RECT> rects;
  {
    Lock lk(S().lock);
    Window* w = W(hwnd);
    if (!w || !region) return 0;  // ERROR
    rects = w->update;
  }
  SetRectRgn(region, 0, 0, 0, 0);
  for (const RECT& r : rects) {
    HRGN piece = CreateRectRgnIndirect(&r);
    CombineRgn(region, region, piece, RGN_OR);
    DeleteObject(piece);
  }
  if (erase) GetUpdateRect(hwnd, nullptr, TRUE);
  RECT box;
  return GetRgnBox(region, &box);
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, LPRECT updateRect,
                   UINT flags) {
  RECT client;
  if (!GetClientRect(hwnd, &client)) return 0;
  RECT r = scroll ? *scroll : client, c = client;
  if (clip) IntersectRect(&c, &c, clip);
  IntersectRect(&r, &r, &c);
  // Pixels: through a copy, since source and destination overlap.
  if (!IsRectEmpty(&r) && (dx || dy)) {
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC dc = GetDC(hwnd);
    HDC tmp = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(tmp, bmp);
    BitBlt(tmp, 0, 0, w, h, dc, r.left, r.top, SRCCOPY);
    IntersectClipRect(dc, c.left, c.top, c.right, c.bottom);
    BitBlt(dc, r.left + dx, r.top + dy, w, h, tmp, 0, 0, SRCCOPY);
    SelectObject(tmp, old);
    DeleteObject(bmp);
    DeleteDC(tmp);
    ReleaseDC(hwnd, dc);
  }
  // What was uncovered: the strips the move left behind.
  std::vector<RECT> exposed;
  if (dx > 0) exposed.push_back({r.left, r.top, std::min(r.left + dx, r.right), r.bottom});
  if (dx < 0) exposed.push_back({std::max(r.right + dx, r.left), r.top, r.right, r.bottom});
  if (dy > 0) exposed.push_back({r.left, r.top, r.right, std::min(r.top + dy, r.bottom)});
  if (dy < 0) exposed.push_back({r.left, std::max(r.bottom + dy, r.top), r.right, r.bottom});
  {
    // The pending update region moves with the pixels.
    Lock lk(S().lock);
    if (Window* w = W(hwnd)) {
      for (RECT& u : w->update) {
        RECT in;
        if (IntersectRect(&in, &u, &r)) OffsetRect(&u, dx, dy);
      }
      std::vector<RECT> moved;
      moved.swap(w->update);
      for (RECT& u : moved) AddUpdate(w, u);
    }
  }
  RECT box{0, 0, 0, 0};
  for (const RECT& e : exposed) {
    RECT in;
    if (!IntersectRect(&in, &e, &c)) continue;
    UnionRect(&box, &box, &in);
    if (flags & SW_INVALIDATE) InvalidateRect(hwnd, &in, (flags & SW_ERASE) ? TRUE : FALSE);
  }
  if (flags & SW_SCROLLCHILDREN) {
    std::vector<HWND> kids;
    for (HWND k = GetWindow(hwnd, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT)) kids.push_back(k);
    for (HWND k : kids) {
      RECT kr;
      GetWindowRect(k, &kr);
      MapWindowPoints(nullptr, hwnd, (POINT*)&kr, 2);
      RECT in;
      if (scroll && !IntersectRect(&in, &kr, scroll)) continue;
      SetWindowPos(k, nullptr, kr.left + dx, kr.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (updateRect) *updateRect = box;
  if (update) SetRectRgn(update, box.left, box.top, box.right, box.bottom);
  return IsRectEmpty(&box) ? NULLREGION : SIMPLEREGION;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN)) != 0;
}

BOOL AnimateWindow(HWND hwnd, DWORD, DWORD flags) {
  if (!IsWindow(hwnd)) return FALSE;
  if (flags & AW_HIDE) return ShowWindow(hwnd, SW_HIDE), TRUE;
  ShowWindow(hwnd, (flags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNA);
  return TRUE;
}

UINT RegisterWindowMessageA(LPCSTR name) {
  static std::map<std::string, UINT>* names = new std::map<std::string, UINT>;
  if (!name || !*name) return 0;
  Lock lk(S().lock);
  std::string key = name;
  for (char& ch : key) ch = (char)tolower((unsigned char)ch);
  auto it = names->find(key);
  if (it != names->end()) return it->second;
  UINT id = 0xC000 + (UINT)names->size();
  if (id > 0xFFFF) return 0;
  (*names)[key] = id;
  return id;
}
