#include "PKWPenHeadCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "KxGdi.h"
#include "KxRect.h"
#include "KxString.h"
#include "PKBrushPattern.h"
#include "PKToolResources.h"
#include "PKWOffscreenPaint.h"
#include "PKWPointerCursor.h"
#include "qzw/qzNumber.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kLineColour = 0xC8C8C8;
constexpr uint32_t kMarkColour = 0x9696FF;
constexpr uint32_t kReferenceColour = 0xFF9696;

uint32_t Grey(int level) {
  const uint32_t g = static_cast<uint32_t>(std::clamp(level, 0, 255));
  return g | g << 8 | g << 16;
}

// Half away from zero, whatever the platform's rounding of halves.
int RoundAway(double v) { return static_cast<int>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

POINT Rotated(int x, int y, double degrees) {
  POINT p{x, y};
  const POINT origin{0, 0};
  qzRotatePoint(&p, &origin, degrees);
  return p;
}

}  // namespace

std::vector<POINT> BrushHeadShapePoints(int cx, int cy, int headType, int r, double sx, double sy, double g,
                                        const KxTArray<KxPointD>& polygon) {
  std::vector<KxPointD> unit;
  switch (headType) {
    case PKWPenHeadCtrl::kHeadCircle: {
      const int n = r < 8 ? 8 : 20;
      for (int k = 0; k < n; ++k) {
        const double a = (k * 360 / n) * kDegree;
        unit.push_back(KxPointD(RoundAway(r * std::cos(a)), RoundAway(r * std::sin(a))));
      }
      break;
    }
    case PKWPenHeadCtrl::kHeadSquare:
      unit = {KxPointD(-r, -r), KxPointD(r, -r), KxPointD(r, r), KxPointD(-r, r)};
      break;
    case PKWPenHeadCtrl::kHeadPolygon:
      for (int i = 0; i < polygon.GetCount(); ++i) unit.push_back(KxPointD(r * polygon[i].x, r * polygon[i].y));
      break;
    default:
      break;
  }
  std::vector<POINT> out;
  const double c = std::cos(g), s = std::sin(g);
  for (const KxPointD& p : unit)
    out.push_back(POINT{cx + RoundAway(sx * p.x * c + sy * p.y * s), cy + RoundAway(sy * p.y * c - sx * p.x * s)});
  return out;
}

int DrawBrushHeadShape(KxGdi* gdi, int cx, int cy, int headType, int r, int density, double sx, double sy, double g,
                       const KxTArray<KxPointD>& polygon) {
  const std::vector<POINT> points = BrushHeadShapePoints(cx, cy, headType, r, sx, sy, g, polygon);
  if (gdi && !points.empty()) {
    const uint32_t grey = Grey(255 - density);
    gdi->PolygonFill(points.data(), static_cast<int>(points.size()), 1, grey, grey, 1);
  }
  return 1;
}

void PKWPenHeadCtrl::GetWndClassName(KxString* out) { *out = "PKPenHeadCtrl"; }

double PKWPenHeadCtrl::GetDirection() const {
  const double d = 90.0 - direction;
  return d < 0 ? d + 360.0 : d;
}

void PKWPenHeadCtrl::SetSize(int size) { radius = std::max(size / 2, 1); }

void PKWPenHeadCtrl::SetPolygon(const POINT* points, int count, int width, int height) {
  if (!points) return;
  polygon.RemoveAll();
  for (int i = 0; i < count; ++i)
    polygon.Add(KxPointD(static_cast<double>(points[i].x) / width, static_cast<double>(points[i].y) / height));
}

double PKWPenHeadCtrl::SnapDirection(double degrees) {
  double v = degrees > 0 ? degrees + 27.5 : degrees < 0 ? degrees - 27.5 : degrees;
  if (v <= -180.0) v = 180.0;
  const int whole = static_cast<int>(v);
  return static_cast<double>(whole / 45 * 45);
}

int PKWPenHeadCtrl::SnapPosition(int v, int r) {
  if (r <= 0) return v;
  int snapped = r * (v / r);
  if (std::abs(v % r) > r / 2) snapped += v < 0 ? -r : r;
  return snapped;
}

void PKWPenHeadCtrl::ApplyPoint(int x, int y, const RECT& client) {
  const int cx = (client.left + client.right) / 2, cy = (client.top + client.bottom) / 2;
  switch (editMode) {
    case kEditSize:
      radius = std::min(std::max(std::abs(x - cx), std::abs(y - cy)), static_cast<int>(maximumRadius));
      break;
    case kEditDirection:
      direction = -std::atan2(static_cast<double>(y - cy), static_cast<double>(x - cx)) / kDegree;
      break;
    case kEditPosition:
      if (position) {
        position[0] = std::clamp(x - cx, -maximumRadius, static_cast<int>(maximumRadius));
        position[1] = std::clamp(y - cy, -maximumRadius, static_cast<int>(maximumRadius));
      }
      break;
    default:
      break;
  }
}

void PKWPenHeadCtrl::Paint(KxGdi* gdi, const RECT& client) {
  const int width = client.right - client.left, height = client.bottom - client.top;
  gdi->RectFill(client, kWhite);
  const int cx = client.left + width / 2, cy = client.top + height / 2;
  if (radius >= 6) {
    gdi->DrawLine(cx, client.top, cx, client.bottom - 1, 1, kLineColour);
    gdi->DrawLine(client.left, cy, client.right - 1, cy, 1, kLineColour);
  }
  const double sx = mirrorX ? -thickness : thickness, sy = mirrorY ? -1.0 : 1.0;
  const double g = (360.0 - GetDirection()) * kDegree;
  if (headType == kHeadPattern) {
    if (pattern) {
      PKBrushPatternStamp stamp;
      stamp.x = cx;
      stamp.y = cy;
      stamp.opacity = density;
      stamp.scaleX = static_cast<float>(sx);
      stamp.scaleY = static_cast<float>(sy);
      stamp.angle = static_cast<float>(g);
      KxRect drawn;
      pattern->DrawPreview(drawn, *gdi, 2 * radius, stamp, KxRect(client), kWhite, 1);
    }
  } else {
    DrawBrushHeadShape(gdi, cx, cy, headType, radius, density, sx, sy, g, polygon);
  }
  switch (editMode) {
    case kEditSize: {
      const double a = (direction - 90.0) * kDegree, c = std::cos(a), s = std::sin(a);
      KxRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
      for (const int ux : {-1, 1})
        for (const int uy : {-1, 1}) {
          const double x = ux * radius * thickness, y = uy * radius;
          const int px = cx + RoundAway(x * c + y * s) * (mirrorX ? -1 : 1);
          const int py = cy + RoundAway(y * c - x * s) * (mirrorY ? -1 : 1);
          box.left = std::min<LONG>(box.left, px), box.top = std::min<LONG>(box.top, py);
          box.right = std::max<LONG>(box.right, px + 1), box.bottom = std::max<LONG>(box.bottom, py + 1);
        }
      gdi->FrameRect(box, 1, kMarkColour);
      break;
    }
    case kEditDirection: {
      const int length = static_cast<int>(0.35 * std::min(width, height));
      if (radius > 5) {
        gdi->CircleFill(RECT{cx - 2, cy - 2, cx + 3, cy + 3}, kMarkColour);
        const POINT tip = Rotated(length, 0, direction);
        gdi->DrawLine(cx + tip.x, cy + tip.y, cx, cy, 1, kMarkColour);
      }
      for (const auto& [turn, colour] : {std::pair{direction, kMarkColour}, std::pair{90.0, kReferenceColour}}) {
        POINT head[3] = {Rotated(length + 6, 0, turn), Rotated(length, 3, turn), Rotated(length, -3, turn)};
        for (POINT& p : head) p.x += cx, p.y += cy;
        gdi->PolygonFill(head, 3, 1, colour, colour, 1);
      }
      break;
    }
    case kEditPosition: {
      const int px = cx + (position ? position[0] : 0), py = cy + (position ? position[1] : 0);
      gdi->DrawLine(px - 3, py - 3, px + 2, py + 2, 2, kMarkColour);
      gdi->DrawLine(px + 3, py - 3, px - 2, py + 2, 2, kMarkColour);
      break;
    }
    default:
      break;
  }
}

LRESULT PKWPenHeadCtrl::OnEraseBkgnd(HDC dc) {
  return pkwPaintOffscreen(m_hWnd, dc, [this](KxGdi* gdi, const RECT& client) { Paint(gdi, client); });
}

void PKWPenHeadCtrl::SetPointerCursor(int drag) {
  pkwShowPointerCursor(m_hWnd, GetToolsModule(), drag ? kDragCursorId : 0);
}

void PKWPenHeadCtrl::Notify(int code) {
  SendMessageA(GetParent(m_hWnd), WM_COMMAND, (WPARAM)(DWORD)MAKELONG(GetDlgCtrlID(m_hWnd), code), (LPARAM)m_hWnd);
}

void PKWPenHeadCtrl::OnLButtonDown(int x, int y) {
  if (editMode < kEditSize || editMode > kEditPosition) return;
  SetPointerCursor(1);
  RECT client{0, 0, 0, 0};
  GetClientRect(&client);
  ApplyPoint(x, y, client);
  Notify(editMode == kEditSize ? kCodeSize : editMode == kEditDirection ? kCodeDirection : kCodePosition);
  RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
  dragging = 1;
  SetCapture(m_hWnd);
}

void PKWPenHeadCtrl::OnMouseMove(int x, int y) {
  if (!dragging) {
    SetPointerCursor(0);
    return;
  }
  SetPointerCursor(1);
  RECT client{0, 0, 0, 0};
  GetClientRect(&client);
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (editMode) {
    case kEditSize:
      ApplyPoint(x, y, client);
      if (shift) thickness = 1.0;
      Notify(kCodeSize);
      break;
    case kEditDirection:
      ApplyPoint(x, y, client);
      if (shift) direction = SnapDirection(direction);
      Notify(kCodeDirection);
      break;
    case kEditPosition:
      ApplyPoint(x, y, client);
      if (shift && position) {
        position[0] = SnapPosition(position[0], radius);
        position[1] = SnapPosition(position[1], radius);
      }
      Notify(kCodePosition);
      break;
    default:
      break;
  }
  RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
}

void PKWPenHeadCtrl::OnLButtonUp(int, int) {
  if (!dragging) return;
  dragging = 0;
  ReleaseCapture();
}

}  // namespace PKTOOL
