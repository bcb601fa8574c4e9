/*
 * Lets the user shape a curve with the mouse and paints it. A press picks or adds a point and
 * captures the mouse, captured moves shift that point by the distance from m_lastMouse, and the
 * release may delete it before the capture ends. All editing works on m_points in unit
 * coordinates; ToUnit and ToPixel convert at the edges. The array must stay in ascending x,
 * because dragging and the end-point rules go by neighbouring indices. HitTest, m_hitIndex and
 * DeletePoint count from 1, ConstrainDrag from 0.
 */
#include "CMTImport3dDepthWnd.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "KxString.h"
#include "PK3DUIModule.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

float Clamp01(float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; }

}  // namespace

// The window may already have gone with its parent, hence the IsWindow test.
CMTImport3dDepthWnd::~CMTImport3dDepthWnd() {
  if (m_hWnd && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

void CMTImport3dDepthWnd::GetWndClassName(KxString* out) { *out = "CImport3dDepthWnd"; }

int CMTImport3dDepthWnd::Create(HWND parent, DWORD style, const RECT& rect, int id) {
  return KxWWindowImplT<KxWindow>::Create(parent, style | WS_CHILD, 0, (HMENU)(INT_PTR)id, "", rect.left, rect.top,
                                          rect.right - rect.left, rect.bottom - rect.top);
}

SIZE CMTImport3dDepthWnd::ClientSize() const {
  RECT client{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  return SIZE{client.right, client.bottom};
}

// Truncates, then clamps with the upper bound included: in a client 255 wide, x 0.5 gives 127 and
// x 1 gives 255, one past the last visible column.
POINT CMTImport3dDepthWnd::ToPixel(PK3DCurvePoint p) const {
  const SIZE s = ClientSize();
  const int x = int(std::trunc(double(p.x) * s.cx)), y = int(std::trunc(double(p.y) * s.cy));
  return POINT{std::clamp(x, 0, int(std::max<LONG>(s.cx, 0))), std::clamp(y, 0, int(std::max<LONG>(s.cy, 0)))};
}

// A captured mouse reports positions outside the client area; these land on the nearest edge. An
// empty client area answers 0 instead of dividing by zero.
PK3DCurvePoint CMTImport3dDepthWnd::ToUnit(int x, int y) const {
  const SIZE s = ClientSize();
  PK3DCurvePoint p;
  p.x = s.cx > 0 ? Clamp01(float(x) / float(s.cx)) : 0.0f;
  p.y = s.cy > 0 ? Clamp01(float(y) / float(s.cy)) : 0.0f;
  return p;
}

void CMTImport3dDepthWnd::SortPoints() {
  // Ascending x; points of equal x end in the reverse of their order before.
  std::vector<int> order(static_cast<size_t>(m_pointCount));
  std::iota(order.begin(), order.end(), 0);
  // std::sort is not stable, so the index decides between equal x and makes the result definite: x
  // values 0.2, 0.5, 0.5 come out in the order 0, 2, 1. A point just appended thus lands before an
  // older one at the same x.
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    if (m_points[a].x != m_points[b].x) return m_points[a].x < m_points[b].x;
    return a > b;
  });
  PK3DCurvePoint sorted[kDepthCurveMaxPoints];
  for (int i = 0; i < m_pointCount; ++i) sorted[i] = m_points[order[size_t(i)]];
  std::copy(sorted, sorted + m_pointCount, m_points);
}

void CMTImport3dDepthWnd::ClampPoints() {
  for (int i = 0; i < m_pointCount; ++i) {
    m_points[i].x = Clamp01(m_points[i].x);
    m_points[i].y = Clamp01(m_points[i].y);
  }
}

// The hit area is a box in unit coordinates, so its pixel size follows the client's width and
// height separately. Where boxes overlap, the lowest index wins.
int CMTImport3dDepthWnd::HitTest(PK3DCurvePoint p) const {
  for (int i = 0; i < m_pointCount; ++i)
    if (std::fabs(m_points[i].x - p.x) <= kHitDistance && std::fabs(m_points[i].y - p.y) <= kHitDistance)
      return i + 1;
  return 0;
}

// Appends without sorting, so the caller must call SortPoints. Refuses when the array is full or
// when the new point is less than 3 pixels from the last entry in both directions.
int CMTImport3dDepthWnd::AddPoint(PK3DCurvePoint p) {
  if (m_pointCount >= kDepthCurveMaxPoints) return 0;
  if (m_pointCount > 0) {
    const SIZE s = ClientSize();
    const PK3DCurvePoint& last = m_points[m_pointCount - 1];
    const bool nearX = s.cx > 0 && std::fabs(p.x - last.x) < 3.0f / float(s.cx);
    const bool nearY = s.cy > 0 && std::fabs(p.y - last.y) < 3.0f / float(s.cy);
    if (nearX && nearY) return 0;
  }
  m_points[m_pointCount++] = p;
  return 1;
}

// HitTest's 0 for no hit fails the n < 2 test, so its answer can be passed straight in. With 4
// points and n 2, entries 2 and 3 move down to 1 and 2.
int CMTImport3dDepthWnd::DeletePoint(int n) {
  if (m_pointCount < 3 || n < 2 || n >= m_pointCount) return 0;
  std::copy(m_points + n, m_points + m_pointCount, m_points + n - 1);
  --m_pointCount;
  return 1;
}

// Keeping an inner point between its neighbours preserves the order without a sort, so m_hitIndex
// stays valid during a drag. With neighbours at 0.2 and 0.6, a proposed x of 0.7 becomes 0.6;
// equal x is allowed.
int CMTImport3dDepthWnd::ConstrainDrag(PK3DCurvePoint* proposed, int index) const {
  if (!proposed || index < 0 || index >= m_pointCount) return 0;
  proposed->y = Clamp01(proposed->y);
  if (index == 0 || index == m_pointCount - 1) {
    proposed->x = m_points[index].x;
  } else {
    proposed->x = std::max(proposed->x, m_points[index - 1].x);
    proposed->x = std::min(proposed->x, m_points[index + 1].x);
  }
  return 1;
}

void CMTImport3dDepthWnd::DrawPoints(HDC dc) {
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH fill = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, red), oldBrush = SelectObject(dc, fill);
  std::vector<POINT> pixels;
  for (int i = 0; i < m_pointCount; ++i) {
    const POINT p = ToPixel(m_points[i]);
    pixels.push_back(p);
    // GDI leaves out the right and bottom edge, so -3 and +4 give a 7-pixel disc centred on the
    // point.
    Ellipse(dc, p.x - 3, p.y - 3, p.x + 4, p.y + 4);
  }
  if (m_pointCount > 2) Polyline(dc, pixels.data(), m_pointCount);
  // The old objects go back first, since a pen or brush must not be deleted while selected into a
  // device context.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(fill);
  DeleteObject(red);
}

void CMTImport3dDepthWnd::DrawCurve(HDC dc) {
  const int width = ClientSize().cx;
  if (m_pointCount < 2 || width <= 0) return;
  std::vector<POINT> points;
  for (int i = 0; i < m_pointCount; ++i) points.push_back(ToPixel(m_points[i]));
  std::vector<int> values(size_t(width) + 1, 0);
  // Control points go in as pixels and one y per client column comes back; an answer of 0 leaves
  // the curve undrawn.
  if (!SampleDepthCurvePixels(points.data(), m_pointCount, values.data(), width)) return;
  std::vector<POINT> line;
  for (int i = 0; i < width; ++i) line.push_back(POINT{i, values[size_t(i)]});
  HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, black);
  Polyline(dc, line.data(), int(line.size()));
  SelectObject(dc, old);
  DeleteObject(black);
}

void CMTImport3dDepthWnd::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  pk3DUIGuard(::GetParent(m_hWnd), [&] {
    RECT client{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    FillRect(dc, &client, (HBRUSH)GetStockObject(WHITE_BRUSH));
    DrawPoints(dc);
    DrawCurve(dc);
  });
  ::EndPaint(m_hWnd, &ps);
}

// RDW_UPDATENOW paints before returning. A plain invalidation would wait behind the stream of
// mouse messages, as WM_PAINT has low priority.
void CMTImport3dDepthWnd::RepaintNow() {
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// SendMessage returns after the parent has handled the change, so m_points must be final before
// this call.
void CMTImport3dDepthWnd::Notify() {
  ::SendMessageA(::GetParent(m_hWnd), WM_COMMAND, (WPARAM)(DWORD)MAKELONG(::GetDlgCtrlID(m_hWnd), kCodeChanged),
               (LPARAM)m_hWnd);
}

// Tests the raw pixel position, because ToUnit would pull it back to the edge. With a client 200
// wide, x 215 still counts as inside and 216 as outside.
bool CMTImport3dDepthWnd::DeleteWanted(int x, int y) const {
  const SIZE s = ClientSize();
  const bool outside = x < -kDeleteMargin || y < -kDeleteMargin || x > s.cx + kDeleteMargin ||
                       y > s.cy + kDeleteMargin;
  if (!outside || m_pointCount <= 2) return false;
  const int hit = HitTest(m_lastMouse);
  return hit > 1 && hit < m_pointCount;
}

void CMTImport3dDepthWnd::OnButtonDown(int x, int y) {
  pk3DUIGuard(::GetParent(m_hWnd), [&] {
    const PK3DCurvePoint p = ToUnit(x, y);
    m_hitIndex = HitTest(p);
    if (m_hitIndex) {
      m_lastMouse = p;
    } else if (m_pointCount < kDepthCurveMaxPoints && AddPoint(p)) {
      SortPoints();
      ClampPoints();
      RepaintNow();
      // Sorting may have moved the new point, so its index is looked up again.
      m_hitIndex = HitTest(p);
      if (m_hitIndex) m_lastMouse = p;
    }
    pk3DUIShowCursor(m_hWnd, kCursorPoint);
    ::SetCapture(m_hWnd);
  });
}

void CMTImport3dDepthWnd::OnMouseMove(int x, int y) {
  pk3DUIGuard(::GetParent(m_hWnd), [&] {
    const PK3DCurvePoint p = ToUnit(x, y);
    if (::GetCapture() == m_hWnd) {
      const int index = m_hitIndex - 1;
      if (index >= 0 && index < m_pointCount) {
        // Moves by the mouse's distance, not to its position, so a point grabbed off centre does
        // not jump: grabbed at 0.52 with the point at 0.50, a move to 0.55 puts it at 0.53. After
        // a press without a hit the index is -1 and nothing moves.
        PK3DCurvePoint proposed{m_points[index].x + (p.x - m_lastMouse.x), m_points[index].y + (p.y - m_lastMouse.y)};
        if (ConstrainDrag(&proposed, index)) {
          m_points[index] = proposed;
          ClampPoints();
          RepaintNow();
          m_lastMouse = p;
          Notify();
        }
      }
      if (DeleteWanted(x, y)) {
        pk3DUIShowCursor(m_hWnd, kCursorDelete);
        return;
      }
    }
    pk3DUIShowCursor(m_hWnd, HitTest(p) ? kCursorPoint : 0);
  });
}

void CMTImport3dDepthWnd::OnButtonUp(int x, int y) {
  pk3DUIGuard(::GetParent(m_hWnd), [&] {
    if (::GetCapture() != m_hWnd) return;
    // Runs while m_lastMouse still holds the last dragged position, which identifies the point to
    // remove.
    if (DeleteWanted(x, y) && DeletePoint(HitTest(m_lastMouse))) SortPoints();
    ClampPoints();
    RepaintNow();
    pk3DUIShowCursor(m_hWnd, 0);
    ::ReleaseCapture();
    m_hitIndex = 0;
    Notify();
  });
}

int CMTImport3dDepthWnd::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result,
                                              DWORD mapId) {
  if (mapId != 0) return 0;
  // These macros keep the sign, so positions left of or above the window come out negative, as
  // DeleteWanted needs.
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_CREATE:
      ClampPoints();
      return 0;
    case WM_ENABLE:
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    // Claims the erase without painting; OnPaint fills the whole client area itself, which avoids
    // flicker.
    case WM_ERASEBKGND:
      *result = 1;
      return 1;
    case WM_PAINT:
      return RunMapEntry(result, [&] { OnPaint(); });
    case WM_LBUTTONDOWN:
      return RunMapEntry(result, [&] { OnButtonDown(x, y); });
    case WM_MOUSEMOVE:
      return RunMapEntry(result, [&] { OnMouseMove(x, y); });
    case WM_LBUTTONUP:
      return RunMapEntry(result, [&] { OnButtonUp(x, y); });
    default:
      return 0;
  }
}

}  // namespace PKTOOL
