// The panel tool's point-by-point shapes: the polyline, clicked corner by
// corner (optionally smoothed into a closed quadratic B-spline), closed on its
// first or last point, by a double click or Enter; and the lasso, traced
// while the button is held. The placed polyline and the lasso are drawn
// plainly and erased by repainting; the rubber segment is inverted.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "KxCursor.h"
#include "KxGdi.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "PKDoItemBitmapLayer.h"
#include "PKDoItemMulti.h"
#include "PKFrameCutParam.h"
#include "PKFrameCutTool.h"
#include "PKGeometry.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageViewUpdates.h"
#include "PKPageWindowHost.h"
#include "PKUndoManager.h"
#include "PKVectorBase.h"
#include "PKVectorMath.h"
#include "PKVectorShapes.h"
#include "PKVectorTypes.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr int kXorMix = 7;
constexpr uint32_t kGuideColour = 0x00FF00u, kPointColour = 0x0000FFu;
constexpr uint32_t kLassoColour = 0xFF000000u;

// Without a page window host the key counts as up.
bool KeyDown(int vk) {
  PKPageWindowHost* host = pkGetPageWindowHost();
  return host && host->IsKeyDown(vk);
}

// The uniform quadratic B-spline of three control points at t: a span runs
// from the middle of p0 p1 to the middle of p1 p2.
KxPointD BSplinePoint(const KxPointD& p0, const KxPointD& p1, const KxPointD& p2, double t) {
  // The weights add up to 1 for any t. With control values 0, 10 and 20 they are 0.5, 0.5, 0 at t
  // = 0, giving 5; 0.125, 0.75, 0.125 at t = 0.5, giving 10; and 0, 0.5, 0.5 at t = 1, giving 15.
  // A span therefore ends exactly where the next one, which shares two of its points, begins.
  const double a = (1 - t) * (1 - t) / 2, b = t - t * t + 0.5, c = t * t / 2;
  return KxPointD(a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y);
}

// The spans of the closed spline through points (the last repeats the
// first): (P0, P1, P2), ..., (Pn-2, Pn-1, P1).
std::vector<std::array<KxPoint, 3>> ClosedSpans(const std::vector<KxPoint>& p) {
  // Corners A, B, C, A give (A, B, C), (B, C, A) and (C, A, B): one span fewer than there are
  // points. The last span takes p[1] as its third point because p[0] is the same corner as p[n -
  // 1]. Fewer than three points give no spans.
  std::vector<std::array<KxPoint, 3>> spans;
  const size_t n = p.size();
  if (n < 3) return spans;
  for (size_t i = 0; i + 2 < n; ++i) spans.push_back({p[i], p[i + 1], p[i + 2]});
  spans.push_back({p[n - 2], p[n - 1], p[1]});
  return spans;
}

}  // namespace

// ---- Polyline ----

int PKFrameCutTool::FindCloseSnap(KxPoint p, int d, KxPoint& snapped) const {
  // Returns 1 for the first corner, 2 for the last and 0 for neither, in which case snapped is
  // left untouched. The reach is a square, d included on both axes. The first corner is tested
  // before the last, so it wins when both are in reach, and a lone corner reports 1.
  if (polyWindow.empty()) return 0;
  auto near = [&](const KxPoint& q) { return std::abs(p.x - q.x) <= d && std::abs(p.y - q.y) <= d; };
  if (near(polyWindow.front())) {
    snapped = polyWindow.front();
    return 1;
  }
  if (polyWindow.size() >= 2 && near(polyWindow.back())) {
    snapped = polyWindow.back();
    return 2;
  }
  return 0;
}

// Keeps polyWindow and polyPage in step: entry i of both is the same corner, so other code may
// index them together. A point is dropped without notice when there is no view, when the list is
// full or when it equals the corner just before it. A repeat of an earlier corner is accepted,
// which is what lets the closing point in.
void PKFrameCutTool::AddPolylinePoint(KxPoint window) {
  PKPageEditView* v = GetView();
  if (!v || polyWindow.size() >= kMaxPolylinePoints) return;
  if (!polyWindow.empty() && polyWindow.back() == window) return;
  polyWindow.push_back(window);
  polyPage.push_back(v->WindowToPagePoint(window.x, window.y));
}

void PKFrameCutTool::RepaintPageRect(const KxRect& pageRect) { RedrawRect(pageRect); }

void PKFrameCutTool::DrawPolyline(int erase) {
  PKPageEditView* v = GetView();
  if (!v || polyWindow.empty()) return;
  if (erase) {
    KxRect box(polyWindow[0].x, polyWindow[0].y, polyWindow[0].x, polyWindow[0].y);
    for (const KxPoint& p : polyWindow)
      box = KxRect(std::min<int>(box.left, p.x), std::min<int>(box.top, p.y), std::max<int>(box.right, p.x),
                   std::max<int>(box.bottom, p.y));
    // The margin takes in the line width and the corner marks, which reach 2 pixels past the
    // corners. The spline needs no more, since it stays within the outline of its corners.
    box.InflateRect(lineWidth + 4, lineWidth + 4);
    RepaintPageRect(v->WindowToPageRect(box));
    return;
  }
  KxGdi* dc = BeginViewDraw();
  if (!dc) return;
  dc->LockPort();
  const size_t n = polyWindow.size();
  if (spline) {
    for (size_t i = 0; i + 1 < n; ++i) dc->DrawLine(polyWindow[i].x, polyWindow[i].y, polyWindow[i + 1].x,
                                                    polyWindow[i + 1].y, 1, kGuideColour);
    for (const KxPoint& p : polyWindow) dc->FrameRect(p.x - 2, p.y - 2, p.x + 2, p.y + 2, 1, kPointColour);
    // Leaves out the span of the last three corners, because DrawPolylineRubber draws that one
    // along with the part that follows the pointer. With four corners, P0 P1 P2 is drawn here and
    // P1 P2 P3 there; with three, nothing is drawn here.
    if (n >= 4) {
      for (size_t i = 0; i + 3 < n; ++i) {
        KxPointD p0(polyWindow[i].x, polyWindow[i].y);
        const KxPointD p1(polyWindow[i + 1].x, polyWindow[i + 1].y), p2(polyWindow[i + 2].x, polyWindow[i + 2].y);
        // Mirrors P1 through P0 so that the open curve starts on the first corner instead of
        // halfway along the first side. With P0 at 10 and P1 at 30 the mirrored point is -10, and
        // the middle of -10 and 30 is 10.
        if (i == 0) p0 = KxPointD(2 * p0.x - p1.x, 2 * p0.y - p1.y);
        KxPointD prev = BSplinePoint(p0, p1, p2, 0);
        for (int k = 1; k <= 8; ++k) {
          const KxPointD q = BSplinePoint(p0, p1, p2, k / 8.0);
          dc->DrawLine(int(prev.x), int(prev.y), int(q.x), int(q.y), lineWidth, 0);
          prev = q;
        }
      }
    }
  } else {
    for (size_t i = 0; i + 1 < n; ++i)
      dc->DrawLine(polyWindow[i].x, polyWindow[i].y, polyWindow[i + 1].x, polyWindow[i + 1].y, lineWidth, 0);
  }
  dc->UnlockPort();
  EndViewDraw(dc);
}

namespace {

// A circle of diameter w + 1 about p.
HRGN CapRegion(const KxPointD& p, int w) {
  const int x = int(std::lround(p.x)), y = int(std::lround(p.y)), r = (w + 1) / 2;
  return CreateEllipticRgn(x - r, y - r, x - r + w + 1, y - r + w + 1);
}

// Takes over piece and deletes it, so the caller must not use it again. The target must already be
// a valid region. Where piece overlaps what is there, the area drops out.
void XorInto(HRGN into, HRGN piece) {
  CombineRgn(into, into, piece, RGN_XOR);
  DeleteObject(piece);
}

// The quadrilateral across a piece from a to b: its corners lie half the
// width either side of each end, along the normals of the directions da, db.
HRGN PieceRegion(const KxPointD& a, double da, const KxPointD& b, double db, int w) {
  // The normal of direction d is (-sin d, cos d). For a = (10, 10), d = 0 and w = 4 the corners at
  // a are (10, 12) and (10, 8). The corners are listed a, b, b, a so that the outline runs round
  // the piece instead of crossing itself.
  const double h = w / 2.0;
  auto side = [&](const KxPointD& p, double d, double sign) {
    return POINT{int(std::lround(p.x - std::sin(d) * h * sign)), int(std::lround(p.y + std::cos(d) * h * sign))};
  };
  const POINT quad[4] = {side(a, da, 1), side(b, db, 1), side(b, db, -1), side(a, da, -1)};
  return CreatePolygonRgn(quad, 4, ALTERNATE);
}

}  // namespace

// Builds a thick spline span from eight pieces. The reflect flags make the curve reach the outer
// corner itself at that end; bit 1 of caps rounds the start and bit 2 the end. The caller owns the
// region returned and has to delete it.
HRGN PKFrameCutTool::SplineSpanRegion(const KxPoint span[3], int reflectStart, int reflectEnd, int w, int caps) {
  KxPointD p0(span[0].x, span[0].y);
  const KxPointD p1(span[1].x, span[1].y);
  KxPointD p2(span[2].x, span[2].y);
  if (reflectStart) p0 = KxPointD(2 * p0.x - p1.x, 2 * p0.y - p1.y);
  if (reflectEnd) p2 = KxPointD(2 * p2.x - p1.x, 2 * p2.y - p1.y);
  KxPointD s[9];
  for (int k = 0; k <= 8; ++k) s[k] = BSplinePoint(p0, p1, p2, k / 8.0);
  // The direction at each sample: the span's own at its ends, the average of
  // the two pieces meeting there elsewhere.
  auto heading = [](const KxPointD& a, const KxPointD& b) { return std::atan2(b.y - a.y, b.x - a.x); };
  double d[9];
  // Two equal control points have no direction between them, and atan2(0, 0) would give 0 whatever
  // way the curve runs, so the nearest sampled piece is used instead.
  d[0] = p1 == p0 ? heading(s[0], s[1]) : heading(p0, p1);
  d[8] = p2 == p1 ? heading(s[7], s[8]) : heading(p1, p2);
  for (int k = 1; k < 8; ++k) {
    const double in = heading(s[k - 1], s[k]), out = heading(s[k], s[k + 1]);
    // Averages through sine and cosine because angles wrap round: 170 and -170 degrees give 180
    // this way, while their plain mean would be 0 and turn the joint the wrong way. The two pieces
    // meeting at a sample share this one direction, so their corners there coincide.
    d[k] = std::atan2(std::sin(in) + std::sin(out), std::cos(in) + std::cos(out));
  }
  // CombineRgn needs an existing region to combine into, so without a start cap an empty one is
  // made.
  HRGN region = (caps & 1) ? CapRegion(s[0], w) : CreateRectRgn(0, 0, 0, 0);
  for (int k = 0; k < 8; ++k) XorInto(region, PieceRegion(s[k], d[k], s[k + 1], d[k + 1], w));
  if (caps & 2) XorInto(region, CapRegion(s[8], w));
  return region;
}

HRGN PKFrameCutTool::StraightSpanRegion(KxPoint p0, KxPoint p1, int w) {
  const KxPointD a(p0.x, p0.y), b(p1.x, p1.y);
  const double d = std::atan2(b.y - a.y, b.x - a.x);
  HRGN region = CapRegion(a, w);
  XorInto(region, PieceRegion(a, d, b, d, w));
  XorInto(region, CapRegion(b, w));
  return region;
}

// Inverted: drawn twice at the same end it is gone. With the spline the
// spans the pointer bends are filled; red where a click would close.
void PKFrameCutTool::DrawPolylineRubber(KxPoint pointer) {
  // Inverting removes the band only if the corners and the pointer are the same as when it was
  // drawn. Callers therefore pass lastBandEnd to erase it, and do so before they add or remove a
  // corner. An erasing call sets rubberDrawn to 1 like a drawing one, so the caller has to put it
  // back to 0.
  if (polyWindow.empty()) return;
  KxGdi* dc = BeginViewDraw();
  if (!dc) return;
  dc->LockPort();
  dc->PushROP(kXorMix);
  const KxPoint& last = polyWindow.back();
  if (spline) {
    KxPoint snapped;
    // The colour follows from the pointer and the corners alone, so the erasing call arrives at
    // the same one and cancels it.
    const uint32_t colour = FindCloseSnap(pointer, kCloseSnapDistance, snapped) ? 255u : 0u;
    dc->DrawLine(last.x, last.y, pointer.x, pointer.y, 1, kGuideColour);
    const size_t n = polyWindow.size();
    const int w = std::max(1, lineWidth);
    auto at = [&](size_t fromEnd) { return polyWindow[n - fromEnd]; };
    HRGN region = nullptr;
    if (pointer != last) {
      // One corner gives a straight piece. Two give a single span mirrored at both ends, so it
      // runs from the first corner to the pointer.
      if (n == 1) {
        region = StraightSpanRegion(last, pointer, w);
      } else if (n == 2) {
        const KxPoint span[3] = {at(2), last, pointer};
        region = SplineSpanRegion(span, 1, 1, w, 3);
      } else {
        const KxPoint placed[3] = {at(3), at(2), last};
        const KxPoint bent[3] = {at(2), last, pointer};
        // From three corners on, the span DrawPolyline left out is joined by the one bent towards
        // the pointer. Only the outer ends get caps, and the start is mirrored only when the span
        // begins at the first corner, that is with exactly three. Both go into one region so that
        // a single fill inverts them.
        region = SplineSpanRegion(placed, n == 3, 0, w, 1);
        XorInto(region, SplineSpanRegion(bent, 0, 1, w, 2));
      }
    } else if (n == 2) {
      region = StraightSpanRegion(at(2), pointer, w);
    } else if (n > 2) {
      const KxPoint span[3] = {at(3), at(2), pointer};
      region = SplineSpanRegion(span, n == 3, 1, w, 3);
    }
    if (region) {
      dc->RgnFill(region, colour);
      DeleteObject(region);
    }
  } else {
    dc->DrawLine(last.x, last.y, pointer.x, pointer.y, lineWidth, 0);
  }
  dc->PopROP();
  dc->UnlockPort();
  EndViewDraw(dc);
  lastBandEnd = pointer;
  rubberDrawn = 1;
}

// The first press starts the shape and later ones add a corner or close it. A later press is
// turned to the 45 degree lock first, then snapped, and only then tested for closing, so the test
// sees the point that would really be placed.
void PKFrameCutTool::PolylineButtonDown(PKToolEvent* event) {
  KxPoint p(event->windowX, event->windowY);
  if (!shapeButtonDown) {
    shapeButtonDown = 1;
    if (ViewSnaps()) SnapPoint(p, 1);
    BeginShape(event);
    polyWindow.clear();
    polyPage.clear();
    rubberDrawn = 0;
    AddPolylinePoint(p);
    DrawPolyline(0);
    DrawPolylineRubber(p);
    SetShapeInProgress(1);
  } else {
    if ((KeyDown(VK_SHIFT) || lineAngleLock) && !polyWindow.empty()) {
      const POINT q = SnapAngle45(polyWindow.back().x, polyWindow.back().y, p.x, p.y);
      p = KxPoint(q.x, q.y);
    }
    if (ViewSnaps()) SnapPoint(p, 1);
    KxPoint snapped;
    const int close = FindCloseSnap(p, kCloseSnapDistance, snapped);
    // The band hangs on the last corner, so it has to be inverted away before a corner is added.
    if (rubberDrawn) DrawPolylineRubber(lastBandEnd);
    rubberDrawn = 0;
    if (close) {
      DrawPolyline(1);
      // Corners A, B, C become A, B, C, A whether the click fell on A or on C. On A, this line
      // adds it and the next add is dropped as a repeat; on C, only the next line adds. A second
      // click on a lone corner adds nothing, and the commit then refuses the single point, so the
      // shape ends without a panel.
      if (close == 1) AddPolylinePoint(snapped);
      AddPolylinePoint(polyWindow.front());
      CommitPlacedPolyline();
      SetShapeInProgress(0);
    } else {
      AddPolylinePoint(p);
      DrawPolyline(0);
      DrawPolylineRubber(p);
    }
  }
  PKTool::OnButtonDown(event);
}

void PKFrameCutTool::PolylineMove(PKToolHoverEvent* event) {
  PKPageEditView* v = GetView();
  if (!shapeButtonDown || !v) {
    PKTool::OnMove(event);
    return;
  }
  KxPoint p(event->windowX, event->windowY);
  if (ViewSnaps()) SnapPoint(p, 1);
  KxPoint moved;
  if (AutoScroll(p, &moved)) {
    p.Offset(moved.x, moved.y);
    // The view has scrolled, so the window corners shift with it and the page corners are worked
    // out again from them. The old band is not inverted, since from the shifted corners it would
    // no longer match; the flag is just cleared and the placed lines are drawn anew.
    for (size_t i = 0; i < polyWindow.size(); ++i) {
      polyWindow[i].Offset(moved.x, moved.y);
      polyPage[i] = v->WindowToPagePoint(polyWindow[i].x, polyWindow[i].y);
    }
    rubberDrawn = 0;
    DrawPolyline(0);
  } else if (rubberDrawn) {
    DrawPolylineRubber(lastBandEnd);
    rubberDrawn = 0;
  }
  if ((KeyDown(VK_SHIFT) || lineAngleLock) && !polyWindow.empty()) {
    const POINT q = SnapAngle45(polyWindow.back().x, polyWindow.back().y, p.x, p.y);
    p = KxPoint(q.x, q.y);
    if (ViewSnaps()) SnapPoint(p, 1);
  }
  DrawPolylineRubber(p);
}

void PKFrameCutTool::RemoveLastPolylinePoint(KxPoint pointer) {
  // Band and polyline are both erased while the corner is still listed: the band starts from it,
  // and the repainted box has to cover it. Removing the only corner ends the shape.
  if (rubberDrawn) DrawPolylineRubber(lastBandEnd);
  rubberDrawn = 0;
  DrawPolyline(1);
  if (polyWindow.size() > 1) {
    polyWindow.pop_back();
    polyPage.pop_back();
    DrawPolyline(0);
    DrawPolylineRubber(pointer);
    return;
  }
  polyWindow.clear();
  polyPage.clear();
  ResetShape();
  SetShapeInProgress(0);
}

void PKFrameCutTool::FinishPolyline(KxPoint pointer) {
  if (ViewSnaps()) {
    SnapPoint(lastBandEnd, 1);
    SnapPoint(pointer, 1);
  }
  if (rubberDrawn) DrawPolylineRubber(lastBandEnd);
  rubberDrawn = 0;
  DrawPolyline(1);
  KxPoint snapped;
  const int close = FindCloseSnap(pointer, kCloseSnapDistance, snapped);
  // With A and B placed and the pointer at C, the result is A, B, C, A. A pointer on the last
  // corner adds no further one, and a pointer on the first adds that corner, after which the
  // closing add below is dropped as a repeat.
  if (close != 2) AddPolylinePoint(close == 1 ? snapped : pointer);
  if (!polyWindow.empty()) AddPolylinePoint(polyWindow.front());
  CommitPlacedPolyline();
  SetShapeInProgress(0);
}

// Turns the placed corners into a panel and ends the shape. The lists are emptied before the
// commit, which works on a local copy. Without a view that copy is empty and CommitPolyline
// returns 0. A failure still resets the shape and refreshes the views before it is passed on.
void PKFrameCutTool::CommitPlacedPolyline() {
  PKPageEditView* v = GetView();
  std::vector<KxPoint> window;
  // Scrolling and zooming since the clicks do not move the corners.
  if (v)
    for (const KxPoint& p : polyPage) window.push_back(v->PageToWindowPoint(p.x, p.y));
  polyWindow.clear();
  polyPage.clear();
  PKPageDocument* page = GetPage();
  try {
    CommitPolyline(window.data(), int(window.size()), tip, tipTurns, spline, shapeColor);
  } catch (...) {
    ResetShape();
    if (page) UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
    throw;
  }
  ResetShape();
  if (page) UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
}

// Works out the window box of the shape and hands CommitShapedPanel a callback that draws the
// border and reports the changed area and the outline for the mask. The callbacks capture locals
// by reference, so they must run before this function returns. Returns 0 without a view or with
// fewer than two points.
int PKFrameCutTool::CommitPolyline(const KxPoint* window, int count, const _VPEN& pen, int turns, int splineFlag,
                                   uint32_t colour) {
  PKPageEditView* v = GetView();
  if (!v || !window || count < 2) return 0;
  // The corners snapped on the page, as window points and as page points.
  std::vector<KxPoint> points, page;
  for (int i = 0; i < count; ++i) {
    // The window point is derived back from the snapped page point, so both lists describe the
    // same place.
    page.push_back(SnappedPage(v->WindowToPagePoint(window[i].x, window[i].y)));
    points.push_back(v->PageToWindowPoint(page.back().x, page.back().y));
  }
  KxRect box;
  auto unite = [&](double x, double y) {
    const int left = static_cast<int>(x), top = static_cast<int>(y);
    // A bare point has no area and would leave box counting as empty, so it is widened to a unit
    // square: (10.7, 20.2) becomes 10, 20, 11, 21.
    const KxRect one(left, top, left + 1, top + 1);
    if (box.IsRectEmpty())
      box = one;
    else
      box.UnionRect(box, one);
  };
  const int flags = strokeFlags | (turns ? kDrawTipByDirection : 0);
  if (splineFlag && points.size() > 2) {
    // The box is taken from samples of the curve, not from the corners, because the spline cuts
    // the corners off and can be smaller than their outline.
    for (const auto& span : ClosedSpans(points))
      for (int k = 0; k <= 8; ++k) {
        const KxPointD q = BSplinePoint(KxPointD(span[0].x, span[0].y), KxPointD(span[1].x, span[1].y),
                                        KxPointD(span[2].x, span[2].y), k / 8.0);
        unite(q.x, q.y);
      }
    return CommitShapedPanel(box, 0, [&](PKLayer* border, KxRect& changed, std::vector<POINT>& fill) {
      PKVectorBase units;
      units.SetLayer(border);
      std::vector<KxPoint> vx;
      for (const KxPoint& q : page) vx.push_back(units.PixelToVectorPoint(v->PageToLayerPoint(q.x, q.y, border)));
      const float angle = PenAngle();
      const KxRect clip = BorderClip(border);
      // Span by span; the samples of all of them make the fill.
      std::vector<POINT> samples;
      int drawn = 0;
      changed = KxRect();
      for (const auto& span : ClosedSpans(vx)) {
        _VCURVE c{};
        std::vector<_VCURVE> curves;
        std::vector<_VVPRESSURE> entries;
        // A span is the same curve as a quadratic Bezier from the middle of its first side to the
        // middle of its second, with the middle corner as control point: corners at 0, 100 and 200
        // give 50, 100 and 150. The halves are cut to whole units, but the next span computes its
        // start from the same two corners, so the ends still meet.
        const KxPoint s((span[0].x + span[1].x) / 2, (span[0].y + span[1].y) / 2);
        const KxPoint e((span[1].x + span[2].x) / 2, (span[1].y + span[2].y) / 2);
        const double length = QuadBezierLength(KxPointD(s.x, s.y), KxPointD(span[1].x, span[1].y), KxPointD(e.x, e.y), 64);
        c.startX = s.x, c.startY = s.y, c.ctrlX = span[1].x, c.ctrlY = span[1].y, c.endX = e.x, c.endY = e.y;
        c.length = float(length);
        c.pressureStart = 0;
        c.pressureCount = 2;
        curves.push_back(c);
        // The two entries stand at length 0 and at the full length of the span and are otherwise
        // equal, so nothing varies along it. They use c.length, which must be set by then.
        entries.push_back(_VVPRESSURE{1.0f, 1.0f, angle, 0.0f});
        entries.push_back(_VVPRESSURE{1.0f, 1.0f, angle, c.length});
        KxRect out;
        if (DrawCurvedEdges(border, units, curves.data(), 1, entries.data(), pen, colour, flags, out, clip, 1)) {
          pkUniteRect(changed, out);
          drawn = 1;
          // Points are gathered right after a span is drawn, which keeps them in the order of the
          // outline.
          for (int i = 0; i < borderPoints.GetCount(); ++i) samples.push_back(borderPoints[i]);
        }
      }
      fill.clear();
      // Ends that lie within 1 of each other on both axes count as meeting, for example (100, 40)
      // and (101, 40). Otherwise fill stays empty, while drawn still reports the border.
      const size_t n = samples.size();
      // The mask needs a closed curve: the samples end where they began.
      if (drawn && n > 2 && std::abs(samples[0].x - samples[n - 1].x) <= 1 &&
          std::abs(samples[0].y - samples[n - 1].y) <= 1)
        fill = samples;
      return drawn;
    });
  }
  for (const KxPoint& w : points) unite(w.x, w.y);
  std::vector<KxPointD> corners;
  for (const KxPoint& q : page) corners.push_back(KxPointD(q.x, q.y));
  // Takes at least three points, the last equal to the first; a plain line from A to B stays open.
  const bool closed = points.size() >= 3 && points.front() == points.back();
  return CommitShapedPanel(box, 0, [&](PKLayer* border, KxRect& changed, std::vector<POINT>& fill) {
    const int drawn = DrawPageEdges(border, corners, pen, colour, flags, changed, fill);
    // Only a closed polyline has an inside to mask around.
    if (!closed) fill.clear();
    return drawn;
  });
}

// ---- Lasso ----

void PKFrameCutTool::LassoButtonDown(PKToolEvent* event) {
  // Only notes the start. lassoPending stays set until the first drag, so a press and release
  // without a drag commits nothing.
  if (!lassoActive) {
    KxPoint p(event->windowX, event->windowY);
    if (ViewSnaps()) SnapPoint(p, 1);
    lassoStart = p;
    lassoActive = 1;
    lassoPending = 1;
    lassoPage.clear();
  }
  PKTool::OnButtonDown(event);
}

void PKFrameCutTool::DrawLasso() {
  PKPageEditView* v = GetView();
  KxGdi* dc = v ? BeginViewDraw() : nullptr;
  if (!dc) return;
  dc->LockPort();
  for (size_t i = 0; i + 1 < lassoPage.size(); ++i) {
    const KxPoint a = v->PageToWindowPoint(lassoPage[i].x, lassoPage[i].y);
    const KxPoint b = v->PageToWindowPoint(lassoPage[i + 1].x, lassoPage[i + 1].y);
    dc->DrawLine(a.x, a.y, b.x, b.y, 1, 0);
  }
  dc->UnlockPort();
  EndViewDraw(dc);
}

void PKFrameCutTool::LassoDrag(PKToolEvent* event) {
  PKPageEditView* v = GetView();
  if (lassoActive && v) {
    if (lassoPending) {
      lassoPending = 0;
      lassoPage.clear();
      lassoPage.push_back(SnappedPage(v->WindowToPagePoint(lassoStart.x, lassoStart.y)));
      lassoLast = lassoStart;
      SetShapeInProgress(1);
    }
    KxPoint p(event->windowX, event->windowY);
    if (p != lassoLast) {
      if (ViewSnaps()) SnapPoint(p, 1);
      // Stored before AutoScroll can move the view, while the window position still matches it.
      lassoPage.push_back(SnappedPage(v->WindowToPagePoint(p.x, p.y)));
      KxPoint moved;
      // GetAsyncKeyState reports the physical buttons, so with swapped buttons the main one is
      // VK_RBUTTON. A negative result means it is down.
      const int vk = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
      if (GetAsyncKeyState(vk) < 0 && AutoScroll(p, &moved)) {
        // After a scroll the whole trace is drawn again from its page points, and p moves along so
        // that the next segment starts in the right place. Without one, only the new segment is
        // added.
        DrawLasso();
        p.Offset(moved.x, moved.y);
      } else if (KxGdi* dc = BeginViewDraw()) {
        dc->LockPort();
        dc->DrawLine(lassoLast.x, lassoLast.y, p.x, p.y, 1, 0);
        dc->UnlockPort();
        EndViewDraw(dc);
      }
      lassoLast = p;
    }
  }
  PKTool::OnDrag(event);
}

void PKFrameCutTool::LassoButtonUp(PKToolEvent* event) {
  // Read before the flags are cleared. They are cleared before the commit so that a failure there
  // leaves no lasso active, and the base class gets its button-up on both paths.
  const int commit = lassoActive && !lassoPending;
  lassoActive = 0;
  lassoPending = 0;
  try {
    if (commit) CommitLasso(event);
  } catch (...) {
    PKTool::OnButtonUp(event);
    throw;
  }
  PKTool::OnButtonUp(event);
}

void PKFrameCutTool::CommitLasso(PKToolEvent* event) {
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  PKFrameCutParam* p = Param();
  SetShapeInProgress(0);
  if (!v || !page || !p) return;
  KxPoint w(event->windowX, event->windowY);
  // The release point may differ from the last drag, so it is added as the final point.
  if (w != lassoLast) lassoPage.push_back(SnappedPage(v->WindowToPagePoint(w.x, w.y)));
  try {
    if (lassoPage.size() > 1) {
      KxRect box;
      for (const KxPoint& q : lassoPage) {
        const KxPoint a = v->PageToWindowPoint(q.x, q.y);
        const KxRect one(a.x, a.y, a.x + 1, a.y + 1);
        if (box.IsRectEmpty())
          box = one;
        else
          box.UnionRect(box, one);
      }
      box.InflateRect(1, 1);
      group = std::make_unique<PKDoItemMulti>();
      KxString name;
      GetName(name, 1);
      group->SetName(name.GetStr());
      PKLayer* panel = CreatePanel(box.left, box.top, box.right, box.bottom, 0);
      PKLayer* mask = nullptr;
      // Takes the first mask layer among the children of the panel. If there is none, or it has no
      // image, the panel is kept without the lasso shape.
      if (PKLayerArray* members = panel ? panel->GetChildArray() : nullptr)
        for (int i = 0; i < members->GetCount() && !mask; ++i)
          if (members->GetLayer(i)->GetTypeCode() == kLayerMask) mask = members->GetLayer(i);
      if (panel && mask && mask->GetImage()) {
        // On the normal path item is handed to FinishLayerChange and not deleted here; if drawing
        // throws before that, the catch below has to free it.
        PKDoItemBitmapLayer* item = BeginLayerChange(mask);
        try {
          std::vector<POINT> fill;
          for (const KxPoint& q : lassoPage) {
            const KxPoint m = v->PageToLayerPoint(q.x, q.y, mask);
            fill.push_back(POINT{m.x, m.y});
          }
          KxVOffscreen* image = mask->GetImage();
          for (size_t i = 0; i < fill.size(); ++i) {
            const POINT& a = fill[i];
            // The remainder joins the last point to the first: with five points, i = 4 leads back
            // to 0. The outline is thus closed before the area is filled.
            const POINT& b = fill[(i + 1) % fill.size()];
            image->DrawSegment(a.x, a.y, b.x, b.y, 1, kLassoColour, 0, 0);
          }
          const KxRect panelPage = panel->GetContentRect();
          FillShapeArea(mask, v->PageToLayerRect(panelPage, mask), fill, kLassoColour, p->insideFill ? 0 : 1);
          mask->MarkModified();
          panel->RebuildImage();
          FinishLayerChange(item, mask, panelPage);
        } catch (...) {
          delete item;
          FreePendingContext();
          throw;
        }
      }
      if (panel && group && group->HasChildren()) {
        // The undo manager takes over the group. With no manager release() is not reached, and the
        // reset below frees the group; an empty group leaves no undo step.
        if (PKUndoManager* undo = page->GetUndoManager()) undo->AddItem(group.release(), v);
      }
      group.reset();
    }
  } catch (...) {
    // The lasso ends here: what was made so far stays as one step, and the
    // failure goes on to the edit view, which reports it.
    if (group && group->HasChildren())
      if (PKUndoManager* undo = page->GetUndoManager()) undo->AddItem(group.release(), v);
    group.reset();
    lassoPage.clear();
    ResetShape();
    UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
    throw;
  }
  lassoPage.clear();
  ResetShape();
  UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
}

}  // namespace PKTOOL
