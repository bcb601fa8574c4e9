// The split view's window: layout, paper scrolling, invalidation, painting and overlays.
#include "PKW4PlaneViewSplit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "KxString.h"
#include "PKCaughtException.h"
#include "PKW4PlaneViewInternal.h"
#include "kxwWindowState.h"
#include "qzw/qzLastError.h"
#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/user.h"

// Turns window messages into pane geometry, scroll positions and pixels. Layout cuts the client
// area at the split point, makes a canvas per pane and passes the owner's zoom to SetPaper, whose
// scroll positions GetPaneView and GetPaperRects then read to place the page. Drawing is driven by
// a bit mask held by the owner: painting reads it, DrawClient renders and copies the canvases it
// names, and the overlays go on top. The mask is replaced only after a paint has finished. Without
// an owner there is no scene, and the drawing code returns early.
PK_DECLARE_RESOURCES(pkw3DRX4);

namespace PKTOOL {

HINSTANCE FourPlaneResources() { return pkResourceModule(pk_resources_pkw3DRX4()); }

namespace {

constexpr COLORREF kPaneGrey = RGB(162, 162, 162);

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
bool HasArea(const RECT& r) { return Width(r) > 0 && Height(r) > 0; }

void Line(HDC dc, POINT a, POINT b) {
  MoveToEx(dc, a.x, a.y, nullptr);
  LineTo(dc, b.x, b.y);
}

}  // namespace

PKW4PlaneViewSplit::PKW4PlaneViewSplit() {
  for (int i = 0; i < 4; ++i) {
    m_canvas[i].Init();
    // Pane 0 needs one byte per pixel because ComposePerspective halves and replaces single bytes;
    // the plan panes are copied to the window as they are.
    m_canvas[i].SetBitCount(i == 0 ? 8 : 32);
    // A rectangle of four equal values has no area, so HasArea rejects it and HitPane cannot match
    // it until Layout has run.
    m_pane[i] = {-1, -1, -1, -1};
  }
  const HMODULE previous = kxwSetInstanceHandle(FourPlaneResources());
  // Slot k holds bitmap id 133 + k, so the 18 slots cover ids 133 to 150, and DrawMarkers
  // subtracts 133 to find them again. A bitmap that fails to load leaves a null slot, which
  // DrawMarkers skips.
  for (int k = 0; k < kMarkerCount; ++k)
    m_markers[k] = LoadBitmapA(FourPlaneResources(), MAKEINTRESOURCEA(133 + k));
  kxwSetInstanceHandle(previous);
  m_manipulator.Initialize(1, 3, 36);
}

PKW4PlaneViewSplit::~PKW4PlaneViewSplit() {
  // WM_DESTROY frees the canvases as well, so Free has to accept a canvas that is already freed.
  for (PK3DCanvas& c : m_canvas) c.Free();
  for (HBITMAP& b : m_markers)
    if (b) DeleteObject(b), b = nullptr;
  if (m_hWnd && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  if (m_treeImages) ImageList_Destroy(m_treeImages), m_treeImages = nullptr;
}

void PKW4PlaneViewSplit::GetWndClassName(KxString* out) { *out = "PKW4PlaneViewSplit"; }

void PKW4PlaneViewSplit::SetCamera(const PK3D4PlanVector& eye, const PK3D4PlanVector& target, const double* distance) {
  if (PK3D4PlanScene* s = GetScene()) s->SetEyeTarget(eye, target, distance);
}

void PKW4PlaneViewSplit::ClearPanes() {
  for (RECT& r : m_pane) r = {-1, -1, -1, -1};
}

void PKW4PlaneViewSplit::Redraw(int mask, int refresh) {
  if (m_owner) m_owner->SetRedraw(mask, refresh);
  else Invalidate(mask);
}

PK3D4PlanPaneStyle PKW4PlaneViewSplit::Style() const {
  PK3D4PlanPaneStyle s;
  if (!m_owner) return s;
  s.shade = m_owner->GetShade();
  s.wireframe = m_owner->GetWireframe();
  s.perspectiveGrid = m_owner->GetPerspectiveGrid();
  s.planGrid = m_owner->GetPlanGrid();
  m_owner->GetLightDirection(s.light);
  return s;
}

int PKW4PlaneViewSplit::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                             DWORD) {
  // Unpacked for every message but meaningful only for the mouse ones. The macros keep the sign,
  // which matters when a captured pointer is left of or above the client area.
  const POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    // A result of -1 makes Windows abandon the window's creation, so a missing scroll bar or tree
    // fails the whole window.
    case WM_CREATE:
      *result = CreateChildren() ? 0 : -1;
      return TRUE;
    case WM_DESTROY:
      for (PK3DCanvas& c : m_canvas) c.Free();
      return FALSE;
    case WM_SIZE:
      OnSize(LOWORD(lParam), HIWORD(lParam));
      *result = 0;
      return TRUE;
    case WM_PAINT:
      RunGuarded(m_hWnd, [&] { OnPaint(); });
      *result = 0;
      return TRUE;
    case WM_ERASEBKGND:
      *result = OnEraseBackground(reinterpret_cast<HDC>(wParam));
      return TRUE;
    case WM_NOTIFY: {
      const NMHDR* n = reinterpret_cast<const NMHDR*>(lParam);
      if (n && n->idFrom == kIdTree && n->code == TVN_SELCHANGEDA) {
        RunGuarded(m_hWnd, [&] { OnTreeSelChanged(); });
        *result = 0;
        return TRUE;
      }
      return FALSE;
    }
    // For a scroll bar control lParam is the bar's handle, and the thumb position is the signed
    // high word of wParam. OnScroll checks the handle against the direction.
    case WM_HSCROLL:
    case WM_VSCROLL:
      RunGuarded(m_hWnd, [&] {
        OnScroll(reinterpret_cast<HWND>(lParam), LOWORD(wParam), short(HIWORD(wParam)), message == WM_VSCROLL);
      });
      *result = 0;
      return TRUE;
    case WM_MOUSEMOVE:
      RunGuarded(m_hWnd, [&] { OnMouseMove(wParam, p); });
      *result = 0;
      return TRUE;
    case WM_LBUTTONDOWN:
      RunGuarded(m_hWnd, [&] { OnLeftDown(wParam, p); });
      *result = 0;
      return TRUE;
    case WM_LBUTTONUP:
      RunGuarded(m_hWnd, [&] { OnLeftUp(wParam, p); });
      *result = 0;
      return TRUE;
    case WM_RBUTTONDOWN:
      RunGuarded(m_hWnd, [&] { OnRightDown(p); });
      *result = 0;
      return TRUE;
    case WM_RBUTTONUP:
      RunGuarded(m_hWnd, [&] { OnRightUp(); });
      *result = 0;
      return TRUE;
    default:
      return FALSE;
  }
}

// Returns 1 only when both bars and the tree exist. The bars start with no size; ShowScrollBars
// places them once Layout knows pane 0.
int PKW4PlaneViewSplit::CreateChildren() {
  const HINSTANCE inst = kxwGetInstanceHandle();
  HWND v = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 0, 0, m_hWnd,
                           (HMENU)(INT_PTR)kIdVScroll, inst, nullptr);
  HWND h = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 0, 0, m_hWnd,
                           (HMENU)(INT_PTR)kIdHScroll, inst, nullptr);
  if (!v || !h) return 0;
  m_vbar.Attach(v);
  m_hbar.Attach(h);
  BuildObjectTree();
  return m_tree.GetHandle() ? 1 : 0;
}

// ---- Layout -------------------------------------------------------------------------

void PKW4PlaneViewSplit::OnSize(int w, int h) {
  // A minimised window reports 0 by 0. Skipping such sizes keeps the split point and m_prevClient,
  // so the proportions survive until a usable size arrives, and it keeps the clamp range 1 to w -
  // 2 from being empty.
  if (w > 3 && h > 3) {
    if (m_splitX == 0 && m_splitY == 0) {
      m_splitX = w / 2;
      m_splitY = h / 2;
    } else {
      // Keeps the split at the same fraction of the client area: a split at 400 in a width of 800
      // moves to 400 * 1000 / 800 = 500 when the width becomes 1000. The clamp leaves at least one
      // pixel on either side of the line.
      const int pw = Width(m_prevClient), ph = Height(m_prevClient);
      if (pw > 0 && ph > 0) {
        double sx = double(m_splitX) * w / pw, sy = double(h) * m_splitY / ph;
        m_splitX = std::max(1, std::min(w - 2, RoundHalfUp(&sx)));
        m_splitY = std::max(1, std::min(h - 2, RoundHalfUp(&sy)));
      }
    }
    RunGuarded(m_hWnd, [&] { Layout(); });
    m_prevClient = {0, 0, w, h};
  }
  // The canvases are new, so the next paint has to cover the whole window, render all plan panes
  // and draw the camera overlays. This only sets the flags and invalidates nothing itself.
  if (m_owner) m_owner->SetRedrawFlags(0x110100);
}

void PKW4PlaneViewSplit::Layout() {
  RECT c = {0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &c);
  const int w = c.right, h = c.bottom, sx = m_splitX, sy = m_splitY;
  const int V = GetSystemMetrics(SM_CXVSCROLL), H = GetSystemMetrics(SM_CYHSCROLL);
  // Column sx and row sy belong to no pane; they hold the black split lines. With an 800 by 600
  // client, a split at (400, 300) and bars 17 wide, pane 1 is 0..400 by 0..300, pane 3 is 401..800
  // by 301..600, and pane 0 is 401..783 by 0..283.
  m_pane[1] = {0, 0, sx, sy};
  m_pane[2] = {0, sy + 1, sx, h};
  // Pane 0 gives up room for its bars, so a split close to the right or top edge makes its width
  // or height zero or negative. Code that uses this rectangle has to test it with HasArea first.
  m_pane[0] = {sx + 1, 0, w - V, sy - H};
  m_pane[3] = {sx + 1, sy + 1, w, h};
  // With m_splitterPart at 0 or more the bars and the tree stay where they are; they follow the
  // panes at the next Layout that finds it negative.
  if (m_splitterPart < 0) {
    ShowScrollBars(1);
    ShowObjectTree(1);
  }
  // A canvas of exactly each pane's size; a pane that cannot have one stays undrawn,
  // and the failure is reported once the others are made.
  bool failed = false;
  for (int i = 0; i < 4; ++i) {
    m_canvas[i].Free();
    if (HasArea(m_pane[i]) && !m_canvas[i].Create(Width(m_pane[i]), Height(m_pane[i]))) failed = true;
  }
  // Has to come after the rectangles, since SetPaper measures pane 0, and before the throw, so
  // that the scroll state matches the new layout even when a canvas could not be made.
  if (m_owner) SetPaper(m_owner->GetMagnification(), m_owner->GetPaperWidth(), m_owner->GetPaperHeight(), 0);
  if (failed) throw std::bad_alloc();
}

void PKW4PlaneViewSplit::RebuildPerspectiveTarget() {
  m_canvas[0].Free();
  if (HasArea(m_pane[0]) && !m_canvas[0].Create(Width(m_pane[0]), Height(m_pane[0]))) throw std::bad_alloc();
}

void PKW4PlaneViewSplit::ShowScrollBars(int show) {
  if (!m_vbar.GetHandle() || !m_hbar.GetHandle()) return;
  if (!show) {
    ::ShowWindow(m_vbar, SW_HIDE);
    ::ShowWindow(m_hbar, SW_HIDE);
    return;
  }
  const RECT& p = m_pane[0];
  const int V = GetSystemMetrics(SM_CXVSCROLL), H = GetSystemMetrics(SM_CYHSCROLL);
  // When pane 0 has no width its right edge lies at or left of its left edge. Starting at p.left
  // keeps the bar from covering the split line and the plan panes.
  const int x = Width(p) > 0 ? p.right : p.left;
  SetWindowPos(m_vbar, nullptr, x, 0, V, std::max(0, Height(p)), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SetWindowPos(m_hbar, nullptr, p.left, p.bottom, std::max(0, Width(p)), H,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void PKW4PlaneViewSplit::SetPaper(const double* zoom, int paperWidth, int paperHeight, int redrawScrollBars) {
  m_zoom = *zoom;
  m_paperWidth = paperWidth;
  m_paperHeight = paperHeight;
  const double zw = paperWidth * m_zoom, zh = paperHeight * m_zoom;
  const int cw = RoundHalfUp(&zw), ch = RoundHalfUp(&zh);
  // A negative centre means none has been chosen yet, so the view starts at the middle of the
  // page. Centres are stored in unzoomed page units, which is what keeps the same page point in
  // view when the zoom changes.
  if (m_perspCentreX < 0 || m_perspCentreY < 0) {
    m_perspCentreX = paperWidth / 2.0;
    m_perspCentreY = paperHeight / 2.0;
  }
  const int pw = Width(m_pane[0]), ph = Height(m_pane[0]);
  // Finds the scroll position that puts the stored centre in the middle of the pane. For a pane of
  // 400, a page of 1000 and a centre of 500, zoom 1 gives 500 - 200 = 300 and zoom 2 gives 1000 -
  // 200 = 800. Content that fits the pane is not scrolled at all.
  auto position = [&](int pane, int content, double centre) {
    if (pane >= content) return 0;
    const double v = m_zoom * centre - pane / 2.0;
    int pos = TruncateToInt(&v);
    if (pos < 0) pos = 0;
    // The last position is content - pane - 1, the same limit OnScroll applies; for content 2000
    // and pane 400 that is 1599. Content is larger than the pane here, so the limit is never
    // negative.
    if (pos > content - pane - 1) pos = content - pane - 1;
    return pos;
  };
  m_scrollX = position(pw, cw, m_perspCentreX);
  m_scrollY = position(ph, ch, m_perspCentreY);
  auto bar = [&](HWND b, int pane, int content, int pos) {
    if (!b) return;
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // Taking the larger of pane and content leaves position 0 as the only one when the page fits:
    // pane 500 and content 300 give nMax 499 with a page of 500.
    si.nMax = std::max(pane, content) - 1;
    si.nPage = UINT(std::max(pane, 0));
    si.nPos = pos;
    const bool scrolls = content > pane;
    SetScrollInfo(b, SB_CTL, &si, scrolls ? redrawScrollBars : FALSE);
    EnableScrollBar(b, SB_CTL, scrolls ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
  };
  bar(m_hbar.GetHandle(), pw, cw, m_scrollX);
  bar(m_vbar.GetHandle(), ph, ch, m_scrollY);
  // Half the shorter side of the zoomed page becomes one view unit, so the picture grows with the
  // zoom: a page of 800 by 600 at zoom 1 gives 300. The minimum of 2 keeps the scale positive for
  // a page without a size.
  if (PK3D4PlanScene* s = GetScene()) s->paneScale[0] = std::max(2, std::min(cw / 2, ch / 2));
}

void PKW4PlaneViewSplit::ScrollBy(int dx, int dy) { SetPerspectiveScroll(m_scrollX + dx, m_scrollY + dy); }

// Moves the bars and their mirrors only. The stored centres, from which SetPaper works out the
// positions, are not touched here, and no redraw of the pane is requested.
void PKW4PlaneViewSplit::SetPerspectiveScroll(int x, int y) {
  auto set = [](HWND b, int pos, int& mirror) {
    // Without a bar there is no range to clamp to, so the mirror is merely kept from going
    // negative.
    if (!b) {
      mirror = std::max(0, pos);
      return;
    }
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(b, SB_CTL, &si);
    const int hi = si.nMax - int(si.nPage) + 1;
    pos = std::max(si.nMin, std::min(pos, std::max(si.nMin, hi)));
    SetScrollPos(b, SB_CTL, pos, TRUE);
    mirror = pos;
  };
  set(m_hbar.GetHandle(), x, m_scrollX);
  set(m_vbar.GetHandle(), y, m_scrollY);
}

void PKW4PlaneViewSplit::OnScroll(HWND bar, int code, int thumb, bool vertical) {
  // Ignores a message whose bar is not the one for its direction, including one with no bar
  // handle.
  if (!bar || bar != (vertical ? m_vbar.GetHandle() : m_hbar.GetHandle())) return;
  SCROLLINFO si = {};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(bar, SB_CTL, &si);
  int pos = si.nPos;
  // The horizontal codes have the same values as the vertical ones, so one switch serves both
  // bars. Other codes, such as the end of a scroll, keep the current position but still pass
  // through the clamp and the redraw below.
  switch (code) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= int(si.nPage); break;
    case SB_PAGEDOWN: pos += int(si.nPage); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = thumb; break;
    default: break;
  }
  pos = std::max(si.nMin, std::min(pos, si.nMax - int(si.nPage)));
  SetScrollPos(bar, SB_CTL, pos, TRUE);
  // The reverse of the calculation in SetPaper: page size 400, position 800 and zoom 2 give (200 +
  // 800) / 2 = 500. Storing it here lets a later zoom or layout keep the place the user scrolled
  // to.
  const double centre = (int(si.nPage) / 2 + pos) / m_zoom;
  if (vertical) m_scrollY = pos, m_perspCentreY = centre;
  else m_scrollX = pos, m_perspCentreX = centre;
  Redraw(1, 1);
}

// ---- Coordinates ----------------------------------------------------------------------

void PKW4PlaneViewSplit::GetPaneView(int pane, tagPANEVIEW* v, bool clientRelative) const {
  const RECT& r = m_pane[pane];
  const PK3D4PlanScene* s = GetScene();
  v->pane = pane;
  v->scale = s ? s->paneScale[pane] : 320;
  v->offsetX = s ? s->panCentre[pane].x : 0.0;
  v->offsetY = s ? s->panCentre[pane].y : 0.0;
  const int pw = Width(r), ph = Height(r);
  v->centreX = pw / 2;
  v->centreY = ph / 2;
  if (pane == 0) {
    const double zw = m_paperWidth * m_zoom, zh = m_paperHeight * m_zoom;
    const int cw = RoundHalfUp(&zw), ch = RoundHalfUp(&zh);
    // On an axis where the page is larger than the pane, the page centre moves with the scroll
    // position: content 2000 scrolled by 800 puts it at 1000 - 800 = 200, the middle of a 400
    // pixel pane. An axis where the page fits keeps the pane's own middle.
    if (cw > pw) v->centreX = cw / 2 - m_scrollX;
    if (ch > ph) v->centreY = ch / 2 - m_scrollY;
  }
  // Pane-relative values suit the canvases, whose origin is the pane's corner. Overlays are drawn
  // in the DC of the whole client area and need the pane's corner added.
  if (clientRelative) {
    v->centreX += r.left;
    v->centreY += r.top;
  }
}

POINT PKW4PlaneViewSplit::ProjectToPane(const tagPANEVIEW* view, const PK3D4PlanVector& p) {
  return PKTOOL::ProjectToPane(*view, p.x, p.y);
}

void PKW4PlaneViewSplit::PaneToView(int pane, POINT client, PK3D4PlanVector* out) const {
  tagPANEVIEW v;
  GetPaneView(pane, &v, false);
  const RECT& r = m_pane[pane];
  // Guards the divisions below against a scale of zero. The pixel offset from the pane's centre is
  // divided by the scale and the pan taken off: 160 pixels right of the centre at scale 320 is 0.5
  // with no pan. Client y grows downwards, so its difference is reversed.
  const double s = v.scale > 0 ? v.scale : 1;
  out->x = (client.x - r.left - v.centreX) / s - v.offsetX;
  out->y = (r.top + v.centreY - client.y) / s - v.offsetY;
  out->z = 0.0;
}

bool PKW4PlaneViewSplit::ClipToPane(int pane, POINT* a, POINT* b) const {
  const RECT& r = m_pane[pane];
  // Moves the end p outside onto the edge at coordinate `edge` of axis x (or y).
  auto cutX = [](POINT& p, const POINT& q, long edge) {
    // The divisor cannot be zero, because p is strictly beyond the edge and q is not. The product
    // is 64 bits wide to avoid overflow for points projected far away. Cutting (-10, 0) to (10,
    // 20) at x = 0 gives y = 0 + 20 * 10 / 20 = 10.
    p.y = LONG(p.y + (long long)(q.y - p.y) * (edge - p.x) / (q.x - p.x));
    p.x = edge;
  };
  auto cutY = [](POINT& p, const POINT& q, long edge) {
    p.x = LONG(p.x + (long long)(q.x - p.x) * (edge - p.y) / (q.y - p.y));
    p.y = edge;
  };
  // Each side is handled in turn using ends the earlier sides have already moved, so a line
  // passing outside a corner is rejected by a later test. The caller's points may therefore be
  // changed even when the result is false. Points on the right and bottom edges count as inside,
  // unlike in HitPane.
  if (a->x < r.left && b->x < r.left) return false;
  if (a->x < r.left) cutX(*a, *b, r.left);
  else if (b->x < r.left) cutX(*b, *a, r.left);
  if (a->x > r.right && b->x > r.right) return false;
  if (a->x > r.right) cutX(*a, *b, r.right);
  else if (b->x > r.right) cutX(*b, *a, r.right);
  if (a->y < r.top && b->y < r.top) return false;
  if (a->y < r.top) cutY(*a, *b, r.top);
  else if (b->y < r.top) cutY(*b, *a, r.top);
  if (a->y > r.bottom && b->y > r.bottom) return false;
  if (a->y > r.bottom) cutY(*a, *b, r.bottom);
  else if (b->y > r.bottom) cutY(*b, *a, r.bottom);
  return true;
}

int PKW4PlaneViewSplit::HitSplitter(POINT p) const {
  const bool onV = std::abs(p.x - m_splitX) <= 2, onH = std::abs(p.y - m_splitY) <= 2;
  // The crossing has to be tested first, since a point there is near both lines. Results are 0 for
  // the crossing, 1 for the vertical line, 2 for the horizontal one and -1 for neither, with two
  // pixels of tolerance on either side.
  if (onV && onH) return 0;
  if (onV) return 1;
  if (onH) return 2;
  return -1;
}

int PKW4PlaneViewSplit::HitPane(POINT p) const {
  for (int i = 0; i < 4; ++i) {
    const RECT& r = m_pane[i];
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return i;
  }
  // Reached on the split lines, over the strips beside pane 0 and outside the window.
  return -1;
}

void PKW4PlaneViewSplit::GetPaperRects(RECT* inPane, RECT* onPaper, int* bothScrolled) const {
  const double zw = m_paperWidth * m_zoom, zh = m_paperHeight * m_zoom;
  const int cw = RoundHalfUp(&zw), ch = RoundHalfUp(&zh);
  const int pw = Width(m_pane[0]), ph = Height(m_pane[0]);
  // Works out one axis and reports whether it scrolls. Pane 400, content 2000 and position 800
  // show page pixels 800..1200 across the full pane 0..400. Content 300 in the same pane is
  // centred at 50..350 and shows page pixels 0..300. Both ranges are in zoomed pixels.
  auto axis = [](int content, int pane, int pos, LONG& a0, LONG& a1, LONG& p0, LONG& p1) {
    if (content > pane) {
      a0 = 0, a1 = pane;
      const double end = double(pane) + pos;
      p0 = pos, p1 = std::min(content, RoundHalfUp(&end));
      return true;
    }
    a0 = (pane - content) / 2, a1 = a0 + content;
    p0 = 0, p1 = content;
    return false;
  };
  RECT a, p;
  const bool sx = axis(cw, pw, m_scrollX, a.left, a.right, p.left, p.right);
  const bool sy = axis(ch, ph, m_scrollY, a.top, a.bottom, p.top, p.bottom);
  if (inPane) *inPane = a;
  if (onPaper) *onPaper = p;
  if (bothScrolled) *bothScrolled = sx && sy;
}

// ---- Invalidation and painting ---------------------------------------------------------

void PKW4PlaneViewSplit::Invalidate(int mask) {
  if (!m_hWnd || !IsWindow(m_hWnd)) return;
  // The lowest pane bit wins and the rest of the mask is ignored, so 0x3 invalidates pane 0 alone.
  // To refresh several panes at once, pass a mask without these four bits.
  for (int i = 0; i < 4; ++i)
    if (mask & (1 << i)) {
      ::InvalidateRect(m_hWnd, &m_pane[i], FALSE);
      return;
    }
  if (mask & 0x70) {
    RECT u = {0, 0, 0, 0};
    // UnionRect yields one bounding rectangle and skips empty ones. With all three plan panes
    // present it spans the client area, pane 0 included.
    for (int i = 1; i < 4; ++i) UnionRect(&u, &u, &m_pane[i]);
    if (!IsRectEmpty(&u)) ::InvalidateRect(m_hWnd, &u, FALSE);
    return;
  }
  if (mask & 0x80) {
    RECT c;
    ::GetClientRect(m_hWnd, &c);
    // Takes the strips right of and below pane 0 out of the region, so the scroll bar area is not
    // invalidated with the panes. If a region cannot be made, or nothing is left of it, the whole
    // window is invalidated instead.
    const RECT& p = m_pane[0];
    HRGN all = CreateRectRgnIndirect(&c);
    HRGN vstrip = CreateRectRgn(Width(p) > 0 ? p.right : p.left, 0, c.right, m_splitY);
    int kind = all && vstrip ? CombineRgn(all, all, vstrip, RGN_DIFF) : ERROR;
    if (kind != ERROR && kind != NULLREGION && Width(p) > 0) {
      HRGN hstrip = CreateRectRgn(p.left, Height(p) > 0 ? p.bottom : 0, p.right, m_splitY);
      kind = hstrip ? CombineRgn(all, all, hstrip, RGN_DIFF) : ERROR;
      if (hstrip) DeleteObject(hstrip);
    }
    if (kind == ERROR || kind == NULLREGION) ::InvalidateRect(m_hWnd, nullptr, FALSE);
    else ::InvalidateRgn(m_hWnd, all, FALSE);
    if (all) DeleteObject(all);
    if (vstrip) DeleteObject(vstrip);
    return;
  }
  // Bits above 0x100 invalidate nothing by themselves; they only tell the next paint what to
  // render.
  if (mask & 0x100) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void PKW4PlaneViewSplit::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  RECT c;
  ::GetClientRect(m_hWnd, &c);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateCompatibleBitmap(dc, std::max<LONG>(1, c.right), std::max<LONG>(1, c.bottom));
  HGDIOBJ old = SelectObject(mem, bmp);
  // Runs on the way out even when drawing throws. The old bitmap goes back first because a
  // selected bitmap cannot be deleted, and without EndPaint the area would stay invalid and
  // WM_PAINT would keep coming.
  struct Release {
    HDC mem;
    HBITMAP bmp;
    HGDIOBJ old;
    HWND wnd;
    PAINTSTRUCT* ps;
    ~Release() {
      SelectObject(mem, old);
      DeleteObject(bmp);
      DeleteDC(mem);
      EndPaint(wnd, ps);
    }
  } release{mem, bmp, old, m_hWnd, &ps};
  const int mask = m_owner ? m_owner->GetRedrawFlags() : 0x110100;
  if (m_owner) {
    // Panes the mask leaves alone keep what the window shows.
    BitBlt(mem, 0, 0, c.right, c.bottom, dc, 0, 0, SRCCOPY);
    DrawClient(mem, mask, true);
  }
  BitBlt(dc, 0, 0, c.right, c.bottom, mem, 0, 0, SRCCOPY);
  if (m_owner) {
    // Leaves a default for paints nobody asked for, such as after the window is uncovered: the
    // perspective is rendered again, while the plan panes are copied from their canvases without
    // rendering. If DrawClient throws this line is not reached, so the requested work stays in the
    // mask.
    m_owner->SetRedrawFlags(0x10100);
    m_owner->FlushPanelRefresh();
  }
}

// Draws the panes in place of a plain background, leaving out the selection handles, null objects
// and markers. The mask is not reset, so the paint that follows still sees the full request.
// Returning 1 tells Windows that nothing is left to erase.
LRESULT PKW4PlaneViewSplit::OnEraseBackground(HDC dc) {
  if (!m_owner || !dc) return 0;
  RunGuarded(m_hWnd, [&] {
    const int mask = m_owner->GetRedrawFlags();
    DrawClient(dc, mask, false);
  });
  return 1;
}

void PKW4PlaneViewSplit::DrawClient(HDC dc, int mask, bool allOverlays) {
  PK3D4PlanScene* scene = GetScene();
  if (!scene) return;
  const PK3D4PlanPaneStyle style = Style();
  if (mask & 0x181) RenderPerspective();
  // Rendering and copying answer to different bits. Shifting 0x10000 by i gives 0x20000, 0x40000
  // and 0x80000 for panes 1 to 3, while the copy loop below looks at 0x1F0 and the pane's low bit.
  // So 0x8 alone shows pane 3's existing canvas again, and 0x100000 alone refreshes the canvases
  // without copying them.
  for (int i = 1; i < 4; ++i)
    if (((mask & 0x100000) || (mask & (0x10000 << i))) && HasArea(m_pane[i]) && m_canvas[i].IsCreated()) {
      tagPANEVIEW v;
      GetPaneView(i, &v, false);
      RenderPlanPane(*scene, m_canvas[i], v, style);
    }
  if (mask & 0x181) ComposePerspective(dc);
  for (int i = 1; i < 4; ++i)
    if (mask & (0x1F0 | (1 << i))) CopyCanvas(dc, i);
  // Has to follow the copies, which would otherwise overwrite the overlays.
  DrawOverlays(dc, mask, allOverlays);
}

void PKW4PlaneViewSplit::RenderPerspective() {
  PK3D4PlanScene* scene = GetScene();
  if (!scene || !HasArea(m_pane[0]) || !m_canvas[0].IsCreated()) return;
  tagPANEVIEW v;
  GetPaneView(0, &v, false);
  RenderPerspectivePane(*scene, m_canvas[0], v, Style());
}

void PKW4PlaneViewSplit::CopyCanvas(HDC dc, int pane) {
  const BITMAPINFO* info = nullptr;
  uint8_t* bits = nullptr;
  if (!HasArea(m_pane[pane]) || !m_canvas[pane].GetBitmap(&info, &bits)) return;
  const int w = m_canvas[pane].width, h = m_canvas[pane].height;
  SetDIBitsToDevice(dc, m_pane[pane].left, m_pane[pane].top, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), bits, info,
                    DIB_RGB_COLORS);
}

void PKW4PlaneViewSplit::ComposePerspective(HDC dc) {
  PK3DCanvas& c = m_canvas[0];
  const BITMAPINFO* info = nullptr;
  uint8_t* bits = nullptr;
  if (!HasArea(m_pane[0]) || !c.GetBitmap(&info, &bits)) return;
  // Composed in a separate buffer so that the canvas stays as rendered; halving in place would
  // darken it further with each composition.
  std::vector<uint8_t> rows;
  try {
    rows.resize(size_t(c.stride) * c.height);
  } catch (const std::bad_alloc&) {
    return;  // the pane stays undrawn
  }
  RECT inPane, onPaper;
  GetPaperRects(&inPane, &onPaper, nullptr);
  const float* depth = c.GetDepthBuffer();
  for (int y = 0; y < c.height; ++y) {
    const uint8_t* src = bits + size_t(y) * c.stride;
    uint8_t* dst = rows.data() + size_t(y) * c.stride;
    const float* d = depth + size_t(y) * c.width;
    const bool rowIn = y >= inPane.top && y < inPane.bottom;
    for (int x = 0; x < c.width; ++x) {
      // A depth still at 1.0 marks a pixel nothing was drawn on. On the page it becomes 255, off
      // the page 162, the level of kPaneGrey. Drawn pixels keep their value on the page and are
      // halved outside it, so 200 becomes 100.
      const bool empty = d[x] == 1.0f;
      if (rowIn && x >= inPane.left && x < inPane.right) dst[x] = empty ? 255 : src[x];
      else dst[x] = empty ? 162 : uint8_t(src[x] >> 1);
    }
  }
  if (m_owner && m_owner->GetShowBackground()) SamplePagePicture(rows.data(), c.stride, inPane, onPaper);
  SetDIBitsToDevice(dc, m_pane[0].left, m_pane[0].top, DWORD(c.width), DWORD(c.height), 0, 0, 0, UINT(c.height),
                    rows.data(), info, DIB_RGB_COLORS);
}

// ---- Overlays ---------------------------------------------------------------------------

void PKW4PlaneViewSplit::DrawOverlays(HDC dc, int mask, bool allOverlays) {
  PK3D4PlanScene* scene = GetScene();
  if (!scene) return;
  scene->Update();
  // The page frame.
  const RECT f = m_owner ? m_owner->GetFrameRect() : RECT{0, 0, 0, 0};
  if (HasArea(m_pane[0]) && f.left < f.right && f.top < f.bottom) {
    tagPANEVIEW v;
    GetPaneView(0, &v, true);
    const double zw = m_paperWidth * m_zoom, zh = m_paperHeight * m_zoom;
    // The page's top left corner in client pixels, half a zoomed page back from its centre. The
    // frame rectangle is in page units, so each edge is zoomed and added to this corner.
    const int x0 = v.centreX - RoundHalfUp(&zw) / 2, y0 = v.centreY - RoundHalfUp(&zh) / 2;
    auto z = [&](LONG e) {
      const double s = e * m_zoom;
      return LONG(RoundHalfUp(&s));
    };
    const LONG L = x0 + z(f.left), T = y0 + z(f.top), R = x0 + z(f.right), B = y0 + z(f.bottom);
    const POINT edges[4][2] = {{{L, T}, {R, T}}, {{R, B}, {R, T}}, {{L, B}, {R, B}}, {{L, T}, {L, B}}};
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    for (const auto& e : edges) {
      // Copies, because ClipToPane moves the ends it is given.
      POINT a = e[0], b = e[1];
      if (ClipToPane(0, &a, &b)) Line(dc, a, b);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  for (int i = 1; i < 4; ++i) DrawCameraOverlays(dc, i, mask);
  if (allOverlays) {
    // Null objects by their axes in every pane.
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 255));
    HGDIOBJ old = SelectObject(dc, pen);
    for (size_t o = 0; o < scene->objects.size(); ++o) {
      if (!scene->objects[o]->m_nullObject) continue;
      for (int i = 0; i < 4; ++i) {
        if (!HasArea(m_pane[i])) continue;
        tagAXISHANDLES h;
        if (!GetSegmentHandles(i, int(o), &h)) continue;
        for (int k = 0; k < 3; ++k)
          if (h.visible[k]) Line(dc, h.start[k], h.end[k]);
      }
    }
    SelectObject(dc, old);
    DeleteObject(pen);
    DrawHandles(dc);
    DrawMarkers(dc);
  }
  // Drawn last so that the split lines and grey strips cover overlay strokes that reach a pane's
  // edge, which clipping allows.
  DrawSplitterAndCorner(dc);
}

void PKW4PlaneViewSplit::DrawCameraOverlays(HDC dc, int i, int mask) {
  PK3D4PlanScene* scene = GetScene();
  if (!(mask & 0x10000) || !HasArea(m_pane[i]) || !m_owner) return;
  tagPANEVIEW v;
  GetPaneView(i, &v, true);
  // Leads from world to client pixels in three steps: the pane's view transform, the common plan
  // scale, then the pane's own scale and pan.
  auto project = [&](const PK3D4PlanVector& w) {
    const PK3D4PlanVector c = scene->TransformByView(i, w);
    return PKTOOL::ProjectToPane(v, c.x * k4PlanOrthoScale, c.y * k4PlanOrthoScale);
  };
  auto segment = [&](POINT a, POINT b) {
    if (ClipToPane(i, &a, &b)) Line(dc, a, b);
  };
  // A page without a size has no frame to show (its corners would divide by zero).
  if (m_owner->GetShowCameraFrame() && m_paperWidth > 0 && m_paperHeight > 0) {
    POINT q[4];
    for (int k = 0; k < 4; ++k) q[k] = project(scene->PannedFrameCorner(k, m_paperWidth, m_paperHeight));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(100, 255, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    for (int k = 0; k < 4; ++k) segment(q[k], q[(k + 1) % 4]);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  if (m_owner->GetShowCamera()) {
    const COLORREF colour = RGB(76, 243, 163);
    const POINT eye = project(scene->eye), target = project(scene->target);
    RECT inner = m_pane[i];
    // Shrinking by two pixels keeps the 5 by 5 square around a point wholly inside the pane; a
    // point nearer the edge gets no square.
    InflateRect(&inner, -2, -2);
    HBRUSH brush = CreateSolidBrush(colour);
    for (const POINT& p : {eye, target})
      if (PtInRect(&inner, p)) {
        const RECT r = {p.x - 2, p.y - 2, p.x + 3, p.y + 3};
        FillRect(dc, &r, brush);
      }
    DeleteObject(brush);
    HPEN solid = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, solid);
    segment(eye, target);
    HPEN dotted = CreatePen(PS_DOT, 1, colour);
    SelectObject(dc, dotted);
    // Transparent mode lets the pane show through the gaps of the dotted pen.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldBk = SetBkColor(dc, kPaneGrey);
    POINT q[4];
    for (int k = 0; k < 4; ++k) q[k] = project(scene->FrameCorner(k, m_paperWidth, m_paperHeight));
    for (int k = 0; k < 4; ++k) segment(eye, q[k]);
    for (int k = 0; k < 4; ++k) segment(q[k], q[(k + 1) % 4]);
    SetBkColor(dc, oldBk);
    SetBkMode(dc, oldMode);
    SelectObject(dc, old);
    DeleteObject(solid);
    DeleteObject(dotted);
  }
}

void PKW4PlaneViewSplit::DrawHandles(HDC dc) {
  PK3D4PlanScene* scene = GetScene();
  // The selection may be -1 or lie beyond the end of the object list, so it is checked before
  // being used as an index.
  if (m_selected < 0 || size_t(m_selected) >= scene->objects.size()) return;
  tagAXISHANDLES h;
  if (HasArea(m_pane[0]) && GetArrowHandles(0, m_selected, &h, 1)) {
    float angle[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
      if (!h.visible[k]) continue;
      float dx = float(h.end[k].x - h.start[k].x), dy = float(h.end[k].y - h.start[k].y);
      // Keeps the division below from being 0 / 0 when the handle's two ends coincide.
      if (dx == 0) dx = 1;
      const float a = std::acos(dx / std::sqrt(dx * dx + dy * dy));
      // acos covers only half a turn, so the sign of dy picks the half, and a quarter turn is
      // added before negating. In degrees, a handle pointing down and right (10, 10) gives -(45 +
      // 90) = -135, and one pointing up and right (10, -10) gives -((360 - 45) + 90) = -405, the
      // same direction as -45.
      angle[k] = dy >= 0 ? -(a + 1.5707964f) : -((6.2831855f - a) + 1.5707964f);
    }
    m_manipulator.SetAngles(angle[0], angle[1], angle[2], 0);
    POINT old;
    // Shifts the origin so that point (100, 100) of what the control draws falls on the handles'
    // start. It has to be put back, or the plan pane handles below would be shifted too.
    SetViewportOrgEx(dc, h.start[0].x - 100, h.start[0].y - 100, &old);
    m_manipulator.Draw(dc);
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
  }
  static const COLORREF kAxis[3] = {RGB(0, 255, 0), RGB(255, 0, 0), RGB(0, 0, 255)};
  for (int i = 1; i < 4; ++i) {
    if (!HasArea(m_pane[i]) || !GetArrowHandles(i, m_selected, &h, 0)) continue;
    for (int k = 0; k < 3; ++k) {
      if (!h.visible[k]) continue;
      HPEN pen = CreatePen(PS_SOLID, 3, k == m_handle ? RGB(0, 255, 255) : kAxis[k]);
      HGDIOBJ old = SelectObject(dc, pen);
      Line(dc, h.start[k], h.end[k]);
      SelectObject(dc, old);
      DeleteObject(pen);
    }
  }
}

// Relies on DrawOverlays having checked the scene, which is used here without a test.
void PKW4PlaneViewSplit::DrawMarkers(HDC dc) {
  PK3D4PlanScene* scene = GetScene();
  if (!m_owner || !HasArea(m_pane[0])) return;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldBk = SetBkColor(dc, RGB(128, 128, 128));
  RECT inner = m_pane[0];
  // Half a marker's size, so that a 16 by 16 bitmap centred on a clamped point stays inside the
  // pane.
  InflateRect(&inner, -8, -8);
  tagPANEVIEW v;
  GetPaneView(0, &v, true);
  HDC mem = CreateCompatibleDC(dc);
  for (int k = 0; k < 6; ++k) {
    PK3D4PlanVector q;
    if (!scene->ProjectDirection(MarkerDirection(k), q)) continue;
    POINT p = PKTOOL::ProjectToPane(v, q.x, q.y);
    // Chosen before the clamp, which would hide on which side the point lay. A point left of the
    // pane at middle height has row 1 and column 0, giving mask id 138 and colour id 135, which
    // are slots 5 and 2.
    const int col = p.x < inner.left ? 0 : (p.x > inner.right ? 2 : 1);
    const int row = p.y < inner.top ? 0 : (p.y > inner.bottom ? 2 : 1);
    p.x = std::max(inner.left, std::min(inner.right, p.x));
    p.y = std::max(inner.top, std::min(inner.bottom, p.y));
    // Mask and colour ids by place (row, column).
    static const int kMask[3][3] = {{140, 150, 148}, {138, 142, 146}, {137, 134, 145}};
    static const int kColour[3][3] = {{139, 149, 147}, {135, 141, 143}, {136, 133, 144}};
    HBITMAP maskBmp = m_markers[kMask[row][col] - 133], colourBmp = m_markers[kColour[row][col] - 133];
    if (!maskBmp || !colourBmp) continue;
    HGDIOBJ old = SelectObject(mem, maskBmp);
    // The AND step blackens the marker's shape and keeps the pixels where the mask is white; the
    // OR step then fills in the colours. The order matters.
    BitBlt(dc, p.x - 8, p.y - 8, 16, 16, mem, 0, 0, SRCAND);
    SelectObject(mem, colourBmp);
    BitBlt(dc, p.x - 8, p.y - 8, 16, 16, mem, 0, 0, SRCPAINT);
    SelectObject(mem, old);
  }
  DeleteDC(mem);
  SetBkColor(dc, oldBk);
  SetBkMode(dc, oldMode);
}

void PKW4PlaneViewSplit::DrawSplitterAndCorner(HDC dc) {
  RECT c;
  ::GetClientRect(m_hWnd, &c);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  Line(dc, {0, m_splitY}, {c.right, m_splitY});
  Line(dc, {m_splitX, 0}, {m_splitX, c.bottom});
  SelectObject(dc, old);
  DeleteObject(pen);
  const RECT& p = m_pane[0];
  HBRUSH grey = CreateSolidBrush(kPaneGrey);
  // Fills the area around pane 0 that no canvas covers. With the split at (400, 300) in an 800 by
  // 600 client and bars 17 wide, this strip is 783..800 by 0..300 and the one below the pane
  // 401..783 by 283..300. Both end before row m_splitY, so the black line survives.
  const RECT strip = {Width(p) > 0 ? p.right : p.left, 0, c.right, m_splitY};
  FillRect(dc, &strip, grey);
  if (Width(p) > 0) {
    const RECT under = {p.left, Height(p) > 0 ? p.bottom : p.top, p.right, m_splitY};
    FillRect(dc, &under, grey);
  }
  DeleteObject(grey);
}

}  // namespace PKTOOL
