#include "PKWPenHeadEditCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "KxGdi.h"
#include "KxString.h"
#include "PKToolResources.h"
#include "PKWOffscreenPaint.h"
#include "PKWPointerCursor.h"
#include "qzw/qzNumber.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kLineColour = 0xC8C8C8;
constexpr uint32_t kHighlight = 0x9696FF;
constexpr uint32_t kVertexColour = 0xFF9696;
constexpr uint32_t kFillColour = 0x969696;

// The angle in whole degrees, 0 to 359, of the direction from (a, b) to p,
// turned so that straight up is 0.
int AngleTowards(const KxPoint& p, int a, int b) {
  int angle = static_cast<int>(90.0 + std::atan2(double(p.y - b), double(p.x - a)) * 180.0 / 3.14159265358979323846);
  if (angle < 0) angle += 360;
  return angle;
}

}  // namespace

PKWPenHeadEditCtrl::PKWPenHeadEditCtrl() {
  points.Add(KxPoint(0, -30));
  points.Add(KxPoint(-30, 30));
  points.Add(KxPoint(30, 30));
}

PKWPenHeadEditCtrl::~PKWPenHeadEditCtrl() {
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

void PKWPenHeadEditCtrl::GetWndClassName(KxString* out) { *out = "PKPenHeadEditCtrl"; }

int PKWPenHeadEditCtrl::GetPolygon(POINT* out, int capacity) const {
  const int n = std::min(points.GetCount(), capacity);
  for (int i = 0; i < n; ++i) out[i] = POINT{points[i].x, points[i].y};
  return std::max(n, 0);
}

void PKWPenHeadEditCtrl::SetPolygon(const POINT* source, int count, int a, int b) {
  points.RemoveAll();
  for (int i = 0; source && i < count; ++i) points.Add(KxPoint(source[i].x, source[i].y));
  xMinimum = -a, xMaximum = a;
  yMinimum = -b, yMaximum = b;
}

int PKWPenHeadEditCtrl::MakeRegularPolygon(int n) {
  if (n < 3 || n > 16) return 0;
  points.RemoveAll();
  if (n == 3) {
    points.Add(KxPoint(0, yMinimum));
    points.Add(KxPoint(xMinimum, yMaximum));
    points.Add(KxPoint(xMaximum, yMaximum));
  } else if (n == 4) {
    points.Add(KxPoint(xMinimum, yMinimum));
    points.Add(KxPoint(xMinimum, yMaximum));
    points.Add(KxPoint(xMaximum, yMaximum));
    points.Add(KxPoint(xMaximum, yMinimum));
  } else {
    const POINT origin{0, 0};
    for (int k = 0; k < n; ++k) {
      POINT p{(xMaximum - xMinimum) / 2, 0};
      qzRotatePoint(&p, &origin, 90.0 + k * 360.0 / n);
      points.Add(KxPoint(p.x, p.y));
    }
  }
  return 1;
}

int PKWPenHeadEditCtrl::CanMoveVertex(int i, int a, int b) const {
  const int n = points.GetCount();
  if (n <= 3) return 1;
  if (i < 0 || i >= n) return 0;
  const KxPoint& v = points[i];
  const KxPoint& prev = points[i == 0 ? n - 1 : i - 1];
  const KxPoint& next = points[i == n - 1 ? 0 : i + 1];
  const bool below = v.y > 0;
  // No vertex crosses the middle line.
  if (below ? b <= 0 : b > 0) return 0;
  const int aP = AngleTowards(prev, a, b), aN = AngleTowards(next, a, b);
  if (below) {
    if ((prev.y > 0 && a < prev.x) || (next.y > 0 && a > next.x)) return 0;
    return aN - aP + (aP > aN ? 360 : 0) <= 180;
  }
  if ((prev.y <= 0 && a > prev.x) || (next.y <= 0 && a < next.x)) return 0;
  return aP <= aN ? aN - aP <= 180 : aP - aN <= 180;
}

RECT PKWPenHeadEditCtrl::EditArea(const RECT& client) const {
  const int w = client.right - client.left, h = client.bottom - client.top;
  const int dx = static_cast<int>(0.2 * w), dy = static_cast<int>(0.2 * h);
  return RECT{client.left + dx, client.top + dy, client.right - dx, client.bottom - dy};
}

KxPoint PKWPenHeadEditCtrl::LogicalToClient(const KxPoint& p, const RECT& client) const {
  const RECT area = EditArea(client);
  const double spanX = std::max(1, xMaximum - xMinimum), spanY = std::max(1, yMaximum - yMinimum);
  return KxPoint(area.left + static_cast<int>((p.x - xMinimum) / spanX * (area.right - area.left)),
                 area.top + static_cast<int>((p.y - yMinimum) / spanY * (area.bottom - area.top)));
}

KxPoint PKWPenHeadEditCtrl::ClientToLogical(int x, int y, const RECT& client) const {
  const RECT area = EditArea(client);
  const double w = std::max<LONG>(1, area.right - area.left), h = std::max<LONG>(1, area.bottom - area.top);
  return KxPoint(xMinimum + static_cast<int>((x - area.left) / w * (xMaximum - xMinimum)),
                 yMinimum + static_cast<int>((y - area.top) / h * (yMaximum - yMinimum)));
}

int PKWPenHeadEditCtrl::HitTest(int x, int y, const RECT& client) const {
  int best = -1, bestX = kHitDistance, bestY = kHitDistance;
  for (int i = points.GetCount() - 1; i >= 0; --i) {
    const KxPoint p = LogicalToClient(points[i], client);
    const int dx = std::abs(p.x - x), dy = std::abs(p.y - y);
    if (dx <= bestX && dy <= bestY) {
      best = i;
      bestX = dx;
      bestY = dy;
    }
  }
  return best;
}

void PKWPenHeadEditCtrl::Paint(KxGdi* gdi, const RECT& client) {
  const int width = client.right - client.left, height = client.bottom - client.top;
  gdi->RectFill(client, kWhite);
  for (int i = 1; i <= 2; ++i) {
    const int x = client.left + i * width / (gridColumns + 1);
    const int y = client.top + i * height / (gridRows + 1);
    gdi->DrawLine(x, client.top, x, client.bottom, 1, kLineColour);
    gdi->DrawLine(client.left, y, client.right, y, 1, kLineColour);
  }
  std::vector<POINT> shown;
  for (int i = 0; i < points.GetCount(); ++i) {
    const KxPoint p = LogicalToClient(points[i], client);
    shown.push_back(POINT{p.x, p.y});
  }
  if (shown.size() >= 3) gdi->PolygonFill(shown.data(), static_cast<int>(shown.size()), 1, kFillColour, kFillColour, 1);
  for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
    const uint32_t colour = i == draggedVertex || i == hoveredVertex ? kHighlight : kVertexColour;
    const RECT r{shown[i].x - handleRadius, shown[i].y - handleRadius, shown[i].x + handleRadius + 1,
                 shown[i].y + handleRadius + 1};
    gdi->CircleFill(r, colour);
  }
}

LRESULT PKWPenHeadEditCtrl::OnEraseBkgnd(HDC dc) {
  return pkwPaintOffscreen(m_hWnd, dc, [this](KxGdi* gdi, const RECT& client) { Paint(gdi, client); });
}

// Hovering redraws only the polygon, straight onto the window.
void PKWPenHeadEditCtrl::PaintPolygonNow() {
  if (!m_hWnd) return;
  RECT client{0, 0, 0, 0};
  GetClientRect(&client);
  HDC dc = GetDC(m_hWnd);
  if (!dc) return;
  {
    KxGdi target(dc);
    std::vector<POINT> shown;
    for (int i = 0; i < points.GetCount(); ++i) {
      const KxPoint p = LogicalToClient(points[i], client);
      shown.push_back(POINT{p.x, p.y});
    }
    if (shown.size() >= 3)
      target.PolygonFill(shown.data(), static_cast<int>(shown.size()), 1, kFillColour, kFillColour, 1);
    for (int i = 0; i < static_cast<int>(shown.size()); ++i)
      target.CircleFill(RECT{shown[i].x - handleRadius, shown[i].y - handleRadius, shown[i].x + handleRadius + 1,
                             shown[i].y + handleRadius + 1},
                        i == draggedVertex || i == hoveredVertex ? kHighlight : kVertexColour);
  }
  ReleaseDC(m_hWnd, dc);
}

void PKWPenHeadEditCtrl::SetPointerCursor(int drag) {
  if (m_hWnd) pkwShowPointerCursor(m_hWnd, GetToolsModule(), drag ? kDragCursorId : 0);
}

void PKWPenHeadEditCtrl::OnButtonDown(int x, int y, const RECT& client) {
  const int hit = HitTest(x, y, client);
  if (hit >= 0) draggedVertex = hit;
  if (draggedVertex >= 0 && m_hWnd) SetCapture(m_hWnd);
}

void PKWPenHeadEditCtrl::OnMouseMove(int x, int y, const RECT& client) {
  if (draggedVertex < 0) {
    const int hit = HitTest(x, y, client);
    if (hit < 0) {
      SetPointerCursor(0);
      if (hoveredVertex >= 0) {
        hoveredVertex = -1;
        PaintPolygonNow();
      }
    } else {
      SetPointerCursor(1);
      hoveredVertex = hit;
      PaintPolygonNow();
    }
    return;
  }
  const KxPoint p = ClientToLogical(x, y, client);
  const int a = std::clamp(p.x, xMinimum, xMaximum), b = std::clamp(p.y, yMinimum, yMaximum);
  if (draggedVertex < points.GetCount() && CanMoveVertex(draggedVertex, a, b)) points[draggedVertex] = KxPoint(a, b);
  SetPointerCursor(1);
  if (m_hWnd) RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
}

void PKWPenHeadEditCtrl::OnButtonUp() {
  if (draggedVertex < 0) return;
  draggedVertex = hoveredVertex = -1;
  if (!m_hWnd) return;
  ReleaseCapture();
  RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
  SendMessageA(GetParent(m_hWnd), WM_COMMAND, (WPARAM)(DWORD)MAKELONG(GetDlgCtrlID(m_hWnd), kCodeChanged),
               (LPARAM)m_hWnd);
}

int PKWPenHeadEditCtrl::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                             DWORD mapId) {
  if (mapId != 0) return 0;
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  RECT client{0, 0, 0, 0};
  GetClientRect(&client);
  switch (message) {
    case WM_ERASEBKGND:
      return RunMapEntry(result, [&] { return OnEraseBkgnd((HDC)wParam); });
    case WM_LBUTTONDOWN:
      return RunMapEntry(result, [&] { OnButtonDown(x, y, client); });
    case WM_MOUSEMOVE:
      return RunMapEntry(result, [&] { OnMouseMove(x, y, client); });
    case WM_LBUTTONUP:
      return RunMapEntry(result, [&] { OnButtonUp(); });
    default:
      return 0;
  }
}

}  // namespace PKTOOL
