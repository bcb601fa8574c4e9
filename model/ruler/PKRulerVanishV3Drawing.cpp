// The vanishing-point ruler on the page view: the markers of its points,
// through points and handles, its guide rays, the horizon with the
// perpendicular from point 0 and the degree lines around a point; the guide
// lines it drew are kept (ruler units) for the hit tests and the perspective
// menu. And its small preview of the page for the layer thumbnail.
//
// Positions go ruler units -> view points (less the opened panel's origin) ->
// page pixels -> window -> display bitmap (less the view rectangle's corner).
#include <algorithm>
#include <cmath>

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKAppHost.h"
#include "PKBitmap.h"
#include "PKGeometry.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKRuler.h"
#include "PKRulerDrawing.h"
#include "PKRulerGeometry.h"
#include "PKRulerVanishV3.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

constexpr double kDegree = 0.017453292519943295;
constexpr double kRadian = 57.29577951308232;
constexpr int kLineMode = 1;
constexpr int kControlKey = 0x11;
constexpr int kToolSelectObject = 31;
constexpr int kFirstBrushTool = 15, kLastBrushTool = 20;
// At the smallest interval the dialog allows (0.05 degrees) a full turn is
// 7200 lines; anything beyond is cut off rather than looped on.
constexpr int kMaxDegreeLines = 8000;
constexpr uint32_t kPreviewBackground = 0xFFC0C0C0u, kPreviewPaper = 0xFFFFFFFFu;

using Line = PKRulerSpecialObject::_THROUGHPOINTINFO2;

// NaN becomes 0 and values beyond the int range stop at its ends, because converting such a double
// straight to int is undefined in C++.
int TruncInt(double v) {
  if (!(v == v)) return 0;
  return int(std::clamp(v, -2147483648.0, 2147483647.0));
}

// At most one turn is added or taken off, so the input must lie within -540..540; 270 becomes -90.
// The caller's fmod keeps it inside -360..360.
double Fold180(double a) {
  if (a > 180) a -= 360;
  if (a < -180) a += 360;
  return a;
}

double DirectionOf(const KxPointD& from, const KxPointD& to) {
  return std::atan2(to.y - from.y, to.x - from.x) * kRadian;
}

// Tool 31 shows the handles at all times, tools 15 to 20 only while Ctrl is held; GetKeyState
// returns a negative value when the key is down.
bool HandlesShown() {
  const int tool = pkGetAppHost()->GetActiveToolKind();
  if (tool == kToolSelectObject) return true;
  return tool >= kFirstBrushTool && tool <= kLastBrushTool && ::GetKeyState(kControlKey) < 0;
}

}  // namespace

// ---- Screen scale ----

double PKRulerVanishV3::ScreenScaleOf(const PKPageViewBase* view, double baseResolution) {
  // The negated comparison turns away NaN as well as zero and negative resolutions; 0 then stands
  // for no usable scale. Zoom 2 at resolution 300 gives 2 * 300 / 600 = 1.
  if (!view || !(baseResolution > 0)) return 0;
  return view->GetZoomScale() * baseResolution / 600.0;
}

// ---- Markers and rays ----

void PKRulerVanishV3::DrawMarker(PKBitmap* bitmap, double x, double y, int kind, uint32_t color) {
  auto line = [&](double x0, double y0, double x1, double y1, int w) {
    DrawRulerLine(bitmap, x0, y0, x1, y1, w, color, kLineMode);
  };
  auto circle = [&](double cx, double cy, double r) {
    // Nine chords of 40 degrees stand in for the circle, which is enough at a radius of 3 or 4
    // pixels.
    for (int a = 0; a < 360; a += 40)
      line(cx + r * std::cos(a * kDegree), cy + r * std::sin(a * kDegree), cx + r * std::cos((a + 40) * kDegree),
           cy + r * std::sin((a + 40) * kDegree), 1);
  };
  switch (kind) {
    case 0:
      line(x - 5, y, x + 5, y, 2);
      line(x, y - 5, x, y + 5, 2);
      circle(x + 0.5, y + 0.5, 4);
      break;
    case 1:
      line(x - 4, y - 1, x + 2, y - 1, 2);
      line(x - 1, y - 4, x - 1, y + 2, 2);
      break;
    // DrawMarkers passes 2 and 3 for the two handles; both land here and look the same.
    default:
      line(x - 3, y, x + 3, y, 1);
      line(x, y - 3, x, y + 3, 1);
      circle(x, y, 3);
      break;
  }
}

bool PKRulerVanishV3::ClipGuideRay(const KxPointD& a, const KxPointD& b, int width, int height, KxPointD& from,
                                   KxPointD& to) {
  // The ray starts at a and runs through b and on past it. d points the other way, from b to a,
  // which is why the later steps subtract it. Coinciding points have no direction, so the function
  // fails and leaves from and to untouched.
  const double length = std::hypot(a.x - b.x, a.y - b.y);
  if (!(length > 0) || !std::isfinite(length) || width <= 0 || height <= 0) return false;
  const KxPointD d((a.x - b.x) / length, (a.y - b.y) / length);
  KxPointD start = a;
  const bool outX = a.x < 0 || a.x >= width, outY = a.y < 0 || a.y >= height;
  // A start outside the view is moved along the line to the border it lies beyond. For a = (-100,
  // 50), b = (0, 50) and width 200, d is (-1, 0), t is (-100 - 0) / -1 = 100 and the start becomes
  // (0, 50).
  if (outX || outY) {
    double t = 0;
    bool any = false;
    auto consider = [&](double coord, double dir, double border) {
      if (dir == 0) return;
      const double tt = (coord - border) / dir;
      // With the start out on both axes the border farther along the line wins, since before it
      // one coordinate is still outside.
      if (!any || std::fabs(tt) > std::fabs(t)) t = tt;
      any = true;
    };
    if (outX) consider(a.x, d.x, a.x < 0 ? 0 : width);
    if (outY) consider(a.y, d.y, a.y < 0 ? 0 : height);
    // A ray parallel to the border it lies beyond never enters the view.
    if (!any) return false;
    start = KxPointD(a.x - t * d.x, a.y - t * d.y);
  }
  // Twice the longer side exceeds the view's diagonal, so a segment that starts in the view ends
  // outside it. A true result only means that a segment was built: a line that misses the view
  // gets one too.
  const double reach = 2.0 * std::max(width, height);
  from = start;
  to = KxPointD(start.x - reach * d.x, start.y - reach * d.y);
  return true;
}

// ---- Drawing on the view ----

// Where and in which colours the ruler draws on one view.
struct PKRulerVanishV3::DrawTarget {
  const PKPageViewBase* view;
  const PKRuler* ruler;
  PKBitmap* bitmap;
  KxPointD origin;  // the opened panel's origin, ruler units
  int width, height;
  // The alpha is already mixed into these colours, so the drawing methods pass them on unchanged.
  uint32_t selected, segment, normal, disabled;

  KxPointD ToBitmap(const KxPointD& p) const { return RulerBitmapPointD(view, ruler, p - origin); }
  KxPointD ToRuler(const KxPointD& b) const { return RulerPointOfBitmap(view, ruler, b); }
  void Line(const KxPointD& a, const KxPointD& b, int lineWidth, uint32_t color) const {
    DrawRulerLine(bitmap, a.x, a.y, b.x, b.y, lineWidth, color, kLineMode);
  }
  // The colour of a point's unselected parts: dimmed when it does not snap.
  uint32_t Plain(const _VANISHPOINTINFO2& p) const { return p.snap ? normal : disabled; }
};

void PKRulerVanishV3::Draw(const PKPageViewBase* view, const PKRuler* ruler, PKBitmap* bitmap, int, int alpha,
                           uint32_t selectedColor, uint32_t segmentColor, uint32_t, uint32_t normalColor) {
  // Cleared before the null checks, so that a call that draws nothing leaves no guide lines of an
  // earlier paint for the hit tests.
  m_drawLines.RemoveAll();
  if (!view || !ruler || !bitmap) return;
  SetScreenScale(ScreenScaleOf(view, ruler->GetResolution()));
  int a = std::clamp(alpha, 0, 255);
  // The chosen ruler is painted at half strength while it is inactive or has no snapping point:
  // alpha 255 becomes 127, and the disabled colour halves that again to 63.
  if (view->IsSpecialRulerChosen(int(kRulerVanishV3)) == 1 && (!IsActive() || CountSnappingPoints() == 0)) a /= 2;

  const KxRect rect = view->GetViewRect(1);
  // Asking for the origin at 9600 gives it in ruler units, so ToBitmap can subtract it straight
  // from a point's position.
  const KxPoint frame = view->GetFrameOrigin(9600.0, 0);
  const DrawTarget out{view,
                       ruler,
                       bitmap,
                       KxPointD(frame.x, frame.y),
                       rect.Width(),
                       rect.Height(),
                       RulerColorWithAlpha(selectedColor, a),
                       RulerColorWithAlpha(segmentColor, a),
                       RulerColorWithAlpha(normalColor, a),
                       RulerColorWithAlpha(0xC00000, a / 2)};
  // The rays, the horizon and the perpendicular enter m_drawLines in the order of these calls;
  // markers and degree lines are not recorded there.
  DrawMarkers(out);
  DrawGuideRays(out);
  DrawHorizon(out, RulerColorWithAlpha(0xFF0000, a), RulerColorWithAlpha(0x00FF00, a));
  DrawDegreeLines(out, rect, a);
}

void PKRulerVanishV3::DrawMarkers(const DrawTarget& out) {
  const bool handles = HandlesShown();
  for (int i = 0; i < m_count; ++i) {
    const _VANISHPOINTINFO2& p = m_points[i];
    const KxPointD w = out.ToBitmap(p.position);
    DrawMarker(out.bitmap, w.x, w.y, 0, p.selected ? out.selected : out.Plain(p));
    if (!handles) continue;
    for (int k = 0; k < p.lines.GetCount(); ++k) {
      // Called before the handles are read, so that any move it makes to them shows in this same
      // paint. It is skipped while the handles are hidden.
      PlaceHandles(i, k);
      const Line& l = p.lines[k];
      const KxPointD t = out.ToBitmap(l.through), ha = out.ToBitmap(l.handleA), hb = out.ToBitmap(l.handleB);
      DrawMarker(out.bitmap, t.x, t.y, 1, l.throughSelected ? out.selected : out.Plain(p));
      DrawMarker(out.bitmap, ha.x, ha.y, 2, l.handleASelected ? out.selected : out.Plain(p));
      DrawMarker(out.bitmap, hb.x, hb.y, 3, l.handleBSelected ? out.selected : out.Plain(p));
    }
  }
}

// Draws the ray and records its clipped ends, turned back into ruler units, with the point and
// line indices as keys. A ray that cannot be clipped, such as one whose two points coincide, is
// neither drawn nor recorded, so a hit test cannot find a line that is not on screen.
void PKRulerVanishV3::DrawGuideRay(const DrawTarget& out, const KxPointD& from, const KxPointD& through,
                                   uint32_t color, int point, int line) {
  KxPointD s, e;
  if (!ClipGuideRay(from, through, out.width, out.height, s, e)) return;
  out.Line(s, e, 1, color);
  _DRAWLINEINFO info;
  info.kind = 0, info.key1 = point, info.key2 = line;
  info.a = out.ToRuler(s);
  info.b = out.ToRuler(e);
  m_drawLines.Add(info);
}

void PKRulerVanishV3::DrawGuideRays(const DrawTarget& out) {
  for (int i = 0; i < m_count; ++i) {
    const _VANISHPOINTINFO2& p = m_points[i];
    if (p.lines.GetCount() == 0) continue;
    const KxPointD v = out.ToBitmap(p.position);
    if (!p.infinite) {
      for (int k = 0; k < p.lines.GetCount(); ++k) {
        const Line& l = p.lines[k];
        // For a finite point a selected handle colours the ray as well; for parallels below only
        // the through point counts.
        const bool touched = l.throughSelected || l.handleASelected || l.handleBSelected;
        DrawGuideRay(out, v, out.ToBitmap(l.through), touched ? out.segment : out.Plain(p), i, k);
      }
      continue;
    }
    // Parallels: line 0 from the point through its through point, the others
    // shifted sideways by their through point's distance across line 0.
    const KxPointD t0 = out.ToBitmap(p.lines[0].through);
    DrawGuideRay(out, v, t0, p.lines[0].throughSelected ? out.segment : out.Plain(p), i, 0);
    const double direction = DirectionOf(v, t0);
    const KxPointD across(-std::sin(direction * kDegree), std::cos(direction * kDegree));
    for (int k = 1; k < p.lines.GetCount(); ++k) {
      const Line& l = p.lines[k];
      const KxPointD t = out.ToBitmap(l.through);
      const double theta = DirectionOf(v, t) - direction;
      const double rest = NormalizeDegrees(90 - theta);
      const int whole = TruncInt(rest);
      if (whole == 90 || whole == 270) continue;
      const double shift = std::hypot(t.x - v.x, t.y - v.y) * std::cos(rest * kDegree);
      const KxPointD offset(across.x * shift, across.y * shift);
      DrawGuideRay(out, v + offset, t0 + offset, l.throughSelected ? out.segment : out.Plain(p), i, k);
    }
  }
}

void PKRulerVanishV3::DrawHorizon(const DrawTarget& out, uint32_t horizon, uint32_t perpendicular) {
  // Points 1 and 2 span the horizon and point 0 is where the perpendicular starts, so fewer than
  // three points draw nothing.
  if (m_horizon != 1 || m_count < 3) return;
  KxPointD h1 = out.ToBitmap(m_points[1].position), h2 = out.ToBitmap(m_points[2].position);
  // Two coinciding points give no direction to extend; written as a negation, the test also stops
  // NaN coordinates.
  if (!(std::fabs(h1.x - h2.x) > 1e-8 || std::fabs(h1.y - h2.y) > 1e-8)) return;
  ExtendLineAcrossRect(h1, h2, out.width, out.height);
  out.Line(h1, h2, 1, horizon);
  _DRAWLINEINFO info;
  info.kind = 2;
  info.a = out.ToRuler(h1);
  info.b = out.ToRuler(h2);
  m_drawLines.Add(info);
  const KxPointD top = out.ToBitmap(m_points[0].position);
  KxPointD foot;
  // h1 and h2 are the extended ends by now, so the foot may fall beyond the two points themselves.
  // Taken before the extension, it would stop at one of them.
  NearestPointOnSegment(top.x, top.y, h1.x, h1.y, h2.x, h2.y, foot, nullptr);
  out.Line(top, foot, 1, perpendicular);
  info.kind = 1;
  info.a = out.ToRuler(top);
  info.b = out.ToRuler(foot);
  m_drawLines.Add(info);
}

void PKRulerVanishV3::DrawDegreeLines(const DrawTarget& out, const KxRect& rect, int alpha) const {
  const PKPageViewBase* view = out.view;
  const double base = out.ruler->GetResolution();
  const KxPoint canvasOrigin = view->GetFrameOrigin(base, 0);
  const KxSize canvasSize = view->GetCanvasSize(base, 0);
  for (int i = 0; i < m_count; ++i) {
    const _VANISHPOINTINFO2& p = m_points[i];
    if (p.infinite || p.showAssist != 1) continue;
    // An interval of 0 would repeat one angle until the line limit, and NaN would never pass the
    // end test, so both are refused here.
    if (!(p.assistInterval > 0) || !std::isfinite(p.assistInterval)) continue;
    const uint32_t color = RulerColorWithAlpha(p.assistColor, alpha);
    const KxPointD page = out.ruler->RulerToPageD(p.position.x, p.position.y);
    const int px = TruncInt(page.x), py = TruncInt(page.y);
    const KxPointD w = out.ToBitmap(p.position);
    double start = 0, end = 360;
    // The whole-pixel position serves this test only; the lines start from the exact w. A point on
    // the canvas keeps the full turn from 0 to 360.
    const bool onCanvas = px >= canvasOrigin.x && px < canvasOrigin.x + canvasSize.cx && py >= canvasOrigin.y &&
                          py < canvasOrigin.y + canvasSize.cy;
    if (!onCanvas) {
      // The corners of the canvas as seen from the point give the fan that covers it.
      auto bitmapOfPage = [&](double x, double y) {
        const KxPointD win = view->PageToWindowD(x - canvasOrigin.x, y - canvasOrigin.y);
        return KxPointD(win.x - rect.left, win.y - rect.top);
      };
      const double l = canvasOrigin.x, t = canvasOrigin.y, r = l + canvasSize.cx, b = t + canvasSize.cy;
      const KxPointD corners[4] = {bitmapOfPage(l, t), bitmapOfPage(r, t), bitmapOfPage(r, b), bitmapOfPage(l, b)};
      // Angles here run from the canvas to the point, and degreeLine turns them back by 180.
      // Measuring the corners against the centre's direction avoids the jump at 180: with a
      // reference of 179, a corner at -179 differs by -358, which folds to 2.
      const double reference = DirectionOf(bitmapOfPage((l + r) / 2, (t + b) / 2), w);
      double low = 0, high = 0;
      for (int c = 0; c < 4; ++c) {
        const double rel = Fold180(std::fmod(DirectionOf(corners[c], w) - reference, 360.0));
        if (c == 0 || rel < low) low = rel;
        if (c == 0 || rel > high) high = rel;
      }
      start = reference + low;
      end = reference + high;
      if (start > end) end += 360;
      // A span above 180 is replaced by the other way round the circle: 10 to 250 becomes 250 to
      // 370, which is 120 degrees wide.
      if (end - start > 180) {
        std::swap(start, end);
        if (end < start) end += 360;
      }
    }
    auto degreeLine = [&](double angle) {
      // The ray from the point towards the canvas: its second point lies on the canvas side.
      const KxPointD toward(w.x + 100 * std::cos((angle + 180) * kDegree), w.y + 100 * std::sin((angle + 180) * kDegree));
      KxPointD s, e;
      if (ClipGuideRay(w, toward, out.width, out.height, s, e)) out.Line(s, e, 1, color);
    };
    double last = start;
    int n = 0;
    for (; n < kMaxDegreeLines; ++n) {
      // Computed from n each time instead of by repeated adding, so rounding errors do not pile up
      // over thousands of lines. A fan from 10 to 75 with interval 30 draws 10, 40 and 70, then
      // 100 as the extra line after the loop.
      const double angle = start + n * p.assistInterval;
      if (angle > end) break;
      degreeLine(angle);
      last = angle;
    }
    // One more past the end so that the corner the range stops short of is covered.
    if (n < kMaxDegreeLines && last != end) degreeLine(start + n * p.assistInterval);
  }
}

// ---- Preview ----

void PKRulerVanishV3::DrawPreview(KxVOffscreen* image, const PKPageInfo* info, uint32_t color) {
  if (!image) return;
  // Held until the function returns, early returns included, so all drawing below happens under
  // the lock.
  KxVOffscreenAutoLock lock(image, -1, -1, 1);
  const int W = image->GetWidth(), H = image->GetHeight();
  // Filled before the page is looked at, so a missing or empty page still leaves a plain
  // background and not old pixels.
  image->RectFill(KxRect(0, 0, W, H), 0, kPreviewBackground);
  if (!info) return;
  const double res = info->GetBaseResolution();
  const int pw = info->GetPageWidth().GetAsPixel(res), ph = info->GetPageHeight().GetAsPixel(res);
  if (pw <= 0 || ph <= 0 || W <= 0 || H <= 0) return;
  double scale = std::min(double(W) / pw, double(H) / ph);
  // Points off the page: the square round the page centre that reaches the
  // farthest of the first three, with a margin of 5 preview pixels, fits instead.
  double farthest = 0;
  bool off = false;
  for (int i = 0; i < 3 && i < m_count; ++i) {
    // Ruler units count 9600 to the inch of res: at resolution 600 a position of 4800 is page
    // pixel 300.
    const double x = res * m_points[i].position.x / 9600, y = res * m_points[i].position.y / 9600;
    if (x < 0 || x >= pw || y < 0 || y >= ph) off = true;
    farthest = std::max(farthest, std::max(std::fabs(x - pw / 2.0), std::fabs(y - ph / 2.0)));
  }
  if (off && std::isfinite(farthest)) {
    // Dividing by the old scale turns 5 preview pixels into page pixels. A 1000 x 1000 page in a
    // 100 x 100 preview has scale 0.1; a point at (1500, 500) makes farthest 1000, side 2 * (1000
    // + 50) = 2100 and the new scale about 0.048.
    const double side = 2 * (farthest + 5 / scale);
    scale = std::min(double(W) / side, double(H) / side);
  }
  if (!(scale > 0) || !std::isfinite(scale)) return;
  const int w = TruncInt(pw * scale), h = TruncInt(ph * scale);
  const int l = (W - w) / 2, t = (H - h) / 2, r = l + w, b = t + h;
  image->RectFill(KxRect(l + 1, t + 1, r - 1, b - 1), 0, kPreviewPaper);
  image->DrawSegment(l, t, r, t, 2, color, 0, 0);
  image->DrawSegment(r, t, r, b, 2, color, 0, 0);
  image->DrawSegment(r, b, l, b, 2, color, 0, 0);
  image->DrawSegment(l, b, l, t, 2, color, 0, 0);
  for (int i = 0; i < m_count; ++i) {
    // Uses the same scale and page corner as the frame, so marks and page stay aligned. Points
    // after the third are marked too, though they had no say in the scale.
    const double X = l + res * scale * m_points[i].position.x / 9600, Y = t + res * scale * m_points[i].position.y / 9600;
    // A mark far off the preview is not drawn (and keeps the arithmetic in int).
    if (!(std::fabs(X) < 100000 && std::fabs(Y) < 100000)) continue;
    const int x = TruncInt(X), y = TruncInt(Y);
    image->DrawSegment(x - 10, y, x + 10, y, 2, color, 0, 0);
    image->DrawSegment(x, y - 10, x, y + 10, 2, color, 0, 0);
  }
}

}  // namespace PKTOOL
