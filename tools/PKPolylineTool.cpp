/*
 * Collects clicked points in page coordinates and turns them into strokes or a ruler. The first
 * press starts the shape and later presses add points; a press on an end point and Finish both run
 * CloseForFill and then Commit, which empties the list. The placed points and the rubber segment
 * are separate feedbacks, each with its own shown flag. Both are erased before a point is added or
 * removed, because erasing the points works out its area from the list as it stands.
 */
#include "PKPolylineTool.h"

#include <algorithm>
#include <cmath>

#include "KxAlert.h"
#include "PKGeometry.h"
#include "PKLayer.h"
#include "PKLineTool.h"
#include "KxGdi.h"
#include "PKLayerTypes.h"
#include "PKPageEditView.h"
#include "PKRulerObject.h"
#include "PKRulerGeometry.h"
#include "PKVectorShapes.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kPolylineLayers = 0x23708305u;
constexpr int kVkReturn = 13, kVkEscape = 27;
// "Close the area before creating a ruler on a frame-line ruler layer."
constexpr uint32_t kOpenFrameLineAlert = 0x8000170Cu;

KxPoint Mid(const KxPoint& a, const KxPoint& b) {
  // The sum is taken in 64 bits so that two large coordinates cannot overflow; the halves are
  // truncated toward zero.
  return KxPoint(int((int64_t(a.x) + b.x) / 2), int((int64_t(a.y) + b.y) / 2));
}

// One step for each 32 units of taper, within 2 to 15: a length of 100 gives 3, anything below 96
// gives 2 and 480 or more gives 15.
int Steps(double v) { return std::clamp(int(v * 0.03125), 2, 15); }

}  // namespace

PKPolylineTool::PKPolylineTool() = default;

PKPolylineTool::~PKPolylineTool() = default;

int PKPolylineTool::CanStart() { return pkShapeToolCanStart(GetCurrentLayer(), kPolylineLayers); }

void PKPolylineTool::AddPoint(const KxPoint& window) {
  PKPageEditView* v = GetView();
  // At the limit further points are dropped silently. The closing point is pushed without this
  // test, so a full polyline can reach 257 entries.
  if (!v || int(pagePoints.size()) >= kMaxPoints) return;
  const KxPoint page = v->WindowToPagePoint(window.x, window.y);
  // The comparison is made after conversion, so two different window positions that fall on the
  // same page point count as one.
  if (!pagePoints.empty() && pagePoints.back() == page) return;
  pagePoints.push_back(page);
}

int PKPolylineTool::SnapToEndPoint(const KxPoint& window, KxPoint& out, int d) const {
  out = window;
  PKPageEditView* v = view;
  if (pagePoints.empty() || !v) return 0;
  const KxPoint first = v->PageToWindowPoint(pagePoints.front().x, pagePoints.front().y);
  // The reach is a square, not a circle: with d = 8, a pointer 8 pixels right and 8 down still
  // hits. The first point is tested before the last, so it wins where both are in reach, and a
  // single placed point answers 1.
  if (std::abs(window.x - first.x) <= d && std::abs(window.y - first.y) <= d) {
    out = first;
    return 1;
  }
  const KxPoint last = v->PageToWindowPoint(pagePoints.back().x, pagePoints.back().y);
  if (pagePoints.size() > 1 && std::abs(window.x - last.x) <= d && std::abs(window.y - last.y) <= d) {
    out = last;
    return 2;
  }
  return 0;
}

void PKPolylineTool::OnButtonDown(PKToolEvent* event) {
  KxPoint p(event->windowX, event->windowY);
  if (!shapeInProgress) {
    shapeInProgress = 1;
    // Stays on across all the clicks; Commit and the cancelling branch of RemoveLastPoint switch
    // it off again.
    SuppressSelectionOutline(1);
    LoadDrawSettings(event);
    SnapGesturePoint(p);
    pagePoints.clear();
    AddPoint(p);
    DrawPointsFeedback(0);
    PKShapeTool::OnButtonDown(event);
    return;
  }
  PKPageEditView* v = GetView();
  if (!v || pagePoints.empty()) return;
  const KxPoint last = v->PageToWindowPoint(pagePoints.back().x, pagePoints.back().y);
  // The 45-degree constraint is measured from the last placed point and replaces the ordinary
  // snapping, which could pull the point off the constrained line.
  if (AngleConstrained()) {
    const POINT q = SnapAngle45(last.x, last.y, p.x, p.y);
    p = KxPoint(q.x, q.y);
  } else {
    SnapGesturePoint(p);
  }
  KxPoint at;
  const int end = SnapToEndPoint(p, at, kEndPointReach);
  EraseRubberSegment();
  if (end == 0) {
    // The old points are erased while the list still matches what is on the screen, then all of
    // them are drawn again with the new one.
    DrawPointsFeedback(1);
    AddPoint(p);
    DrawPointsFeedback(0);
    DrawRubberSegment(p);
    return;
  }
  DrawPointsFeedback(1);
  // On the first point the polyline closes; on the last it ends there. The
  // only point clicked again is not repeated: nothing is made.
  if (end == 1 && pagePoints.size() > 1) pagePoints.push_back(pagePoints.front());
  CloseForFill();
  Commit();
}

void PKPolylineTool::OnButtonUp(PKToolEvent* event) { PKDrawTool::OnButtonUp(event); }

int PKPolylineTool::OnDoubleClick(PKToolEvent* event) {
  // The first click of the pair may already have ended the polyline on an end point; then there is
  // nothing left to finish.
  if (shapeInProgress) Finish(KxPoint(event->windowX, event->windowY));
  return 1;
}

void PKPolylineTool::Finish(const KxPoint& pointer) {
  KxPoint p = pointer;
  SnapGesturePoint(p);
  EraseRubberSegment();
  DrawPointsFeedback(1);
  KxPoint at;
  const int end = SnapToEndPoint(p, at, kEndPointReach);
  // On the last point nothing is added, so the point placed by the first click of a double click
  // is not repeated. On the first point its own position is added, which closes the chain.
  if (end != 2) AddPoint(end == 1 ? at : p);
  CloseForFill();
  Commit();
}

void PKPolylineTool::RemoveLastPoint() {
  EraseRubberSegment();
  // This must come before pop_back: the redrawn area has to include the point that is about to go.
  DrawPointsFeedback(1);
  if (pagePoints.size() > 1) {
    pagePoints.pop_back();
    DrawPointsFeedback(0);
    // The pointer has not moved, so the segment runs from the new last point to the remembered
    // end.
    DrawRubberSegment(rubberEnd);
    return;
  }
  // Taking back the only point cancels the whole shape, with the same cleanup as Commit but
  // nothing made.
  pagePoints.clear();
  ClearShape();
  SuppressSelectionOutline(0);
}

// Points A, B, C become A, B, C, A, and even A, B becomes A, B, A, which then counts as closed. It
// has to run before Commit, which reads closure from the equal ends.
void PKPolylineTool::CloseForFill() {
  // A filled polyline always closes; a ruler stays as it was placed.
  if (fillClosed && !IsRulerTarget(GetCurrentLayer()) && pagePoints.size() > 1 &&
      pagePoints.front() != pagePoints.back())
    pagePoints.push_back(pagePoints.front());
}

void PKPolylineTool::OnRightButtonDown(PKToolEvent* event) {
  if (shapeInProgress) RemoveLastPoint();
  PKShapeTool::OnRightButtonDown(event);
}

int PKPolylineTool::OnKeyDown(PKToolKeyEvent* event) {
  // Key releases, and keys pressed with no shape in progress, pass to the base class.
  if (shapeInProgress && event->down) {
    if (event->virtualKey == kVkEscape) {
      RemoveLastPoint();
      return 0;
    }
    if (event->virtualKey == kVkReturn) {
      Finish(KxPoint(event->windowX, event->windowY));
      return 0;
    }
  }
  return PKShapeTool::OnKeyDown(event);
}

void PKPolylineTool::OnMove(PKToolHoverEvent* event) {
  if (shapeInProgress) {
    EraseRubberSegment();
    KxPoint p(event->windowX, event->windowY);
    SnapGesturePoint(p);
    DrawRubberSegment(p);
  }
  PKShapeTool::OnMove(event);
}

void PKPolylineTool::DrawRubberSegment(const KxPoint& pointer) {
  PKPageEditView* v = GetView();
  if (!v || pagePoints.empty()) return;
  feedback = {v->PageToWindowPoint(pagePoints.back().x, pagePoints.back().y), pointer};
  DrawOutlineFeedback(feedback);
  // Kept so that RemoveLastPoint and DrawCursor can redraw the segment without a pointer event.
  rubberEnd = pointer;
  rubberShown = 1;
}

int PKPolylineTool::DrawCursor(PKPageEditView* target) {
  if (shapeInProgress && !pagePoints.empty()) {
    DrawPointsFeedback(0);
    if (rubberShown) {
      // The repaint has already covered the old segment, so the list is emptied without erasing
      // anything.
      feedback.clear();
      DrawRubberSegment(rubberEnd);
    }
  }
  return PKShapeTool::DrawCursor(target);
}

void PKPolylineTool::DrawPointsFeedback(int erase) {
  PKPageEditView* v = GetView();
  if (!v) return;
  if (erase) {
    if (!pointsShown) return;
    pointsShown = 0;
    if (pagePoints.empty()) return;
    // Drawn with the plain pen: the view under them is drawn again.
    KxRect box(pagePoints[0].x, pagePoints[0].y, pagePoints[0].x, pagePoints[0].y);
    for (const KxPoint& p : pagePoints)
      box = KxRect(std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y));
    const double zoom = v->GetZoomScale() > 0 ? v->GetZoomScale() : 1.0;
    // The margin is in page units, so the pen's half width and the room for the point frames are
    // divided by the zoom: width 2 at zoom 0.5 gives (1 + 4) / 0.5 + 2 = 12.
    const int margin = int(std::ceil((feedbackPenWidth / 2 + 4) / zoom)) + 2;
    box.InflateRect(margin, margin);
    RedrawRect(box);
    return;
  }
  if (pagePoints.empty()) return;
  KxGdi* dc = BeginViewDraw();
  // Without a drawing context pointsShown keeps its value, so a later erase does not act on points
  // that were never drawn.
  if (!dc) return;
  std::vector<POINT> w;
  for (const KxPoint& p : pagePoints) {
    const KxPoint q = v->PageToWindowPoint(p.x, p.y);
    w.push_back(POINT{q.x, q.y});
  }
  dc->LockPort();
  constexpr uint32_t kBlack = 0, kGreen = 65280, kRed = 255;
  if (!polylineSpline) {
    for (size_t i = 1; i < w.size(); ++i) dc->DrawLine(w[i - 1], w[i], feedbackPenWidth, kBlack);
  } else {
    for (size_t i = 1; i < w.size(); ++i) dc->DrawLine(w[i - 1], w[i], 1, kGreen);
    for (const POINT& p : w) dc->FrameRect(p.x - 2, p.y - 2, p.x + 3, p.y + 3, 1, kRed);
    // Spans between the midpoints of the control polygon; the first starts
    // at the first point (its mirror before it).
    for (size_t i = 0; w.size() > 3 && i + 3 <= w.size(); ++i) {
      // A quadratic B-spline span starts midway between its first two control points. With w[0] =
      // (10, 10) and w[1] = (30, 10) the mirror is (-10, 10), and the midpoint of it and w[1] is
      // w[0] itself.
      const KxPointD a = i == 0 ? KxPointD(2.0 * w[0].x - w[1].x, 2.0 * w[0].y - w[1].y) : KxPointD(w[i].x, w[i].y);
      const KxPointD span[3] = {a, KxPointD(w[i + 1].x, w[i + 1].y), KxPointD(w[i + 2].x, w[i + 2].y)};
      POINT prev{};
      // Nine samples make eight lines; the first sample only sets prev.
      for (int k = 0; k <= 8; ++k) {
        const KxPointD q = EvaluateQuadraticBSpline(span, k / 8.0);
        const POINT cur{int(std::lround(q.x)), int(std::lround(q.y))};
        if (k > 0) dc->DrawLine(prev, cur, feedbackPenWidth, kBlack);
        prev = cur;
      }
    }
  }
  dc->UnlockPort();
  EndViewDraw(dc);
  pointsShown = 1;
}

void PKPolylineTool::EraseRubberSegment() {
  if (!rubberShown) return;
  EraseOutlineFeedback();
  rubberShown = 0;
}

void PKPolylineTool::Commit() {
  int created = 0;
  // With fewer than two points no target layer is asked for. The cleanup at the end runs in every
  // case, also when the layer is missing or a ruler is refused.
  PKLayer* layer = pagePoints.size() > 1 ? GetTargetLayer(&created) : nullptr;
  if (layer && layer->IsDrawable()) {
    if (IsRulerTarget(layer)) {
      CommitPolylineRuler(layer, created);
    } else {
      DrawPolyline();
      layer->MarkModified();
    }
  }
  pagePoints.clear();
  ClearShape();
  SuppressSelectionOutline(0);
}

void PKPolylineTool::CommitPolylineRuler(PKLayer* layer, int created) {
  // Closure needs at least three entries, the last repeating the first.
  const bool closed = pagePoints.size() > 2 && pagePoints.front() == pagePoints.back();
  if (!closed && layer->GetTypeCode() == kLayerFrameLine) {
    // A frame line encloses an area: an open one is refused.
    KxAlert alert;
    alert.SetAlertID(kOpenFrameLineAlert, 0);
    alert.doAlert(nullptr);
    // CommitRuler is still called, with no vertices, so it receives created in this case too.
    CommitRuler(layer, created, kRulerStraight, {}, 0);
    return;
  }
  std::vector<KxPointD> vertices;
  // The repeated closing point is left out, since closure is passed on as a flag.
  const size_t n = closed ? pagePoints.size() - 1 : pagePoints.size();
  for (size_t i = 0; i < n; ++i) vertices.push_back(PageToLayerD(pagePoints[i], layer));
  const uint32_t kind = polylineSpline && pagePoints.size() > 2 ? kRulerCurve : kRulerStraight;
  CommitRuler(layer, created, kind, vertices, closed ? 1 : 0);
}

std::vector<_VCURVE> PKPolylineTool::PolylinePieces(const std::vector<KxPoint>& p, bool spline) {
  std::vector<_VCURVE> pieces;
  const int n = int(p.size());
  auto add = [&](const KxPoint& s, const KxPoint& c, const KxPoint& e) {
    _VCURVE piece{};
    piece.startX = s.x, piece.startY = s.y, piece.ctrlX = c.x, piece.ctrlY = c.y, piece.endX = e.x, piece.endY = e.y;
    piece.length = float(QuadBezierLength(KxPointD(s.x, s.y), KxPointD(c.x, c.y), KxPointD(e.x, e.y), 64));
    pieces.push_back(piece);
  };
  if (!spline || n <= 2) {
    // With the control point midway, the quadratic piece is a straight line run through evenly.
    for (int k = 1; k < n; ++k) add(p[size_t(k - 1)], Mid(p[size_t(k - 1)], p[size_t(k)]), p[size_t(k)]);
    return pieces;
  }
  const bool closed = p.front() == p.back();
  // Open A, B, C, D gives two pieces: A to mid(B, C) around B, then mid(B, C) to D around C.
  // Closed A, B, C, A gives three, one around each corner, beginning and ending at mid(A, B).
  const int count = closed ? n - 1 : n - 2;
  for (int k = 0; k < count; ++k) {
    const KxPoint& a = p[size_t(k)];
    const KxPoint& b = p[size_t(k + 1)];
    // The last closed piece wraps round to p[1]; p[k + 2] would lie past the end of the list.
    const KxPoint& c = closed && k == n - 2 ? p[1] : p[size_t(k + 2)];
    const KxPoint start = !closed && k == 0 ? a : Mid(a, b);
    const KxPoint end = !closed && k == n - 3 ? c : Mid(b, c);
    add(start, b, end);
  }
  return pieces;
}

std::vector<_VVPRESSURE> PKPolylineTool::PolylinePressures(std::vector<_VCURVE>& pieces, float entry, float exit,
                                                           bool closed, float tipAngle) {
  double total = 0;
  for (const _VCURVE& c : pieces) total += c.length;
  double n = closed ? 0 : entry, x = closed ? 0 : exit;
  // Tapers that together exceed the length shrink in proportion: entry 30 and exit 60 on a length
  // of 45 become 15 and 30. The sum is saved first because n changes before x is computed.
  if (n + x > total && n + x > 0) {
    const double sum = n + x;
    n = total * n / sum;
    x = total * x / sum;
  }
  // A quarter sine wave rises from 0 at the end to 1 where the taper stops; halfway it is about
  // 0.71. The tests for n and x above 0 also keep the divisions from dividing by zero.
  auto pressure = [&](double s) {
    if (n > 0 && s < n) return std::sin(90.0 * s / n * 0.017453292519943295);
    if (x > 0 && s > total - x) return std::sin(90.0 * (total - s) / x * 0.017453292519943295);
    return 1.0;
  };
  // Where the ramps are sampled along the whole polyline.
  std::vector<double> samples;
  if (n > 0)
    for (int i = 0, k = Steps(n); i <= k; ++i) samples.push_back(n * i / k);
  if (x > 0)
    for (int i = 0, k = Steps(x); i <= k; ++i) samples.push_back(total - x + x * i / k);
  std::sort(samples.begin(), samples.end());
  std::vector<_VVPRESSURE> entries;
  double s0 = 0;
  // Two pieces of length 50 with an entry taper of 60 have samples at 0, 30 and 60. The first
  // piece gets entries at 0, 30 and 50, the second at 0, 10 and 50, since distances count from the
  // piece's own start. Both carry the same pressure at the joint.
  for (_VCURVE& c : pieces) {
    const double s1 = s0 + c.length;
    c.pressureStart = int(entries.size());
    entries.push_back(_VVPRESSURE{float(pressure(s0)), 1.0f, tipAngle, 0.0f});
    // Samples exactly on a piece's ends are skipped, because the entries before and after this
    // loop already cover them.
    for (double s : samples)
      if (s > s0 && s < s1) entries.push_back(_VVPRESSURE{float(pressure(s)), 1.0f, tipAngle, float(s - s0)});
    entries.push_back(_VVPRESSURE{float(pressure(s1)), 1.0f, tipAngle, c.length});
    c.pressureCount = int(entries.size()) - c.pressureStart;
    s0 = s1;
  }
  return entries;
}

int PKPolylineTool::DrawPolyline() {
  PKPageEditView* v = GetView();
  if (!v) return 0;
  std::vector<KxPoint> points;
  for (const KxPoint& page : pagePoints) points.push_back(WindowToVector(v->PageToWindowPoint(page.x, page.y)));
  const bool closed = points.size() > 2 && points.front() == points.back();
  std::vector<_VCURVE> pieces = PolylinePieces(points, polylineSpline != 0);
  if (pieces.empty()) return 0;
  const std::vector<_VVPRESSURE> entries = PolylinePressures(pieces, entryTaper, exitTaper, closed, TipAngle());
  // The outline is handed over only for a closed polyline; an open one passes null.
  return DrawPieces(pieces, entries, StrokeFlags(), closed ? &points : nullptr);
}

}  // namespace PKTOOL
