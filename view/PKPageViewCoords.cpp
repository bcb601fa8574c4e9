// The view's transform and every conversion between window, canvas, page and
// layer coordinates. Their arithmetic is shared with tools, rulers and
// palettes, so the order of operations and the rounding are fixed:
//  - the integer transform multiplies in 64 bits (a big canvas at zoom 8
//    overflows 32-bit sums), shifts arithmetically (toward minus infinity) and
//    divides truncating toward zero;
//  - the floating-point transform keeps doubles and rounds only at the end
//    with qzDouble2Int.
// The matrix is a rotation or a reflection, so its transpose is its inverse.
#include <algorithm>
#include <cmath>

#include "KxScrollBar.h"
#include "PKBitmap.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKPageView.h"
#include "PKPageViewParent.h"
#include "PKRender.h"
#include "PKViewHost.h"
#include "qzw/qzNumber.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

constexpr double kDegToRad = 0.017453292519943295;

// The smallest box holding the one-pixel squares at the points.
KxRect BoxOfPixels(const KxPoint* p, int n) {
  // Right and bottom are exclusive, so one point gives a 1 by 1 box and corners at 0 and 100 give
  // a width of 101. The array must hold at least one point, as p[0] seeds the box.
  KxRect box(p[0].x, p[0].y, p[0].x + 1, p[0].y + 1);
  for (int i = 1; i < n; ++i) {
    box.left = std::min<LONG>(box.left, p[i].x);
    box.top = std::min<LONG>(box.top, p[i].y);
    box.right = std::max<LONG>(box.right, p[i].x + 1);
    box.bottom = std::max<LONG>(box.bottom, p[i].y + 1);
  }
  return box;
}

// Treats the points as edges, not as pixels, so nothing is added on the right or bottom and a
// single point gives an empty box. The result has left <= right and top <= bottom even when a
// mirror or rotation has swapped the corners.
KxRect MinMaxBox(const KxPoint* p, int n) {
  KxRect box(p[0].x, p[0].y, p[0].x, p[0].y);
  for (int i = 1; i < n; ++i) {
    box.left = std::min<LONG>(box.left, p[i].x);
    box.top = std::min<LONG>(box.top, p[i].y);
    box.right = std::max<LONG>(box.right, p[i].x);
    box.bottom = std::max<LONG>(box.bottom, p[i].y);
  }
  return box;
}

// Only the difference of the edges is used, so it does not matter that GetWindowRect answers in
// screen coordinates. A missing bar takes no room.
int ScrollBarSize(HWND bar, bool horizontal) {
  if (!bar) return 0;
  RECT r{};
  ::GetWindowRect(bar, &r);
  return horizontal ? r.bottom - r.top : r.right - r.left;
}

// Rounds toward zero, so -1.5 gives -1; the layer and inch conversions below depend on this rather
// than on rounding to nearest.
int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

}  // namespace

// ---- View geometry ----

PKPageDocument* PKPageView::GetDocument() const { return parent ? parent->GetDocument() : nullptr; }

// Narrows the parent's rectangle step by step: scroll bars if flag is set, then the ruler bands,
// then one pixel on each side. The flag moves only right and bottom. Left and top are the same for
// both flags, which is why conversions using flag 0 agree with code that lays out with flag 1. A
// small window can leave the result empty or inverted, so callers that need an area must test it.
KxRect PKPageView::GetViewRect(int flag) const {
  KxRect r;
  if (parent) parent->GetViewRect(r);
  if (flag) {
    HWND hBar = m_hWnd ? FindControl(kScrollBarH) : nullptr;
    HWND vBar = m_hWnd ? FindControl(kScrollBarV) : nullptr;
    // The navigate view hides its bars when the page fits; the page views
    // always keep room for theirs, so their view rect does not jump.
    if (!navigate || (hBar && ::IsWindowVisible(hBar))) r.bottom -= ScrollBarSize(hBar, true);
    if (!navigate || (vBar && ::IsWindowVisible(vBar))) r.right -= ScrollBarSize(vBar, false);
  }
  if (display.rulers) {
    r.left += kRulerBand;
    r.top += kRulerBand;
  }
  r.left += 1;
  r.top += 1;
  r.right -= 1;
  r.bottom -= 1;
  return r;
}

KxPoint PKPageView::GetViewCenter(int flag) const { return GetViewRect(flag).CenterPoint(); }

// Side 1 asks about the left band, any other value about the top one. Only one edge of the view
// rectangle is moved outward, so the corner where the bands meet belongs to neither. Right and
// bottom edges are exclusive.
int PKPageView::IsPointInRulerBand(int x, int y, int side) const {
  if (!display.rulers) return 0;
  const KxRect v = GetViewRect(1);
  auto inside = [x, y](const KxRect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
  if (inside(v)) return 0;
  KxRect band = v;
  if (side == 1)
    band.left -= kRulerBand;
  else
    band.top -= kRulerBand;
  return inside(band) ? 1 : 0;
}

// Without a window or a bar the position counts as 0, so the conversions still work and behave as
// if unscrolled.
int PKPageView::GetScrollX() const {
  HWND bar = m_hWnd ? FindControl(kScrollBarH) : nullptr;
  return bar ? KxScrollBar(bar).GetScrollPos() : 0;
}

int PKPageView::GetScrollY() const {
  HWND bar = m_hWnd ? FindControl(kScrollBarV) : nullptr;
  return bar ? KxScrollBar(bar).GetScrollPos() : 0;
}

void PKPageView::SetScrollX(int position) {
  if (HWND bar = m_hWnd ? FindControl(kScrollBarH) : nullptr) KxScrollBar(bar).SetScrollPos(position);
}

void PKPageView::SetScrollY(int position) {
  if (HWND bar = m_hWnd ? FindControl(kScrollBarV) : nullptr) KxScrollBar(bar).SetScrollPos(position);
}

// The canvas has a margin on both sides, hence twice scrollMargin. UpdateTransform sets both
// values, so this is current only after it has run.
int PKPageView::GetScrollWidth() const { return rotatedCanvasSize.cx + 2 * scrollMargin.x; }
int PKPageView::GetScrollHeight() const { return rotatedCanvasSize.cy + 2 * scrollMargin.y; }
// Zoom is kept in 4096ths: 4096 is a scale of 1.0 and 2048 is 0.5.
double PKPageView::GetZoomScale() const { return zoom / 4096.0; }
int PKPageView::GetRotationAngle() const { return angle; }

// ---- Canvas and window ----

KxPoint PKPageView::WindowToCanvas(int x, int y) const {
  // Canvas coordinates are scrolled view coordinates and still include the scroll margin. With the
  // view's left edge at 21 and a scroll position of 100, window x 50 becomes canvas x 129.
  const KxRect v = GetViewRect(0);
  return KxPoint(x + GetScrollX() - v.left, y + GetScrollY() - v.top);
}

KxPointD PKPageView::WindowToCanvasD(double x, double y) const {
  const KxRect v = GetViewRect(0);
  return KxPointD(x + GetScrollX() - v.left, y + GetScrollY() - v.top);
}

KxRect PKPageView::WindowToCanvasRect(const KxRect& rect) const {
  // This conversion is a pure shift, so two corners are enough and their order is kept whatever
  // the rotation.
  const KxPoint a = WindowToCanvas(rect.left, rect.top);
  const KxPoint b = WindowToCanvas(rect.right, rect.bottom);
  return KxRect(a.x, a.y, b.x, b.y);
}

KxPointD PKPageView::CanvasToWindowD(double x, double y) const {
  const KxRect v = GetViewRect(0);
  return KxPointD(x + v.left - GetScrollX(), y + v.top - GetScrollY());
}

// ---- Page and canvas, integer ----

KxPoint PKPageView::PageToWindow(int x, int y) const {
  // The result is in canvas coordinates, scroll margin included and scroll position not yet taken
  // off; CanvasToWindowD does the last step. Zoom is applied first and truncated, then the matrix.
  // At zoom 8192 with no rotation and origin.x 300, page x 10 becomes 20, and then canvas x 320.
  const int64_t x1 = int64_t(zoom) * x / 4096;
  const int64_t y1 = int64_t(zoom) * y / 4096;
  const int64_t cx = ((int64_t(matA) * x1 + int64_t(matB) * y1 + offE) >> 12) + origin.x;
  const int64_t cy = ((int64_t(matC) * x1 + int64_t(matD) * y1 + offF) >> 12) + origin.y;
  return KxPoint(static_cast<LONG>(cx), static_cast<LONG>(cy));
}

KxPoint PKPageView::WindowToPage(int u, int v) const {
  // Zoom is the divisor below, so a view with no zoom yet answers with the page's corner.
  if (zoom <= 0) return KxPoint(0, 0);
  // Takes canvas coordinates and runs PageToWindow backwards: remove the origin, apply the
  // transposed matrix with offG and offH, divide by zoom. The matrix scale of 4096 is left in the
  // sum because it cancels the 4096 in zoom: 20 pixels past the origin at zoom 8192 is 81920 /
  // 8192 = 10. Truncation sends the pixel just before the origin, -4096 / 8192, to page 0 as well.
  const int64_t du = int64_t(u) - origin.x;
  const int64_t dv = int64_t(v) - origin.y;
  // The sum is rounded down to a multiple of 4096 before the division.
  const int64_t sx = ((int64_t(matA) * du + int64_t(matC) * dv + offG) >> 12) << 12;
  const int64_t sy = ((int64_t(matB) * du + int64_t(matD) * dv + offH) >> 12) << 12;
  return KxPoint(static_cast<LONG>(sx / zoom), static_cast<LONG>(sy / zoom));
}

KxRect PKPageView::PageToCanvasRectPlain(const KxRect& rect) const {
  // Valid only without rotation or mirror. Under those, two corners may come out swapped or may
  // not span the area, so PageToCanvasRect uses this as its untransformed path alone.
  const KxPoint a = PageToWindow(rect.left, rect.top);
  const KxPoint b = PageToWindow(rect.right, rect.bottom);
  return KxRect(a.x, a.y, b.x, b.y);
}

KxRect PKPageView::PageToCanvasRect(const KxRect& rect) const {
  if (!transformed) return PageToCanvasRectPlain(rect);
  // A turned rectangle can have its extremes at any corner, so all four are mapped and then boxed.
  const KxPoint p[4] = {PageToWindow(rect.left, rect.top), PageToWindow(rect.right, rect.top),
                        PageToWindow(rect.left, rect.bottom), PageToWindow(rect.right, rect.bottom)};
  return MinMaxBox(p, 4);
}

// ---- Page and canvas, floating point ----

KxPointD PKPageView::PageToWindowDRaw(double x, double y) const {
  // Same steps as PageToWindow, but fractions survive: page x 1 at zoom 2048 stays 0.5 here, where
  // the integer form has already dropped it to 0.
  const double sx = zoom * x / 4096;
  const double sy = zoom * y / 4096;
  return KxPointD((matA * sx + matB * sy + double(offE)) / 4096 + origin.x,
                  (matC * sx + matD * sy + double(offF)) / 4096 + origin.y);
}

KxPointD PKPageView::WindowToPageD(double u, double v) const {
  if (zoom <= 0) return KxPointD(0, 0);
  const double du = u - origin.x;
  const double dv = v - origin.y;
  // The division removes the matrix scale and the multiplication supplies the 4096 that belongs to
  // zoom. Unlike WindowToPage, nothing is rounded down between the two.
  return KxPointD((matA * du + matC * dv + double(offG)) / 4096 * 4096 / zoom,
                  (matB * du + matD * dv + double(offH)) / 4096 * 4096 / zoom);
}

// ---- Page and window ----

KxPointD PKPageView::PageToWindowD(double x, double y) const {
  // Goes through canvas coordinates: transform first, then the shift for scroll position and view
  // corner. WindowToPageD2 takes the same two steps in reverse.
  const KxPointD c = PageToWindowDRaw(x, y);
  return CanvasToWindowD(c.x, c.y);
}

KxPointD PKPageView::WindowToPageD2(double x, double y) const {
  const KxPointD c = WindowToCanvasD(x, y);
  return WindowToPageD(c.x, c.y);
}

KxPoint PKPageView::PageToWindowPoint(int x, int y) const {
  const KxPointD w = PageToWindowD(x, y);
  return KxPoint(qzDouble2Int(w.x), qzDouble2Int(w.y));
}

KxPoint PKPageView::WindowToPagePoint(int x, int y) const {
  // Rounds the result, while WindowToPage truncates, so the two can differ by a page pixel for the
  // same place. Code that compares positions should stay with one of them.
  const KxPointD p = WindowToPageD2(x, y);
  return KxPoint(qzDouble2Int(p.x), qzDouble2Int(p.y));
}

KxRect PKPageView::PageToWindowRectPlain(const KxRect& rect) const {
  // Maps two corners only, so it keeps the order of the edges and is meant for views without
  // rotation or mirror.
  const KxPoint a = PageToWindowPoint(rect.left, rect.top);
  const KxPoint b = PageToWindowPoint(rect.right, rect.bottom);
  return KxRect(a.x, a.y, b.x, b.y);
}

KxRect PKPageView::PageToWindowRect(const KxRect& rect) const {
  if (!transformed) return PageToWindowRectPlain(rect);
  const KxPoint p[4] = {PageToWindowPoint(rect.left, rect.top), PageToWindowPoint(rect.right, rect.top),
                        PageToWindowPoint(rect.left, rect.bottom), PageToWindowPoint(rect.right, rect.bottom)};
  return MinMaxBox(p, 4);
}

KxRect PKPageView::WindowToPageRect(const KxRect& rect) const {
  // Two corners, not sorted: in a mirrored view left can exceed right. WindowToPageBoundingRect
  // gives an ordered box in that case.
  const KxPoint a = WindowToPagePoint(rect.left, rect.top);
  const KxPoint b = WindowToPagePoint(rect.right, rect.bottom);
  return KxRect(a.x, a.y, b.x, b.y);
}

KxRect PKPageView::WindowToPageBoundingRect(const KxRect& rect) const {
  if (!transformed) return WindowToPageRect(rect);
  const KxPoint p[4] = {WindowToPagePoint(rect.left, rect.top), WindowToPagePoint(rect.right, rect.top),
                        WindowToPagePoint(rect.left, rect.bottom), WindowToPagePoint(rect.right, rect.bottom)};
  return MinMaxBox(p, 4);
}

// ---- Lengths and units ----

int PKPageView::PageToWindowLength(int v) const { return static_cast<int>(int64_t(v) * zoom / 4096); }

int PKPageView::WindowToPageLength(int v) const {
  // Not an exact inverse of PageToWindowLength, since both truncate: at zoom 2048 a length of 3
  // becomes 1, and 1 comes back as 2.
  return zoom > 0 ? static_cast<int>(int64_t(v) * 4096 / zoom) : 0;
}

namespace {

// The page's base resolution R, 0 without a document.
double BaseResolution(const PKPageView& view) {
  PKPageDocument* doc = view.GetDocument();
  return doc && doc->GetPageInfo() ? doc->GetPageInfo()->GetBaseResolution() : 0.0;
}

double HighResolution(const PKPageView& view) {
  PKPageDocument* doc = view.GetDocument();
  return doc && doc->GetPageInfo() ? doc->GetPageInfo()->GetHighResolution() : 0.0;
}

}  // namespace

// Truncates, where the next method rounds: at 300 pixels per inch, 0.0099 inch is 2.97 pixels and
// gives 2 here.
int PKPageView::InchToPixel(double inches) const { return Trunc(inches * BaseResolution(*this)); }
int PKPageView::InchToPixelRounded(double inches) const { return qzDouble2Int(inches * BaseResolution(*this)); }

// Scales a length only and ignores the layer's position. With a page at 600 and a layer at 1200,
// 10 becomes 20. A null layer or a missing document gives 0, not the input as in the point
// conversions below.
int PKPageEditView::ScaleToLayer(int v, const PKLayer* layer) const {
  const double r = BaseResolution(*this);
  if (!layer || r <= 0) return 0;
  const double l = layer->GetResolution() > 0 ? layer->GetResolution() : r;
  return Trunc(v * l / r);
}

double PKPageView::PixelToInch(int pixels) const {
  const double r = BaseResolution(*this);
  return r > 0 ? pixels / r : 0.0;
}

// ---- Layers ----
// A layer without a resolution of its own is taken at the page's. Without a
// document (no resolutions) the conversions give their input back, as for a
// null layer.

namespace {

// What one point conversion needs: R is the page's base resolution, R2 its high resolution and L
// the layer's own.
struct LayerFrame {
  double R, R2, L;
  KxPoint D;  // layer position minus the frame origin, R2 pixels
};

// Returns false for a null layer or missing resolutions, and out may then be partly filled and
// must not be read. On true, R, R2 and L are all above 0, so the callers divide without further
// tests.
bool LayerFrameOf(const PKPageView& view, const PKLayer* layer, LayerFrame& out) {
  if (!layer) return false;
  out.R = BaseResolution(view);
  out.R2 = HighResolution(view);
  if (out.R <= 0 || out.R2 <= 0) return false;
  out.L = layer->GetResolution() > 0 ? layer->GetResolution() : out.R;
  const KxPoint frame = view.GetFrameOriginPx(0);
  const KxPoint position = layer->GetPosition();
  out.D = KxPoint(position.x - frame.x, position.y - frame.y);
  return true;
}

}  // namespace

KxPoint PKPageView::PageToLayerPoint(int x, int y, const PKLayer* layer) const {
  LayerFrame f;
  if (!LayerFrameOf(*this, layer, f)) return KxPoint(x, y);
  // Both terms are brought to layer pixels and truncated once, after the subtraction. With R 300,
  // R2 1200, L 600 and D.x 300, page x 225 gives 450 - 150 = 300.
  return KxPoint(Trunc(x * f.L / f.R - f.D.x * f.L / f.R2), Trunc(y * f.L / f.R - f.D.y * f.L / f.R2));
}

KxRect PKPageView::PageToLayerRect(const KxRect& rect, const PKLayer* layer) const {
  const KxPoint a = PageToLayerPoint(rect.left, rect.top, layer);
  const KxPoint b = PageToLayerPoint(rect.right, rect.bottom, layer);
  return KxRect(a.x, a.y, b.x, b.y);
}

KxPoint PKPageView::LayerToPagePoint(int x, int y, const PKLayer* layer) const {
  LayerFrame f;
  if (!LayerFrameOf(*this, layer, f)) return KxPoint(x, y);
  // The point and the offset are truncated separately, so the layer's offset is the same whole
  // number of page pixels for every point. Continuing the numbers above, layer x 300 gives 150 +
  // 75 = 225.
  return KxPoint(Trunc(x / f.L * f.R) + Trunc(f.D.x / f.R2 * f.R), Trunc(y / f.L * f.R) + Trunc(f.D.y / f.R2 * f.R));
}

KxPointD PKPageView::LayerToPageD(double x, double y, const PKLayer* layer) const {
  LayerFrame f;
  if (!LayerFrameOf(*this, layer, f)) return KxPointD(x, y);
  // Only the point keeps its fraction. The offset is still truncated, so results line up with
  // LayerToPagePoint.
  return KxPointD(x / f.L * f.R + Trunc(f.D.x / f.R2 * f.R), y / f.L * f.R + Trunc(f.D.y / f.R2 * f.R));
}

KxRect PKPageView::LayerToPageRect(const KxRect& rect, const PKLayer* layer) const {
  const KxPoint a = LayerToPagePoint(rect.left, rect.top, layer);
  const KxPoint b = LayerToPagePoint(rect.right, rect.bottom, layer);
  return KxRect(a.x, a.y, b.x, b.y);
}

// ---- Canvas size and zoom steps ----

KxSize PKPageView::GetCanvasSize(double resolution, int flag) const {
  // Gives the whole page's size, or the visible part of the opened panel when one is open in the
  // deciding view. Flag 1 asks for the panel regardless of pageDisplayFlag1; with other flags a
  // nonzero pageDisplayFlag1 keeps the whole page.
  PKPageDocument* doc = GetDocument();
  const PKPageInfo* info = doc ? doc->GetPageInfo() : nullptr;
  if (!info) return KxSize(0, 0);
  const int pw = info->GetPageWidth().GetAsPixel(resolution);
  const int ph = info->GetPageHeight().GetAsPixel(resolution);
  const PKPageView* decider = GetDecidingView();
  PKLayer* frame = decider ? decider->openedFrame : nullptr;
  if (!frame || frame->GetTypeCode() != kLayerPanel || (flag != 1 && decider->pageDisplayFlag1 != 0))
    return KxSize(pw, ph);
  const double R = info->GetBaseResolution();
  // LayerToPageRect answers in pixels at the base resolution and relative to the frame origin, so
  // the rectangle is rescaled below when another resolution is asked for.
  KxRect fr = LayerToPageRect(frame->GetLayerRect(), frame);
  if (resolution != R && R > 0) {
    fr = KxRect(Trunc(resolution * (fr.left / R)), Trunc(resolution * (fr.top / R)),
                Trunc(resolution * (fr.right / R)), Trunc(resolution * (fr.bottom / R)));
  }
  const KxPoint o = GetFrameOrigin(resolution, 0);
  KxRect cut;
  // The page is shifted by the frame origin so both rectangles share one coordinate system. A
  // panel running past the page edge is cut there: panel 0 to 500 with origin 100 and page width
  // 550 leaves 0 to 450. No overlap gives a zero size.
  if (!cut.IntersectRect(fr, KxRect(-o.x, -o.y, pw - o.x, ph - o.y))) return KxSize(0, 0);
  return KxSize(cut.Width(), cut.Height());
}

KxSize PKPageView::GetCanvasPixelSize(int flag) const { return GetCanvasSize(BaseResolution(*this), flag); }

int PKPageView::GetRenderZoom(int z) {
  // Up to 4096 the zoom is raised to the next listed step, above it lowered: 3000 gives 4096, 6000
  // gives 4096 and 10000 gives 8192. Values under 256 still give 256, and those over 32768 give
  // 32768.
  if (z <= 4096) {
    for (int step : {256, 512, 1024, 2048, 4096})
      if (step >= z) return step;
    return 4096;
  }
  for (int step : {32768, 16384, 8192})
    if (step <= z) return step;
  return 4096;
}

int PKPageView::GetNextZoomStep(int z, int up) const {
  const PKViewHost* host = pkGetViewHost();
  int list[PKViewHost::kZoomListSize];
  // The search below expects the entries in descending order, with a 0 ending a list shorter than
  // the array.
  for (int i = 0; i < PKViewHost::kZoomListSize; ++i) list[i] = host->GetZoomListEntry(i);
  if (up) {
    for (int i = 1; i < PKViewHost::kZoomListSize; ++i) {
      if (list[i] == 0) {
        if (list[i - 1] > z) return list[i - 1];
        break;
      }
      // The first entry not above z is found, and its larger neighbour is the answer. With 8192,
      // 4096, 2048, 0, a zoom of 3000 stops at 2048 and gives 4096.
      if (z >= list[i]) return list[i - 1];
    }
    if (list[0] > z) return list[0];
    // Fallback for an empty list. Each pair is a lower bound and the step above it, searched from
    // the largest: 3000 reaches 2730 and gives 4096.
    static const int kUp[][2] = {{16384, 32768}, {8192, 16384}, {6144, 8192}, {4096, 6144}, {2730, 4096},
                                 {2048, 2730},   {1365, 2048},  {1024, 1365}, {512, 1024},  {256, 512},
                                 {128, 256},     {64, 128},     {32, 64}};
    for (const auto& s : kUp)
      if (z >= s[0]) return s[1];
    return 32;
  }
  // Down: below the list's last entry the list still decides and gives that
  // entry, so a zoom outside the list's range steps back into it.
  for (int i = 0; i < PKViewHost::kZoomListSize; ++i) {
    if (list[i] == 0) {
      if (i > 0) return list[i - 1];
      break;
    }
    if (list[i] < z) return list[i];
    if (i == PKViewHost::kZoomListSize - 1) return list[i];
  }
  // Fallback for an empty list: the first step strictly below z, so 128 passes the whole table and
  // gives 64.
  static const int kDown[] = {32768, 16384, 8192, 6144, 4096, 2730, 2048, 1365, 1024, 512, 256, 128};
  for (int s : kDown)
    if (z > s) return s;
  return z >= 65 ? 64 : 32;
}

void PKPageView::SaveCenter() {
  const KxRect v = GetViewRect(1);
  // A collapsed view has no meaningful centre, so the previous one is kept. It is stored in page
  // coordinates, which stay valid when zoom or scroll position changes.
  if (v.left < v.right && v.top < v.bottom) {
    const KxPoint c = v.CenterPoint();
    savedCenter = WindowToPagePoint(c.x, c.y);
  }
}

void PKPageView::UpdateProtectArea() {
  if (!renderer) return;
  renderer->SetProtectArea(KxRect());
  const KxRect v = GetViewRect(0);
  KxRect p;
  // With rotation or mirror, the view's corners are taken to page pixels, boxed with the last
  // pixel included, and scaled to renderZoom, the scale of the rendered page.
  if (transformed) {
    const KxPoint c[4] = {WindowToPagePoint(v.left, v.top), WindowToPagePoint(v.right, v.top),
                          WindowToPagePoint(v.left, v.bottom), WindowToPagePoint(v.right, v.bottom)};
    const KxRect box = BoxOfPixels(c, 4);
    p = KxRect(static_cast<LONG>(int64_t(box.left) * renderZoom / 4096),
               static_cast<LONG>(int64_t(box.top) * renderZoom / 4096),
               static_cast<LONG>(int64_t(box.right) * renderZoom / 4096),
               static_cast<LONG>(int64_t(box.bottom) * renderZoom / 4096));
  } else if (zoom > 0) {
    // The 64-bit copies keep the products below from overflowing. Each edge is divided with the
    // view's offset in it, and the offset's own quotient is then subtracted. For scroll 800,
    // margin 300, v.left 21, zoom 2048 and renderZoom 4096, the left edge is 1042 - 42 = 1000.
    const int64_t zr = renderZoom, z = zoom, sx = GetScrollX(), sy = GetScrollY();
    const int64_t mx = scrollMargin.x, my = scrollMargin.y;
    p = KxRect(static_cast<LONG>(zr * (sx + v.left - mx) / z - zr * v.left / z),
               static_cast<LONG>(zr * (sy + v.top - my) / z - zr * v.top / z),
               static_cast<LONG>(zr * (v.right + sx - mx) / z - zr * v.left / z),
               static_cast<LONG>(zr * (v.bottom + sy - my) / z - zr * v.top / z));
  }
  renderer->SetProtectArea(p);
}

// Recomputes everything derived from zoom, renderZoom, angle, the mirrors and the view size, so
// those must be set first. The order matters: the matrix needs the angle, the box needs the
// matrix, and the offsets need the box.
void PKPageView::UpdateTransform() {
  const KxSize canvas = GetCanvasPixelSize(0);
  const KxRect v = GetViewRect(1);
  // Three quarters of the view on each side lets the page be scrolled well past its edges; a view
  // 800 wide gets a margin of 600.
  scrollMargin = KxPoint(qzDouble2Int((v.right - v.left) * 0.75), qzDouble2Int((v.bottom - v.top) * 0.75));
  const int64_t W = int64_t(zoom) * canvas.cx / 4096, H = int64_t(zoom) * canvas.cy / 4096;
  zoomedCanvasSize = KxSize(static_cast<LONG>(W), static_cast<LONG>(H));
  renderCanvasSize = KxSize(static_cast<LONG>(int64_t(renderZoom) * canvas.cx / 4096),
                            static_cast<LONG>(int64_t(renderZoom) * canvas.cy / 4096));
  // Matrix entries are 4096ths, matching the shift by 12: at 30 degrees cosA is 3547 and sinA is
  // 2048.
  cosA = qzDouble2Int(std::cos(angle * kDegToRad) * 4096);
  sinA = qzDouble2Int(std::sin(angle * kDegToRad) * 4096);
  // Mirrors act on page coordinates before the rotation.
  matA = cosA;
  matC = sinA;
  matB = -sinA;
  matD = cosA;
  // A horizontal mirror negates the first column, the factors of page x; the vertical one negates
  // the second. Done this way the two can be combined, and the offsets below bring the page back
  // into view.
  if (mirrorH) {
    matA = -cosA;
    matC = -sinA;
  }
  if (mirrorV) {
    matB = sinA;
    matD = -cosA;
  }
  const int64_t cx[4] = {0, W, W, 0}, cy[4] = {0, 0, H, H};
  KxPoint corner[4];
  for (int i = 0; i < 4; ++i) {
    corner[i] = KxPoint(static_cast<LONG>((matA * cx[i] + matB * cy[i]) >> 12),
                        static_cast<LONG>((matC * cx[i] + matD * cy[i]) >> 12));
  }
  // Rotation about the page corner can push the canvas to negative coordinates, and this box tells
  // how far. At 90 degrees a 400 by 300 canvas spans x from -300 to 0 and y from 0 to 400, so the
  // rotated size is 301 by 401.
  const KxRect box = BoxOfPixels(corner, 4);
  rotatedCanvasSize = KxSize(box.Width(), box.Height());
  origin = scrollMargin;
  // Moves the box's corner to the origin; in the 90 degree case offE is 300 * 4096. The offsets
  // carry the matrix scale because they are added before the shift by 12.
  offE = -int64_t(box.left) * 4096;
  offF = -int64_t(box.top) * 4096;
  // The same shift seen from the other side: the box corner put through the transposed matrix, so
  // the inverse conversions can add it directly. Any change to offE or offF must be matched here.
  offG = int64_t(box.left) * matA + int64_t(box.top) * matC;
  offH = int64_t(box.left) * matB + int64_t(box.top) * matD;
  // The display bitmap's contents belong to the old transform.
  if (displayBitmap) displayBitmap->Free();
  displayWidth = displayHeight = -1;
  dirtyList.RemoveAll();
  // Told last, when the matrix, sizes and offsets already agree with each other.
  if (parent) parent->OnViewChanged(0);
}

}  // namespace PKTOOL
