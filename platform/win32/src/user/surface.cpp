// Window surfaces: each top-level window draws into a 32-bit DIB section of its
// size; window DCs are memory DCs on it with the window's origin and clip.
// Also the layer's own non-client painting (frame, caption, buttons, menu bar).
#include <cstdio>
#include <map>
#include <set>

#include "UserState.h"
#include "../gdi/GdiInternal.h"
#include "win32/font.h"
#include "win32/gdi.h"

namespace pkuser {
namespace {

struct Surface {
  HBITMAP bitmap = nullptr;
  int width = 0, height = 0;
};

std::map<HWND, Surface>& Surfaces() {
  static auto* m = new std::map<HWND, Surface>;
  return *m;
}

// Window DCs handed out, with the top-level window whose surface they draw on.
std::map<HDC, HWND>& OurDCs() {
  static auto* s = new std::map<HDC, HWND>;
  return *s;
}

HBITMAP NewSurface(HWND top, int w, int h) {
  // A display that can show memory of its own without a copy gives it.
  if (PkDisplay* display = pkGetDisplay()) {
    if (std::shared_ptr<void> memory = display->SurfaceMemory(top, w, h)) {
      HBITMAP surface = pk::gdi::createSectionOver(w, h, std::move(memory));
      if (pk::gdi::BitmapObject* bm = pk::gdi::findBitmap(surface)) {
        bm->windowSurface = true;
        return surface;
      }
    }
  }
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP surface = CreateDIBSection(nullptr, &bi, 0, &bits, nullptr, 0);
  if (pk::gdi::BitmapObject* bm = pk::gdi::findBitmap(surface)) bm->windowSurface = true;
  return surface;
}

// The surface of a top-level window at its current size (made or resized on demand,
// keeping what was drawn).
HBITMAP SurfaceOf(HWND top, const RECT& r) {
  int w = std::max<int>(r.right - r.left, 1), h = std::max<int>(r.bottom - r.top, 1);
  Surface& s = Surfaces()[top];
  if (s.bitmap && s.width == w && s.height == h) return s.bitmap;
  HBITMAP nb = NewSurface(top, w, h);
  if (!nb) return s.bitmap;
  HDC to = CreateCompatibleDC(nullptr);
  HGDIOBJ oldTo = SelectObject(to, nb);
  RECT all{0, 0, w, h};
  FillRect(to, &all, (HBRUSH)(COLOR_WINDOW + 1));
  if (s.bitmap) {
    HDC from = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, s.bitmap);
    BitBlt(to, 0, 0, std::min(w, s.width), std::min(h, s.height), from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    DeleteDC(from);
    DeleteObject(s.bitmap);
  }
  SelectObject(to, oldTo);
  DeleteDC(to);
  s = {nb, w, h};
  return nb;
}

}  // namespace

void DropSurface(HWND hwnd) {
  auto it = Surfaces().find(hwnd);
  if (it == Surfaces().end()) return;
  DeleteObject(it->second.bitmap);
  Surfaces().erase(it);
}

// A DC on the window's part of its top-level surface. `clip` (client or window
// coordinates, as `client` says) narrows the clip further.
HDC MakeWindowDC(HWND hwnd, bool client, const RECT* clip) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w) return nullptr;
  HWND top = TopLevelOf(hwnd);
  Window* tw = W(top);
  if (!tw) return nullptr;
  RECT topRect = ScreenRect(tw);
  HBITMAP bmp = SurfaceOf(top, topRect);
  if (!bmp) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bmp);
  RECT wr = ScreenRect(w);
  POINT co = ClientOrigin(w);
  POINT origin = client ? POINT{co.x - topRect.left, co.y - topRect.top} : POINT{wr.left - topRect.left, wr.top - topRect.top};
  SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  // Clip in device coordinates: the window's area inside every ancestor's client area.
  RECT c = client ? RECT{co.x, co.y, co.x + w->client.right - w->client.left, co.y + w->client.bottom - w->client.top}
                  : wr;
  for (Window* p = IsChildStyle(w) ? W(w->parent) : nullptr; p && p->handle != S().desktop;
       p = IsChildStyle(p) ? W(p->parent) : nullptr) {
    POINT po = ClientOrigin(p);
    RECT pc{po.x, po.y, po.x + p->client.right - p->client.left, po.y + p->client.bottom - p->client.top};
    IntersectRect(&c, &c, &pc);
  }
  if (clip) {
    RECT k = *clip;
    OffsetRect(&k, client ? co.x : wr.left, client ? co.y : wr.top);
    IntersectRect(&c, &c, &k);
  }
  OffsetRect(&c, -topRect.left, -topRect.top);
  HRGN rgn = CreateRectRgn(c.left, c.top, std::max(c.left, c.right), std::max(c.top, c.bottom));
  // A window with WS_CLIPCHILDREN draws its client area around its shown
  // children, which keep what they drew.
  if (client && (w->style & WS_CLIPCHILDREN)) {
    for (HWND kid : w->children) {
      Window* kw = W(kid);
      if (!kw || !(kw->style & WS_VISIBLE) || !IsChildStyle(kw)) continue;
      RECT k = ScreenRect(kw);
      OffsetRect(&k, -topRect.left, -topRect.top);
      if (IsRectEmpty(&k)) continue;
      HRGN cut = CreateRectRgn(k.left, k.top, k.right, k.bottom);
      CombineRgn(rgn, rgn, cut, RGN_DIFF);
      DeleteObject(cut);
    }
  }
  // A child window with WS_CLIPSIBLINGS (MDI children have it), or inside
  // one, draws nothing over the shown siblings above it.
  for (Window* cur = w; cur && IsChildStyle(cur); cur = W(cur->parent)) {
    Window* p = W(cur->parent);
    if (!p) break;
    if (!(cur->style & WS_CLIPSIBLINGS)) continue;
    for (HWND sibling : p->children) {
      if (sibling == cur->handle) break;  // the rest lie below
      Window* sw = W(sibling);
      if (!sw || !(sw->style & WS_VISIBLE) || !IsChildStyle(sw)) continue;
      RECT k = ScreenRect(sw);
      OffsetRect(&k, -topRect.left, -topRect.top);
      if (IsRectEmpty(&k)) continue;
      HRGN cut = CreateRectRgn(k.left, k.top, k.right, k.bottom);
      CombineRgn(rgn, rgn, cut, RGN_DIFF);
      DeleteObject(cut);
    }
  }
  // The window's part is the DC's visible region, apart from its clip: a clip
  // region the program selects (in coordinates of the window, as the origin
  // says) narrows it and never widens it, and selecting none restores it.
  if (pk::gdi::DC* d = pk::gdi::findDC(dc)) {
    if (pk::gdi::RegionObject* visible = pk::gdi::find<pk::gdi::RegionObject>(rgn)) {
      d->visible = visible->region;
      d->hasVisible = true;
    }
    d->clipOrigin = origin;
  }
  DeleteObject(rgn);
  OurDCs()[dc] = top;
  return dc;
}

bool ReleaseWindowDCInternal(HDC dc) {
  Lock lk(S().lock);
  auto it = OurDCs().find(dc);
  if (it == OurDCs().end()) return false;
  // What was drawn through the DC outside painting is shown too.
  if (Window* tw = W(it->second); tw && S().display && ReallyVisible(tw)) {
    RECT box;
    POINT org{};
    if (GetClipBox(dc, &box) != NULLREGION && GetViewportOrgEx(dc, &org)) {
      RECT top = ScreenRect(tw);
      OffsetRect(&box, org.x + top.left, org.y + top.top);
      S().display->SurfaceChanged(it->second, box);
    }
  }
  OurDCs().erase(it);
  DeleteDC(dc);
  return true;
}

namespace {
// The caption's title starts this far in from the frame and keeps clear of
// room for three caption buttons at the right (close, maximise, minimise, or
// a palette's own beside its close box).
constexpr int kCaptionTextInset = 4;
int CaptionButtonRoom(DWORD exStyle) { return 3 * CaptionButtonWidthOf(exStyle); }
}  // namespace

int CaptionWidthFor(const char* title, DWORD style, DWORD exStyle) {
  RECT m;
  ComputeNonClient(style, exStyle, false, &m);
  int text = 0;
  if (title && *title) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, title, -1, &r, DT_SINGLELINE | DT_CALCRECT);
    SelectObject(dc, old);
    DeleteDC(dc);
    text = r.right - r.left;
  }
  // One pixel more than the text, so that rounding never ends it in an ellipsis.
  return m.left + m.right + kCaptionTextInset + text + 1 + CaptionButtonRoom(exStyle);
}

// The frame, caption, caption buttons and menu bar of a window, drawn flat.
void PaintNonClient(HWND hwnd) {
  DWORD style, exStyle;
  bool active, hasMenu;
  RECT wr, client;
  HMENU menu;
  SCROLLINFO bars[2];
  UINT barArrows[2];
  {
    Lock lk(S().lock);
    Window* w = W(hwnd);
    if (!w) return;
    style = w->style;
    exStyle = w->exStyle;
    for (int b = 0; b < 2; ++b) bars[b] = w->scroll[b], barArrows[b] = w->scrollArrows[b];
    active = TopLevelOf(hwnd) == S().active;
    menu = IsChildStyle(w) ? nullptr : w->menu;
    hasMenu = menu != nullptr;
    wr = ScreenRect(w);
    const POINT co = ClientOrigin(w);
    client = {co.x - wr.left, co.y - wr.top, co.x - wr.left + w->client.right - w->client.left,
              co.y - wr.top + w->client.bottom - w->client.top};
  }
  RECT m;
  ComputeNonClient(style, exStyle, hasMenu && !(style & WS_MINIMIZE), &m);
  if (!m.left && !m.top && !m.right && !m.bottom) return;
  HDC dc = MakeWindowDC(hwnd, false, nullptr);
  if (!dc) return;
  int w = wr.right - wr.left, h = wr.bottom - wr.top;
  RECT all{0, 0, w, h};
  // Everything outside the client area gets the frame colour, then the parts
  // on top; the client area keeps what the window and its children drew (a
  // frame painted alone, as on activation, is not followed by a client paint).
  ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
  FillRect(dc, &all, (HBRUSH)(INT_PTR)((active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER) + 1));
  if (style & WS_BORDER) FrameRect(dc, &all, (HBRUSH)(COLOR_WINDOWFRAME + 1));
  int frame = m.left - ((exStyle & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE) : 0) -
              ((exStyle & WS_EX_STATICEDGE) ? 1 : 0);
  int y = frame;
  if ((style & WS_CAPTION) == WS_CAPTION) {
    int cap = CaptionHeightOf(exStyle);
    RECT cr{frame, y, w - frame, y + cap};
    FillRect(dc, &cr, (HBRUSH)(INT_PTR)((active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION) + 1));
    char title[256] = "";
    {
      Lock lk(S().lock);
      if (Window* win = W(hwnd)) snprintf(title, sizeof title, "%s", win->text.c_str());
    }
    if (*title) {
      RECT tr = cr;
      tr.left += kCaptionTextInset;
      tr.right -= CaptionButtonRoom(exStyle);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
      HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      DrawTextA(dc, title, -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
      SelectObject(dc, old);
    }
    if (style & WS_SYSMENU) {
      int bw = CaptionButtonWidthOf(exStyle);
      RECT b{cr.right - bw, cr.top + 1, cr.right - 1, cr.bottom - 1};
      DrawFrameControl(dc, &b, DFC_CAPTION, DFCS_CAPTIONCLOSE);
      if (style & WS_MAXIMIZEBOX) {
        OffsetRect(&b, -bw, 0);
        DrawFrameControl(dc, &b, DFC_CAPTION, (style & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX);
      }
      if (style & WS_MINIMIZEBOX) {
        OffsetRect(&b, -bw, 0);
        DrawFrameControl(dc, &b, DFC_CAPTION, DFCS_CAPTIONMIN);
      }
    }
    y += cap;
  }
  if (hasMenu && !(style & WS_MINIMIZE)) {
    RECT mr{frame, y, w - frame, y + GetSystemMetrics(SM_CYMENU)};
    FillRect(dc, &mr, (HBRUSH)(COLOR_MENU + 1));
    // The items' titles from left to right, greyed when disabled; items
    // without text (the MDI child's system items) are left out.
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int hot = MenuBarHotItem(hwnd);
    for (const auto& [position, rect] : MenuBarItemRects(hwnd)) {
      char text[128] = "";
      GetMenuStringA(menu, (UINT)position, text, sizeof text, MF_BYPOSITION);
      RECT tr = rect;
      bool grey = (GetMenuState(menu, (UINT)position, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) != 0;
      if (position == hot) FillRect(dc, &tr, (HBRUSH)(COLOR_HIGHLIGHT + 1));
      SetTextColor(dc, GetSysColor(grey ? COLOR_GRAYTEXT : position == hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
      DrawTextA(dc, text, -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    SelectObject(dc, oldFont);
  }
  // The scroll bars lie along the client area's right and bottom edges, with
  // a plain square where both meet.
  const bool enabled = !(style & WS_DISABLED);
  const int vs = GetSystemMetrics(SM_CXVSCROLL), hs = GetSystemMetrics(SM_CYHSCROLL);
  if (style & WS_VSCROLL) {
    RECT bar{client.right, client.top, client.right + vs, client.bottom};
    DrawScrollBar(dc, bar, true, bars[SB_VERT], enabled ? barArrows[SB_VERT] : ESB_DISABLE_BOTH);
  }
  if (style & WS_HSCROLL) {
    RECT bar{client.left, client.bottom, client.right, client.bottom + hs};
    DrawScrollBar(dc, bar, false, bars[SB_HORZ], enabled ? barArrows[SB_HORZ] : ESB_DISABLE_BOTH);
  }
  if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) {
    RECT corner{client.right, client.bottom, client.right + vs, client.bottom + hs};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  if (exStyle & WS_EX_CLIENTEDGE) {
    // Around the client area and its scroll bars.
    RECT e{m.left - GetSystemMetrics(SM_CXEDGE), m.top - GetSystemMetrics(SM_CYEDGE),
           w - m.right + ((style & WS_VSCROLL) ? vs : 0) + GetSystemMetrics(SM_CXEDGE),
           h - m.bottom + ((style & WS_HSCROLL) ? hs : 0) + GetSystemMetrics(SM_CYEDGE)};
    DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
  }
  ReleaseWindowDCInternal(dc);
}

}  // namespace pkuser

using namespace pkuser;

BOOL pkGetWindowSurface(HWND hwnd, PkSurfaceBits* out) {
  if (!out) return FALSE;
  Lock lk(S().lock);
  HWND top = TopLevelOf(hwnd);
  Window* tw = W(top);
  if (!tw) return FALSE;
  HBITMAP bmp = SurfaceOf(top, ScreenRect(tw));
  DIBSECTION ds{};
  if (!bmp || GetObjectA(bmp, sizeof ds, &ds) != sizeof ds || !ds.dsBm.bmBits) return FALSE;
  *out = {ds.dsBm.bmBits, (int)ds.dsBm.bmWidth, std::abs((int)ds.dsBm.bmHeight), (int)ds.dsBm.bmWidthBytes};
  return TRUE;
}

void pkLockWindows(BOOL lock) {
  if (lock) S().lock.lock();
  else S().lock.unlock();
}

BOOL pkSaveWindowPng(HWND hwnd, const char* path) {
  HWND top;
  HBITMAP bmp;
  {
    Lock lk(S().lock);
    top = TopLevelOf(hwnd);
    Window* tw = W(top);
    if (!tw) return FALSE;
    bmp = SurfaceOf(top, ScreenRect(tw));
  }
  return bmp ? pkSaveBitmapPng(bmp, path) : FALSE;
}
