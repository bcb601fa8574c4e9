/*
 * Edits a curve through a list of points, dragged with the mouse in a window. Points are held in
 * logical units and converted through the plot rectangle for drawing and hit testing. The code
 * relies on them being in ascending x: the first and last entries are the end points, and
 * neighbours limit a drag. A press sets dragIndex and takes the capture, moves rewrite that point,
 * and the release may remove it and clears the index. The parent is notified after the list has
 * changed, so it can read the new curve at once.
 */
#include "PKWCurveGraph.h"

#include <cstdlib>
#include <vector>

#include "KxGdi.h"
#include "KxString.h"
#include "PKWFrameworkModule.h"
#include "PKWOffscreenPaint.h"
#include "PKWPointerCursor.h"
#include "ResampleCurve.h"
#include "win32/user.h"

namespace {
const uint32_t kBackground = 0xFFFFFF;
const uint32_t kGrid = 0xC8C8C8;
const uint32_t kPolygon = 0xFF9696;
const uint32_t kHotMarker = 0x9696FF;
const uint32_t kCurve = 0x646464;
const int kPenCursor = 162;
const int kBinCursor = 158;
}  // namespace

void PKWCurveGraph::GetWndClassName(KxString* out) { *out = "PKCurveGraphCtrl"; }

void PKWCurveGraph::SetEndPoints() {
  points.RemoveAll();
  points.Add(tagPOINT{xMin, yMin});
  points.Add(tagPOINT{xMax, yMax});
}

int PKWCurveGraph::Create(HWND parent, int id, const RECT& rect) {
  return Create(parent, id, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

int PKWCurveGraph::Create(HWND parent, int id, int x, int y, int width, int height) {
  points.Add(tagPOINT{xMin, yMin});
  points.Add(tagPOINT{xMax, yMax});
  return KxWWindowImplT<KxWindow>::Create(parent, WS_CHILD | WS_VISIBLE | WS_BORDER, 0,
                                          (HMENU)(INT_PTR)id, "", x, y, width, height);
}

void PKWCurveGraph::SetPoints(const tagPOINT* in, int count) {
  if (!in || count == 0) {
    SetEndPoints();
    return;
  }
  points.RemoveAll();
  // Points are taken in the order given, without sorting or a check against maxPoints, so the
  // caller must pass them in ascending x.
  for (int i = 0; i < count; ++i) points.Add(in[i]);
}

int PKWCurveGraph::GetPoints(tagPOINT* out, int capacity) const {
  int n = points.GetCount() < capacity ? points.GetCount() : capacity;
  if (n < 0 || !out) return 0;
  for (int i = 0; i < n; ++i) out[i] = points[i];
  return n;
}

int PKWCurveGraph::ComputeTable(int* table, int size) const {
  const int n = points.GetCount();
  if (n < 1 || size < 1 || !table) return 0;
  std::vector<tagPOINT> copy(points.begin(), points.end());
  const int result = ResampleCurve(copy.data(), unsigned(n), table, unsigned(size));
  // Pins the ends of the table to the exact limits when the end points lie on or beyond them,
  // whatever the resampling gave there. With size 1 both tests address the same entry and the
  // upper limit wins.
  if (copy.front().y <= yMin) table[0] = yMin;
  if (copy.back().y >= yMax) table[size - 1] = yMax;
  return result;
}

RECT PKWCurveGraph::GetPlotRect() const {
  RECT r{0, 0, 0, 0};
  GetClientRect(&r);
  // Half a marker radius is left free on each side, so markers at the limits are less cut off by
  // the window edge.
  const int inset = int(markerRadius / 2);
  InflateRect(&r, -inset, -inset);
  return r;
}

// The y axis is flipped, since window y grows downwards. With both ranges 0 to 100 and a 200-pixel
// square plot at (3, 3), the point (25, 25) lands at (53, 153). An empty range maps to the left or
// top edge instead of dividing by zero.
POINT PKWCurveGraph::LogicalToWindow(const tagPOINT& p) const {
  const RECT r = GetPlotRect();
  const double w = r.right - r.left, h = r.bottom - r.top;
  const double dx = double(xMax) - xMin, dy = double(yMax) - yMin;
  POINT out;
  out.x = r.left + int(dx != 0 ? (p.x - double(xMin)) / dx * w : 0.0);
  out.y = r.top + int(dy != 0 ? (double(yMax) - p.y) / dy * h : 0.0);
  return out;
}

// Inverse of LogicalToWindow, cut to whole units, so a round trip can be slightly off. Positions
// outside the plot give values outside the range; OnMouseMove limits them itself.
tagPOINT PKWCurveGraph::WindowToLogical(int x, int y) const {
  const RECT r = GetPlotRect();
  const double w = r.right - r.left, h = r.bottom - r.top;
  tagPOINT out;
  out.x = xMin + int(w != 0 ? double(x - r.left) / w * (double(xMax) - xMin) : 0.0);
  out.y = yMin + int(h != 0 ? double(r.bottom - y) / h * (double(yMax) - yMin) : 0.0);
  return out;
}

// Finds a marker within 10 pixels both ways, or -1. A candidate replaces the one found before only
// if it is no further off in either direction, so offsets (4, 0) do not displace (3, 8). Of
// markers at the same spot the lowest index wins.
int PKWCurveGraph::HitTest(int x, int y) const {
  int bestDx = 10, bestDy = 10, found = -1;
  for (int i = points.GetCount() - 1; i >= 0; --i) {
    const POINT p = LogicalToWindow(points[i]);
    const int dx = std::abs(x - p.x), dy = std::abs(y - p.y);
    if (dx <= bestDx && dy <= bestDy) {
      found = i;
      bestDx = dx;
      bestDy = dy;
    }
  }
  return found;
}

// The client area plus 20 pixels all round; an inner point released beyond it is deleted.
int PKWCurveGraph::IsInKeepArea(int x, int y) const {
  RECT r{0, 0, 0, 0};
  GetClientRect(&r);
  return r.left - 20 <= x && x < r.right + 20 && r.top - 20 <= y && y < r.bottom + 20;
}

void PKWCurveGraph::SortPoints(KxTArray<tagPOINT>& array) {
  const int n = array.GetCount();
  for (int p = 0; p + 1 < n; ++p) {
    int candidate = p;
    // On equal x the later entry is chosen, so a point just added at the last point's x is sorted
    // in before it and the end point stays last.
    for (int i = p + 1; i < n; ++i)
      if (!(array[candidate].x < array[i].x)) candidate = i;
    if (candidate != p) {
      const tagPOINT t = array[p];
      array[p] = array[candidate];
      array[candidate] = t;
    }
  }
}

void PKWCurveGraph::Notify(int code) {
  SendMessageA(GetParent(m_hWnd), WM_COMMAND, (WPARAM)(DWORD)MAKELONG(GetDlgCtrlID(m_hWnd), code), (LPARAM)m_hWnd);
}

void PKWCurveGraph::Redraw() { RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE); }

void PKWCurveGraph::SetPointerCursor(int resource) { pkwShowPointerCursor(m_hWnd, pkFrameworkModule(), resource); }

void PKWCurveGraph::OnLButtonDown(int x, int y) {
  const int hit = HitTest(x, y);
  if (hit >= 0) {
    dragIndex = hit;
  } else if (uint32_t(points.GetCount()) < maxPoints) {
    points.Add(WindowToLogical(x, y));
    SortPoints(points);
    // Sorting may have moved the new point, so its index is looked up again by position.
    dragIndex = HitTest(x, y);
    Redraw();
    Notify(kCodeChanged);
  }
  // Skipped when nothing was hit and the list is full, so no drag starts.
  if (dragIndex >= 0) SetCapture(m_hWnd);
}

void PKWCurveGraph::OnMouseMove(int x, int y) {
  if (dragIndex < 0) {
    const int hit = HitTest(x, y);
    if (hit < 0) {
      SetPointerCursor(0);
      // Nothing was highlighted before, so there is nothing to repaint.
      if (hotIndex == -1) return;
      hotIndex = -1;
    } else {
      SetPointerCursor(kPenCursor);
      hotIndex = hit;
    }
    // Hovering repaints only the polygon and the markers, straight on the window.
    if (KxGdi* gdi = GetGDI()) {
      DrawPoints(gdi);
      ReleaseGDI(gdi);
    }
    return;
  }
  // The list can be replaced through SetPoints during a drag, leaving an index past its end.
  if (dragIndex >= points.GetCount()) return;
  tagPOINT p = WindowToLogical(x, y);
  const int last = points.GetCount() - 1;
  int cursor = kPenCursor;
  if (dragIndex == 0 || dragIndex == last) {
    // End points move only up and down, so the curve keeps its full width.
    p.x = points[dragIndex].x;
  } else {
    // The bin cursor only announces the removal; the point follows the mouse until the release and
    // can still be brought back.
    if (!IsInKeepArea(x, y)) cursor = kBinCursor;
    const int prevX = points[dragIndex - 1].x, nextX = points[dragIndex + 1].x;
    // Holding x between the neighbours keeps the order without sorting, so dragIndex still means
    // the same point. With neighbours at 10 and 20, a drag to 4 gives 11 and one to 30 gives 19.
    if (p.x < prevX) p.x = prevX + 1;
    else if (p.x > nextX) p.x = nextX - 1;
  }
  if (p.y < yMin) p.y = yMin;
  if (p.y > yMax) p.y = yMax;
  points[dragIndex] = p;
  SetPointerCursor(cursor);
  Redraw();
  Notify(kCodeChanged);
}

void PKWCurveGraph::OnLButtonUp(int x, int y) {
  if (dragIndex < 0) return;
  const int last = points.GetCount() - 1;
  // The end points can never be removed, so a graph always keeps two points.
  if (dragIndex > 0 && dragIndex < last && !IsInKeepArea(x, y)) points.RemoveAt(dragIndex);
  // Cleared before the repaint, so no marker is drawn highlighted afterwards.
  dragIndex = hotIndex = -1;
  ReleaseCapture();
  Redraw();
  Notify(kCodeReleased);
}

LRESULT PKWCurveGraph::OnEraseBkgnd(HDC dc) {
  // Drawn offscreen first so that a drag repaints without flicker.
  return pkwPaintOffscreen(m_hWnd, dc, [this](KxGdi* gdi, const RECT&) { DrawAll(gdi); });
}

void PKWCurveGraph::DrawAll(KxGdi* gdi) const {
  RECT client{0, 0, 0, 0};
  GetClientRect(&client);
  gdi->RectFill(client, kBackground);
  DrawGrid(gdi);
  DrawPoints(gdi);
  DrawCurve(gdi);
}

void PKWCurveGraph::DrawGrid(KxGdi* gdi) const {
  RECT client{0, 0, 0, 0};
  GetClientRect(&client);
  const int w = client.right - client.left, h = client.bottom - client.top;
  for (uint32_t i = 1; i <= verticalLines; ++i) {
    // Spaces the lines evenly inside the window: three lines in a width of 200 fall at 50, 100 and
    // 150. The product is taken in 64 bits so it cannot overflow.
    const int x = int(int64_t(i) * w / (int64_t(verticalLines) + 1));
    gdi->DrawLine(x, 0, x, h, 0, kGrid);
  }
  for (uint32_t i = 1; i <= horizontalLines; ++i) {
    const int y = int(int64_t(i) * h / (int64_t(horizontalLines) + 1));
    gdi->DrawLine(0, y, w, y, 0, kGrid);
  }
}

void PKWCurveGraph::DrawPoints(KxGdi* gdi) const {
  const int n = points.GetCount();
  if (n <= 0) return;
  std::vector<POINT> at(n);
  for (int i = 0; i < n; ++i) at[i] = LogicalToWindow(points[i]);
  // With two points this line would coincide with the curve, so it is left out.
  if (n > 2) gdi->DrawLine(at.data(), n, 1, kPolygon);
  const int radius = int(markerRadius);
  int prevX = 0;
  for (int i = 0; i < n; ++i) {
    int x = at[i].x;
    // Inner markers stay strictly between their neighbours so each remains visible.
    if (i > 0 && i < n - 1) {
      if (x <= prevX) x = prevX + 1;
      else if (x >= at[i + 1].x) x = at[i + 1].x - 1;
    }
    // Remembers the shifted position, so several markers on one x fan out a pixel at a time.
    prevX = x;
    const RECT marker{x - radius, at[i].y - radius, x + radius, at[i].y + radius};
    const bool hot = i == dragIndex || i == hotIndex;
    gdi->RoundFill(marker, 0, 0, hot ? kHotMarker : kPolygon);
  }
}

void PKWCurveGraph::DrawCurve(KxGdi* gdi) const {
  const int n = points.GetCount();
  if (n < 2) return;
  // Two points are joined directly, without resampling.
  if (n == 2) {
    gdi->DrawLine(LogicalToWindow(points[0]), LogicalToWindow(points[1]), 1, kCurve);
    return;
  }
  const RECT plot = GetPlotRect();
  const int w = plot.right - plot.left;
  if (w <= 0) return;
  // One table entry per pixel column of the plot.
  std::vector<int> table(w);
  ResampleCurve(points.GetData(), unsigned(n), table.data(), unsigned(w));
  std::vector<POINT> line(w);
  // Only the y of the conversion is used, so the x passed in is a dummy.
  for (int j = 0; j < w; ++j) line[j] = POINT{plot.left + j, LogicalToWindow(tagPOINT{0, table[j]}).y};
  gdi->DrawLine(line.data(), w, 1, kCurve);
}
