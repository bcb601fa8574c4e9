// How the plain ruler objects are drawn over a page view: their edges, vertex
// handles, the millimetre graduation of straight rulers and ellipse axes, and
// the curve of a curve ruler. Everything goes into the view's display bitmap.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "KxLength.h"
#include "KxRect.h"
#include "PKAppHost.h"
#include "PKBitmap.h"
#include "PKGeometry.h"
#include "PKPageViewBase.h"
#include "PKRuler.h"
#include "PKRulerDrawing.h"
#include "PKRulerGeometry.h"
#include "PKRulerObject.h"

namespace PKTOOL {

namespace {

// Below this zoom x page resolution the graduation's numbers would crowd.
constexpr double kNumbersFrom = 75.0;

// The remainder of a negative number is negative in C++, hence the second step: for -1 and 4 it
// goes from -1 to 3.
int Wrap(int i, int n) { return ((i % n) + n) % n; }

}  // namespace

// ---- Positions on the view ----

KxPoint RulerBitmapPoint(const PKPageViewBase* view, const PKRuler* ruler, const KxPointD& v) {
  // Rounds to a whole page pixel before the view's transform, so edges and handles built from the
  // same vertex meet at the same spot.
  const KxPoint page = ruler->RulerToPage(v.x, v.y);
  const KxPoint w = view->PageToWindowPoint(page.x, page.y);
  const KxRect rect = view->GetViewRect(1);
  return KxPoint(w.x - rect.left, w.y - rect.top);
}

// Keeps fractions throughout, which the graduation needs: ticks closer together than a page pixel
// would otherwise bunch up.
KxPointD RulerBitmapPointD(const PKPageViewBase* view, const PKRuler* ruler, const KxPointD& v) {
  const KxPointD page = ruler->RulerToPageD(v.x, v.y);
  const KxPointD w = view->PageToWindowD(page.x, page.y);
  const KxRect rect = view->GetViewRect(1);
  return KxPointD(w.x - rect.left, w.y - rect.top);
}

// Runs the way to the bitmap backwards: the view rectangle's corner is added again, the window
// position becomes a page position, and the frame origin is added before the change to ruler
// units.
KxPointD RulerPointOfBitmap(const PKPageViewBase* view, const PKRuler* ruler, const KxPointD& b) {
  const KxRect rect = view->GetViewRect(1);
  const KxPointD page = view->WindowToPageD2(b.x + rect.left, b.y + rect.top);
  const KxPoint origin = view->GetFrameOrigin(ruler->GetResolution(), 0);
  return ruler->PageToRuler(page.x + origin.x, page.y + origin.y);
}

// Narrows t0 and t1 to the part of p + t x d inside the box, so the caller must set both to the
// wanted range beforehand. With p (-10, 5), d (40, 0), a box from 0 to 20 each way and a range of
// 0 to 1, the left side raises t0 to 0.25 and the right side lowers t1 to 0.75.
bool ClipLineParameters(const KxPointD& p, const KxPointD& d, double left, double top, double right, double bottom,
                        double& t0, double& t1) {
  const double dir[4] = {-d.x, d.x, -d.y, d.y}, room[4] = {p.x - left, right - p.x, p.y - top, bottom - p.y};
  for (int i = 0; i < 4; ++i) {
    // The line runs parallel to this side, so there is nothing to divide by: it is either wholly
    // on the inner side or missed altogether.
    if (dir[i] == 0) {
      if (!(room[i] >= 0)) return false;
      continue;
    }
    const double r = room[i] / dir[i];
    if (dir[i] < 0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
  }
  return t0 <= t1;  // false for NaN as well
}

void DrawRulerLine(PKBitmap* bitmap, double x0, double y0, double x1, double y1, int width, uint32_t color,
                   int mode) {
  if (!bitmap) return;
  // The box is widened by the line's width, so that a thick line just outside still shows its edge
  // and cut ends stay out of sight.
  const double margin = width + 2.0;
  double t0 = 0, t1 = 1;
  const KxPointD d(x1 - x0, y1 - y0);
  if (!ClipLineParameters(KxPointD(x0, y0), d, -margin, -margin, bitmap->GetWidth() + margin,
                          bitmap->GetHeight() + margin, t0, t1))
    return;
  // An end that was not cut keeps its exact coordinates. Cutting happens before the conversion to
  // int, because at high zoom an end can lie beyond the int range, where that conversion is
  // undefined.
  const double ax = t0 > 0 ? x0 + t0 * d.x : x0, ay = t0 > 0 ? y0 + t0 * d.y : y0;
  const double bx = t1 < 1 ? x0 + t1 * d.x : x1, by = t1 < 1 ? y0 + t1 * d.y : y1;
  bitmap->DrawLine(int(ax), int(ay), int(bx), int(by), width, color, mode);
}

// ---- The ruler set's drawing of one object ----

void PKRuler::DrawObject(const PKPageViewBase* view, PKBitmap* bitmap, PKRulerObject* object, int alpha,
                         int mode) const {
  if (!view || !bitmap || !object || !object->IsVisible()) return;
  alpha = std::clamp(alpha, 0, 255);
  // The four colours go in the order selected, segment, mark, normal. They share one type, so a
  // swapped pair would compile unnoticed.
  object->Draw(view, this, bitmap, mode, alpha, RulerColorWithAlpha(m_selectedColor, alpha),
               RulerColorWithAlpha(m_segmentColor, alpha), RulerColorWithAlpha(m_markColor, alpha),
               RulerColorWithAlpha(m_normalColor, alpha));
}

void PKRuler::DrawCurve(const PKPageViewBase* view, PKBitmap* bitmap, PKRulerObject* object, int alpha,
                        int mode) const {
  if (!view || !bitmap || !object || object->GetKind() != kRulerCurve || !object->IsVisible()) return;
  const int n = object->GetVertexCount();
  if (n < 3) return;
  // The curve has one colour for its whole length; unlike the edges in Draw it does not show
  // selected segments.
  const uint32_t color = RulerColorWithAlpha(object->IsSelected() ? m_selectedColor
                                             : object->GetMark()  ? m_markColor
                                                                  : m_normalColor,
                                             std::clamp(alpha, 0, 255));
  // Each span is shaped by three neighbouring points. Five points give three spans when open and
  // five when closed, where the last spans wrap round to the first points.
  const int spans = object->IsClosed() ? n : n - 2;
  for (int s = 0; s < spans; ++s) {
    KxPointD span[3];
    object->GetViewSpan(span, s, view);
    KxPoint w[3];
    for (int k = 0; k < 3; ++k) w[k] = RulerBitmapPoint(view, this, span[k]);
    const int steps = CountCurveSteps(w, 8.0, 1, 32);
    KxPoint from = EvaluateQuadraticBSplineInt(w, 0.0);
    for (int i = 1; i <= steps; ++i) {
      // At the last step the parameter is exactly 1, so the polyline reaches the end of its span.
      const KxPoint to = EvaluateQuadraticBSplineInt(w, double(i) / steps);
      DrawRulerLine(bitmap, from.x, from.y, to.x, to.y, 1, color, mode);
      from = to;
    }
  }
}

// ---- Plain objects ----

void PKRulerObject::Draw(const PKPageViewBase* view, const PKRuler* ruler, PKBitmap* bitmap, int mode, int alpha,
                         uint32_t selectedColor, uint32_t segmentColor, uint32_t markColor, uint32_t normalColor) {
  const int n = GetVertexCount();
  if (n < 2) return;
  // A ruler whose points all coincide has no length to show or to graduate.
  bool hasLength = false;
  // The closing edge needs no test: if all neighbours coincide, the last point equals the first.
  for (int i = 0; i + 1 < n && !hasLength; ++i) hasLength = GetVertex(i) != GetVertex(i + 1);
  if (!hasLength) return;

  const int graduated = m_kind == kRulerStraight && n == 2 && pkGetAppHost()->GetRulerShowDivision() == 1;
  auto colorOf = [&](int segment) {
    // Selection of the whole object wins over its mark, and the mark over a selected segment.
    return IsSelected() ? selectedColor : m_mark ? markColor : IsSegmentSelected(segment) ? segmentColor : normalColor;
  };
  auto edge = [&](int i, int j, bool withGraduation) {
    // Both forms are kept: the bitmap points place the line, while the unrounded ruler points give
    // the graduation its true length and direction.
    const KxPointD ra = GetViewVertex(i, view), rb = GetViewVertex(j, view);
    const KxPoint a = RulerBitmapPoint(view, ruler, ra), b = RulerBitmapPoint(view, ruler, rb);
    if (withGraduation) {
      DrawGraduatedLine(view, ruler, bitmap, a, b, ra, rb, 2, colorOf(i), mode);
    } else {
      DrawRulerLine(bitmap, a.x, a.y, b.x, b.y, 2, colorOf(i), mode);
    }
  };
  for (int i = 0; i + 1 < n; ++i) edge(i, i + 1, graduated);
  if (m_closed) edge(n - 1, 0, false);

  // Handles: whether or not the object itself is selected.
  const KxRect near(-8, -8, bitmap->GetWidth() + 8, bitmap->GetHeight() + 8);
  for (int i = 0; i < n; ++i) {
    if (!GetVertexSelection(i)) continue;
    const KxPoint p = RulerBitmapPoint(view, ruler, GetViewVertex(i, view));
    // The frame reaches at most 3 pixels from the vertex, so the margin of 8 leaves out no handle
    // that would show.
    if (near.PtInRect(p)) bitmap->DrawFrame(p.x - 2, p.y - 2, p.x + 3, p.y + 3, 1, selectedColor, mode);
  }

  if (m_axisIndex == -1) return;
  // An index that no longer fits the vertices is cleared for good, so drawing can change the
  // object here.
  if (m_axisIndex < 0 || m_axisIndex >= n) {
    m_axisIndex = -1;
    return;
  }
  const uint32_t axisColor = IsSelected() ? selectedColor : m_mark ? markColor : normalColor;
  const int k = m_axisIndex;
  // The first pair are opposite vertices, the second pair lie a quarter of the way round on either
  // side. With 8 vertices and k = 1 these are 1 and 5, then 7 and 3.
  const KxPointD axis[4] = {GetViewVertex(k, view), GetViewVertex(Wrap(k + n / 2, n), view),
                            GetViewVertex(Wrap(k - n / 4, n), view), GetViewVertex(Wrap(k + n / 4, n), view)};
  auto graduate = [&](const KxPointD& ra, const KxPointD& rb) {
    DrawGraduatedLine(view, ruler, bitmap, RulerBitmapPoint(view, ruler, ra), RulerBitmapPoint(view, ruler, rb), ra,
                      rb, 2, axisColor, mode);
  };
  KxPointD centre;
  if (IntersectLines(axis[0].x, axis[0].y, axis[1].x, axis[1].y, axis[2].x, axis[2].y, axis[3].x, axis[3].y,
                     centre)) {
    // Each half axis is graduated outwards, so its numbers count from the centre. When no crossing
    // is found, each axis is graduated from end to end instead.
    for (const KxPointD& end : axis) graduate(centre, end);
  } else {
    graduate(axis[0], axis[1]);
    graduate(axis[2], axis[3]);
  }
}

void PKRulerObject::DrawGraduatedLine(const PKPageViewBase* view, const PKRuler* ruler, PKBitmap* bitmap,
                                      const KxPoint& a, const KxPoint& b, const KxPointD& rulerA,
                                      const KxPointD& rulerB, int width, uint32_t color, int mode) const {
  const KxPointD along(rulerB.x - rulerA.x, rulerB.y - rulerA.y);
  // A line of no length has nothing to show and no direction to graduate.
  if (!(along.x != 0 || along.y != 0)) return;
  DrawRulerLine(bitmap, a.x, a.y, b.x, b.y, width, color, mode);
  // Tested here as well because the axes arrive without a test of the setting; their plain lines
  // are drawn either way.
  if (pkGetAppHost()->GetRulerShowDivision() != 1) return;

  const double length = std::hypot(along.x, along.y);
  // Ruler units are treated as pixels at 9600 per inch, so a length of 9600 gives 25.4
  // millimetres.
  const double millimetres = KxLength(length, KxLength::kUnitPixel, 9600.0).GetAs(KxLength::kUnitMillimeter);
  if (!(millimetres > 0) || !std::isfinite(millimetres)) return;
  const KxPointD u(along.x / millimetres, along.y / millimetres);  // one millimetre along the line
  const KxPointD half(-u.y * 0.5, u.x * 0.5);                       // half a tick across it
  const double scale = view->GetZoomScale() * ruler->GetResolution();
  const bool numbers = scale >= kNumbersFrom;
  // The gap shrinks in millimetres as the zoom grows, which keeps it constant on the screen. At a
  // scale of 150 it is 2 millimetres.
  const double beyond = numbers ? 300.0 / scale : 0.0;  // millimetres past a tick's ends

  // The ticks' centres step evenly across the bitmap; only those near it are drawn.
  const KxPointD c0 = RulerBitmapPointD(view, ruler, rulerA);
  const KxPointD c1 = RulerBitmapPointD(view, ruler, KxPointD(rulerA.x + u.x, rulerA.y + u.y));
  const KxPointD step(c1.x - c0.x, c1.y - c0.y);
  // A tick whose centre is off the bitmap may still show its end or its number, so the box grows
  // by half a tick, the number's gap and 64 pixels for the text.
  const double reach = std::hypot(step.x, step.y) * (0.5 + beyond) + 64.0;
  // Only whole millimetres get a tick: 25.4 gives 0 to 25. The cap keeps the loop counter, which
  // goes one past the last tick, within int.
  double first = 0, last = std::min(std::trunc(millimetres), 2147483646.0);
  if (!ClipLineParameters(c0, step, -reach, -reach, bitmap->GetWidth() + reach, bitmap->GetHeight() + reach, first,
                          last))
    return;
  // Rounding inwards keeps to ticks inside the clipped range: 3.2 to 17.8 draws 4 to 17.
  for (int i = int(std::ceil(first)); i <= int(std::floor(last)); ++i) {
    // Each position is worked out from the start of the line, so rounding errors do not add up
    // along a long ruler.
    const KxPointD at(rulerA.x + i * u.x, rulerA.y + i * u.y);
    const KxPointD e1 = RulerBitmapPointD(view, ruler, KxPointD(at.x + half.x, at.y + half.y));
    const KxPointD e2 = RulerBitmapPointD(view, ruler, KxPointD(at.x - half.x, at.y - half.y));
    // Every tenth tick is thicker and is numbered in centimetres, so tick 30 reads 3; the start of
    // the line gets neither.
    const bool major = i > 0 && i % 10 == 0;
    DrawRulerLine(bitmap, int(e1.x), int(e1.y), int(e2.x), int(e2.y), major ? 2 : 1, color, mode);
    if (!major || !numbers) continue;
    char text[16];
    std::snprintf(text, sizeof text, "%d", i / 10);
    // A half tick is 0.5 millimetres, so a gap of 2 gives 5 half ticks, or 2.5 millimetres from
    // the line, on both sides.
    const double out = 1.0 + 2.0 * beyond;  // in half ticks from the line
    for (const double side : {out, -out}) {
      const KxPointD p = RulerBitmapPointD(view, ruler, KxPointD(at.x + side * half.x, at.y + side * half.y));
      bitmap->DrawText(text, int(p.x), int(p.y), color, 1, 2, mode);
    }
  }
}

}  // namespace PKTOOL
