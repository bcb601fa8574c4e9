/*
 * Bends pen points to rulers, guide and grid lines, and the special rulers. ChooseRulerMode picks
 * one mode from the pen's position, FollowRuler then turns each new point into a list of page
 * points under that mode, and FollowRulerFinal adjusts the last point. The mode, the latest ruler
 * hit, the start point and the vanish line are shared between these calls, so the mode has to be
 * chosen first. Pen points are in page pixels, while ruler geometry is in units of 1/9600 inch,
 * and reach is judged in window pixels so that it feels the same at each zoom.
 */
#include "PKRulerGuide.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "KxRect.h"
#include "PKRulerGeometry.h"
#include "PKRulerGuideSource.h"
#include "PKRulerObject.h"

namespace PKTOOL {

namespace {

constexpr double kTolerance = 1e-7;
constexpr double kReachPixels = 32;     // window pixels within which the pen follows an outline
constexpr double kSnapLinePixels = 16;  // window pixels within which a snap line catches the pen
constexpr uint32_t kDirectionWaitMs = 200;
constexpr double kNoHit = 9999999999.0;
// Ruler object kinds of the special rulers.
constexpr int kConcentrateRuler = 4, kParallelRuler = 5, kVanishRuler = 6;

// Distances here are between points of a page (no overflow to guard against):
// the plain root, not std::hypot, which costs several times as much.
double Length(const KxPointD& a, const KxPointD& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

// The distance from p to the box of the three points (0 inside it): a
// quadratic span lies within the box of its control points, so no point of
// it, nor of its chords, is nearer.
double DistanceToBox(const KxPointD& a, const KxPointD& b, const KxPointD& c, const KxPointD& p) {
  // Only one of the outer terms can be positive: for a box from 10 to 20 and p.x = 4 they are 6
  // and -16, so dx is 6.
  const double dx = std::max({std::min({a.x, b.x, c.x}) - p.x, 0.0, p.x - std::max({a.x, b.x, c.x})});
  const double dy = std::max({std::min({a.y, b.y, c.y}) - p.y, 0.0, p.y - std::max({a.y, b.y, c.y})});
  return std::sqrt(dx * dx + dy * dy);
}

// The foot of the perpendicular from p onto the segment a-b when it lies on the
// segment (within the tolerance); false otherwise and for a segment of no length.
bool FootOnSegment(const KxPointD& a, const KxPointD& b, const KxPointD& p, KxPointD& foot) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  if (len2 <= 0) return false;
  const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
  // The small margin keeps a point exactly opposite a joint from being lost by rounding to both
  // neighbouring segments. On failure foot is left unwritten.
  if (t < -kTolerance || t > 1 + kTolerance) return false;
  foot = KxPointD(a.x + dx * t, a.y + dy * t);
  return true;
}

double Degrees360(double degrees) {
  // fmod keeps the sign of its argument, so -30 stays -30 here and becomes 330 below.
  degrees = std::fmod(degrees, 360.0);
  return degrees < 0 ? degrees + 360.0 : degrees;
}

KxPointD Lerp(const KxPointD& a, const KxPointD& b, double t) { return KxPointD(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); }

}  // namespace

void PKRulerGuide::Reset() {
  mode = kNone;
  hit = PKRulerHit{};
  waiting = 0;
  waitTime = 0;
}

double PKRulerGuide::PageToRulerUnits(double v) const {
  const double res = m_source ? m_source->GetPageResolution() : 0;
  // At 600 pixels per inch, 300 pixels become 4800 units. Without a source or a positive
  // resolution the value passes unchanged, and RulerUnitsToPage does the same, so the two still
  // match.
  return res > 0 ? v * 9600.0 / res : v;
}

int PKRulerGuide::RulerUnitsToPage(double v) const {
  const double res = m_source ? m_source->GetPageResolution() : 0;
  // The cast cuts towards zero: 4799 units at 600 pixels per inch are 299.94 and give 299.
  return static_cast<int>(res > 0 ? v * res / 9600.0 : v);
}

double PKRulerGuide::WindowPixels(double rulerUnits) const {
  const double res = m_source ? m_source->GetPageResolution() : 9600.0;
  const double zoom = m_source ? m_source->GetZoomScale() : 1.0;
  // With 600 pixels per inch and zoom 0.5, 1024 units are 64 page pixels and 32 window pixels,
  // which is just out of reach because the callers test with a strict less-than.
  return rulerUnits * res / 9600.0 * zoom;
}

double PKRulerGuide::PageLengthOfWindowPixels(double pixels) const {
  const double zoom = m_source ? m_source->GetZoomScale() : 1.0;
  // Search boxes are built from this length, so it is kept at 1 or more: 32 window pixels are 16
  // page pixels at zoom 2, but would be cut to 0 at zoom 64.
  return std::max(1.0, std::trunc(zoom > 0 ? pixels / zoom : pixels));
}

// The index names an edge or a curve span and the position runs from 0 to 1 within it. On a curve
// the position is the spline parameter, on straight edges the fraction of the edge's length, and
// the modulo lets the last edge of a closed ruler end at vertex 0.
KxPointD PKRulerGuide::GetRulerPoint(const PKRulerObject* ruler, int index, double position) const {
  const int n = ruler->GetVertexCount();
  if (n <= 0) return KxPointD(0, 0);
  if (ruler->GetKind() == kRulerCurve && n >= 3) {
    KxPointD c[3];
    ruler->GetSpan(c, index);
    return EvaluateQuadraticBSpline(c, position);
  }
  const KxPointD a = ruler->GetVertex(index % n), b = ruler->GetVertex((index + 1) % n);
  return Lerp(a, b, position);
}

// Searches one curve span as a row of chords. The distance is both input and output: the caller
// passes the distance to beat, and it changes together with the position only when 1 is returned.
int PKRulerGuide::FindNearestOnCurve(const KxPointD& p0, const KxPointD& p1, const KxPointD& p2,
                                     const KxPointD& point, double& position, double& distance) const {
  const double res = m_source ? m_source->GetPageResolution() : 600.0;
  // A span whose box lies beyond the reach, or farther than a nearer hit
  // already found, has nothing nearer to offer.
  const double boxDistance = DistanceToBox(p0, p1, p2, point);
  if (boxDistance >= distance || WindowPixels(boxDistance) >= kReachPixels) return 0;
  const double chord = 307200.0 / res;  // 32 page pixels
  // The two control legs are an upper bound for the span's length. At 600 pixels per inch a chord
  // is 512 units, so legs of 4096 units in total give 8 chords; the clamp keeps short spans from
  // being too coarse and long ones from costing too much.
  const int k = std::clamp(static_cast<int>((Length(p0, p1) + Length(p1, p2)) / chord), 4, 64);
  int found = 0;
  const KxPointD span[3] = {p0, p1, p2};
  KxPointD prev = EvaluateQuadraticBSpline(span, 0);
  for (int i = 1; i <= k; ++i) {
    const double t = static_cast<double>(i) / k;
    const KxPointD cur = EvaluateQuadraticBSpline(span, t);
    KxPointD foot;
    if (FootOnSegment(prev, cur, point, foot)) {
      const double d = Length(foot, point);
      if (WindowPixels(d) < kReachPixels && d < distance) {
        // The position taken is the parameter at the chord's end rather than at the foot, so
        // positions on a curve come in steps of 1/k.
        position = t;
        distance = d;
        found = 1;
      }
    }
    prev = cur;
  }
  return found;
}

int PKRulerGuide::FindNearestOnRuler(const PKRulerObject* ruler, const KxPointD& point, PKRulerHit& out) const {
  // The ruler is set even when nothing is found, and the huge distance lets the first edge or span
  // within reach win.
  out = PKRulerHit{0, 0, kNoHit, ruler};
  if (!ruler) return 0;
  const int n = ruler->GetVertexCount();
  const bool closed = ruler->IsClosed() != 0;
  int found = 0;
  if (ruler->GetKind() == kRulerCurve) {
    if (n < 3) return 0;
    // Each span uses three consecutive vertices, so an open curve of n vertices has n - 2 spans,
    // while a closed one wraps round and has n.
    const int pieces = closed ? n : n - 2;
    for (int i = 0; i < pieces; ++i) {
      KxPointD c[3];
      ruler->GetSpan(c, i);
      double position = 0, distance = out.distance;
      if (FindNearestOnCurve(c[0], c[1], c[2], point, position, distance)) {
        out.index = i, out.position = position, out.distance = distance;
        found = 1;
      }
    }
    return found;
  }
  const int edges = closed ? n : n - 1;
  for (int i = 0; i < edges; ++i) {
    const KxPointD a = ruler->GetVertex(i), b = ruler->GetVertex((i + 1) % n);
    KxPointD foot;
    if (!FootOnSegment(a, b, point, foot)) continue;
    const double d = Length(foot, point);
    const double len = Length(a, b);
    if (WindowPixels(d) < kReachPixels && d < out.distance && len > 0) {
      out.index = i, out.position = Length(a, foot) / len, out.distance = d;
      found = 1;
    }
  }
  return found;
}

int PKRulerGuide::FindRulerNear(const KxPoint& point, PKRulerHit& best) const {
  best = PKRulerHit{};
  if (!m_source) return 0;
  // The box is only a coarse filter in page pixels; FindNearestOnRuler makes the exact test in
  // ruler units. On a tie the ruler listed first is kept.
  const int r = static_cast<int>(PageLengthOfWindowPixels(kReachPixels));
  std::vector<const PKRulerObject*> rulers;
  m_source->GetRulersNear(KxRect(point.x - r, point.y - r, point.x + r, point.y + r), rulers);
  const KxPointD p(PageToRulerUnits(point.x), PageToRulerUnits(point.y));
  int found = 0;
  for (const PKRulerObject* ruler : rulers) {
    PKRulerHit h;
    if (FindNearestOnRuler(ruler, p, h) && h.distance < best.distance) {
      best = h;
      found = 1;
    }
  }
  return found;
}

// Tells whether the way from s to e runs against the vertex order. An open ruler has one way only,
// so index and then position decide; on a closed one the shorter way round wins.
int PKRulerGuide::IsRulerPathReversed(const PKRulerHit& s, const PKRulerHit& e) const {
  const PKRulerObject* ruler = s.ruler;
  if (!ruler) return 0;
  if (!ruler->IsClosed()) return e.index < s.index || (e.index == s.index && e.position < s.position);
  const int n = ruler->GetVertexCount();
  // Running lengths along the vertex polygon, used for curves too: before[i] is the length up to
  // vertex i and before[n] the whole round.
  std::vector<double> before(static_cast<size_t>(n) + 1, 0.0);
  for (int i = 0; i < n; ++i)
    before[i + 1] = before[i] + Length(ruler->GetVertex(i), ruler->GetVertex((i + 1) % n));
  const double total = before[n];
  auto arc = [&](const PKRulerHit& h) {
    const int i = std::clamp(h.index, 0, n - 1);
    return before[i] + h.position * (before[i + 1] - before[i]);
  };
  const double a = arc(s), b = arc(e);
  // With a total of 400, a start at 350 and an end at 50, forward is 50 + 400 - 350 = 100 and the
  // way back 300, so the path goes forward across vertex 0. Equal ways also go forward.
  const double forward = b >= a ? b - a : b + total - a;
  return total - forward < forward;
}

// Writes the points along the ruler from s to e, walking edge by edge in the direction
// IsRulerPathReversed gives. It returns how many were written, at most the given maximum; a path
// that needs more is cut short.
int PKRulerGuide::CollectRulerPath(const PKRulerHit& s, const PKRulerHit& e, KxPointD* out, int maximum) const {
  const PKRulerObject* ruler = s.ruler;
  if (!ruler || maximum <= 0) return 0;
  const int n = ruler->GetVertexCount();
  const bool closed = ruler->IsClosed() != 0;
  const bool spline = ruler->GetKind() == kRulerCurve;
  if (n < (spline ? 3 : 2)) return 0;
  const double res = m_source ? m_source->GetPageResolution() : 600.0;
  const double step = 307200.0 / res;
  const bool reversed = IsRulerPathReversed(s, e) != 0;
  const int parts = spline ? (closed ? n : n - 2) : (closed ? n : n - 1);
  int count = 0;
  auto emit = [&](const KxPointD& p) {
    if (count >= maximum) return;
    // Neighbouring pieces meet in a shared point, and a piece may have no length; dropping repeats
    // here keeps either from giving a doubled point.
    if (count > 0 && out[count - 1].x == p.x && out[count - 1].y == p.y) return;
    out[count++] = p;
  };
  int index = s.index;
  // One visit more than there are parts is allowed, because a path round a closed ruler can touch
  // its first edge twice, once for the part after the start and once for the part before the end.
  for (int visited = 0; visited <= parts && count < maximum; ++visited) {
    const bool first = visited == 0;
    // On its first edge the end counts only when it lies ahead of the start.
    const bool endHere =
        index == e.index && (!first || (reversed ? e.position <= s.position : e.position >= s.position));
    const double from = first ? s.position : (reversed ? 1.0 : 0.0);
    const double to = endHere ? e.position : (reversed ? 0.0 : 1.0);
    if (spline) {
      KxPointD c[3];
      ruler->GetSpan(c, index);
      const int chords = std::clamp(static_cast<int>((Length(c[0], c[1]) + Length(c[1], c[2])) / step), 1,
                                    std::max(1, maximum - 1));
      const int before = count;
      emit(EvaluateQuadraticBSpline(c, from));
      for (int j = 1; j < chords; ++j) {
        const double t = reversed ? 1.0 - static_cast<double>(j) / chords : static_cast<double>(j) / chords;
        // Samples lie at fixed parameters of the whole span, so those outside the wanted stretch
        // are skipped: with 4 chords and a way from 0.3 to 1, 0.25 is dropped while 0.5 and 0.75
        // stay.
        if (reversed ? (t < from && t > to) : (t > from && t < to)) emit(EvaluateQuadraticBSpline(c, t));
      }
      emit(EvaluateQuadraticBSpline(c, to));
      // The next piece starts where this one ends.
      if (!endHere && count > before + 1) --count;
    } else {
      const KxPointD a = Lerp(ruler->GetVertex(index), ruler->GetVertex((index + 1) % n), from);
      const KxPointD b = Lerp(ruler->GetVertex(index), ruler->GetVertex((index + 1) % n), to);
      const int m = std::max(2, static_cast<int>(Length(a, b) / step));
      // The edge's far end is left out because the next edge emits it as its own start; only the
      // last edge adds it.
      for (int j = 0; j < m; ++j) emit(Lerp(a, b, static_cast<double>(j) / m));
      if (endHere) emit(b);
    }
    if (endHere) break;
    index += reversed ? -1 : 1;
    if (closed) {
      // Adding parts first keeps the remainder non-negative: with 4 edges, stepping back from 0
      // gives (-1 + 4) % 4 = 3.
      index = (index + parts) % parts;
    } else if (index < 0 || index >= parts) {
      break;
    }
  }
  return count;
}

int PKRulerGuide::SnapToSnapLines(KxPoint& point) const {
  if (!m_source) return 0;
  const int r = static_cast<int>(PageLengthOfWindowPixels(kSnapLinePixels));
  std::vector<PKSnapLine> lines;
  m_source->GetSnapLines(KxRect(point.x - r, point.y - r, point.x + r, point.y + r), lines);
  const double res = m_source->GetPageResolution();
  // Starting just beyond the reach lets a line at exactly r still win. The two axes are kept
  // apart, so near a crossing the point snaps to both lines.
  double bestX = r + 1.0, bestY = r + 1.0;
  int x = point.x, y = point.y, set = 0;
  for (const PKSnapLine& line : lines) {
    // The line's position times the resolution gives page pixels: 2.5 at 600 gives 1500, which
    // catches a pen at 1490 when r is 16.
    const double at = line.position * res;
    const double d = std::fabs(at - (line.vertical ? point.x : point.y));
    if (d > r) continue;
    if (line.vertical && d < bestX) {
      bestX = d, x = static_cast<int>(at), set = 1;
    } else if (!line.vertical && d < bestY) {
      bestY = d, y = static_cast<int>(at), set = 1;
    }
  }
  point = KxPoint(x, y);
  return set;
}

int PKRulerGuide::SnapToDirections(KxPoint& point, int kind) const {
  if (!m_source) return 0;
  std::vector<const PKRulerObject*> rulers;
  m_source->GetSpecialRulers(kind, rulers);
  // With several rulers of the kind there is no single set of directions to follow, so the point
  // is left alone and 0 returned.
  if (rulers.size() != 1) return 0;
  const double vx = point.x - start.x, vy = point.y - start.y;
  const double a = Degrees360(std::atan2(vy, vx) * 180.0 / std::numbers::pi);
  const KxPoint origin = m_source->GetFrameOrigin();
  std::vector<double> directions;
  // The source is asked with the frame origin added to the start point; the result below is an
  // offset from the start, so the origin needn't be taken off again.
  m_source->GetGuideDirections(rulers[0], KxPointD(start.x + origin.x, start.y + origin.y), directions);
  if (directions.empty()) return 0;
  double best = 0, bestDistance = 1e300;
  for (double c : directions) {
    // The smaller of the two turns is the true angle between the directions: for 350 and 10 they
    // are 340 and 20, so 20 counts.
    const double d = std::min(Degrees360(c - a), Degrees360(a - c));
    if (d < bestDistance) bestDistance = d, best = c;
  }
  const double rad = std::numbers::pi / 180.0;
  // The pen's movement is projected onto the chosen direction. A move of (30, 40) is 50 long at
  // about 53.13 degrees; against a direction of 90 the difference is 36.87, and 50 * cos(36.87)
  // gives a length of 40.
  const double len = std::fabs(std::cos(bestDistance * rad)) * std::hypot(vx, vy);
  point = KxPoint(start.x + static_cast<int>(len * std::cos(best * rad)),
                  start.y + static_cast<int>(len * std::sin(best * rad)));
  return 1;
}

int PKRulerGuide::SnapToConcentrateRuler(KxPoint& point) const { return SnapToDirections(point, kConcentrateRuler); }
int PKRulerGuide::SnapToParallelRuler(KxPoint& point) const { return SnapToDirections(point, kParallelRuler); }

void PKRulerGuide::SetVanishDirection(const KxPoint& first, const KxPoint& last) {
  // The plain line through both points is stored first and stays in force if there isn't exactly
  // one vanish ruler or it yields no point.
  m_vanish[0] = first;
  m_vanish[1] = last;
  if (!m_source) return;
  std::vector<const PKRulerObject*> rulers;
  m_source->GetSpecialRulers(kVanishRuler, rulers);
  if (rulers.size() != 1) return;
  const double a = Degrees360(std::atan2(double(last.y - first.y), double(last.x - first.x)) * 180.0 / std::numbers::pi);
  const KxPoint origin = m_source->GetFrameOrigin();
  KxPointD second;
  if (m_source->GetVanishLinePoint(rulers[0], KxPointD(first.x + origin.x, first.y + origin.y), a, second))
    m_vanish[1] = KxPoint(static_cast<int>(second.x) - origin.x, static_cast<int>(second.y) - origin.y);
}

void PKRulerGuide::SnapToVanishLine(KxPoint& point) const {
  const double ax = m_vanish[0].x, ay = m_vanish[0].y;
  const double dx = m_vanish[1].x - ax, dy = m_vanish[1].y - ay;
  const double len2 = dx * dx + dy * dy;
  // Until the two stored points differ there is no line to project on, and the point stays as it
  // is. The factor t below isn't limited, so the line runs on past both points.
  if (len2 <= 0) return;
  const double t = ((point.x - ax) * dx + (point.y - ay) * dy) / len2;
  point = KxPoint(static_cast<int>(ax + dx * t), static_cast<int>(ay + dy * t));
}

int PKRulerGuide::IsDirectionDecided(const KxPoint& first, const KxPoint& last, int count, uint32_t nowMs) const {
  if (count < 2) return 0;
  const double apart = std::hypot(double(last.x - first.x), double(last.y - first.y));
  const double zoom = m_source ? m_source->GetZoomScale() : 1.0;
  // The pen has to travel more than 32 window pixels or wait over 200 ms: 20 page pixels at zoom 2
  // count as 40 and decide at once. The unsigned subtraction stays right when the millisecond
  // counter wraps.
  return apart * zoom > kReachPixels || nowMs - waitTime > kDirectionWaitMs;
}

void PKRulerGuide::DecideDirection(const KxPoint& first, const KxPoint& last) {
  SetVanishDirection(first, last);
  waiting = 0;
  waitTime = 0;
}

// Tries the aids in a fixed order and takes the first that applies: a ruler within reach, guide or
// grid lines, then the vanish, concentrate and parallel rulers. For the first two the point itself
// is moved onto the aid; the special rulers need a direction first, so they leave it alone.
int PKRulerGuide::ChooseRulerMode(KxPoint& point, uint32_t nowMs) {
  mode = kNone;
  if (!m_source || !m_source->IsSnapOn()) return mode;
  PKRulerHit h;
  if (m_source->SnapsToRulers() && FindRulerNear(point, h)) {
    // FollowRuler starts its first path from this hit.
    hit = h;
    const KxPointD p = GetRulerPoint(h.ruler, h.index, h.position);
    point = KxPoint(RulerUnitsToPage(p.x), RulerUnitsToPage(p.y));
    return mode = kFollowRuler;
  }
  if (m_source->SnapsToGuides() || m_source->SnapsToGrid()) {
    // With no line near enough the choice goes on to the special rulers.
    if (SnapToSnapLines(point)) return mode = kSnapLines;
  }
  if (m_source->IsSpecialRulerActive(kVanishRuler)) {
    std::vector<const PKRulerObject*> rulers;
    m_source->GetSpecialRulers(kVanishRuler, rulers);
    if (rulers.size() == 1 && m_source->GetActiveVanishPointCount(rulers[0]) >= 1) {
      waiting = 1;
      // Zero marks that no wait has begun, so repeated calls keep the time of the first one;
      // DecideDirection and Reset put it back to zero.
      if (waitTime == 0) waitTime = nowMs;
      return mode = kVanishPoint;
    }
  }
  if (m_source->IsSpecialRulerActive(kConcentrateRuler)) return mode = kConcentrate;
  if (m_source->IsSpecialRulerActive(kParallelRuler)) return mode = kParallel;
  return mode;
}

// Fills the list with the points to draw for one pen step and returns their count. On a ruler
// these trace its outline from the previous hit to the new one; in the other modes they are the
// last point, or the raw one if there is none, and the snapped point.
int PKRulerGuide::FollowRuler(const KxPoint& point, const KxPoint* last, std::vector<KxPoint>& list) {
  list.clear();
  if (mode == kFollowRuler) {
    const KxPointD p(PageToRulerUnits(point.x), PageToRulerUnits(point.y));
    PKRulerHit h;
    // The stored hit is kept, so when the pen comes back within reach the path goes on from where
    // it left the ruler.
    if (!FindNearestOnRuler(hit.ruler, p, h)) return 0;  // out of reach: nothing drawn
    KxPointD path[kMaxPathPoints];
    const int n = CollectRulerPath(hit, h, path, kMaxPathPoints);
    for (int i = 0; i < n; ++i) list.push_back(KxPoint(RulerUnitsToPage(path[i].x), RulerUnitsToPage(path[i].y)));
    // The new hit becomes the start of the next step, which joins successive paths without a gap.
    hit = h;
    return static_cast<int>(list.size());
  }
  KxPoint q = point;
  int ok = 1;
  switch (mode) {
    case kSnapLines: ok = SnapToSnapLines(q); break;
    case kVanishPoint: SnapToVanishLine(q); break;
    case kConcentrate: ok = SnapToConcentrateRuler(q); break;
    case kParallel: ok = SnapToParallelRuler(q); break;
    default: break;
  }
  if (!ok) {
    q = point;
    // A failed snap ends the guidance: later steps pass through unchanged until a mode is chosen
    // again.
    mode = kNone;
  }
  list.push_back(last ? *last : point);
  list.push_back(q);
  return 2;
}

int PKRulerGuide::FollowRulerFinal(KxPoint& point) {
  switch (mode) {
    case kFollowRuler: {
      // The incoming point is ignored here; the stroke ends at the last hit on the ruler, even if
      // the pen has since moved out of reach.
      const KxPointD p = GetRulerPoint(hit.ruler, hit.index, hit.position);
      point = KxPoint(RulerUnitsToPage(p.x), RulerUnitsToPage(p.y));
      break;
    }
    case kSnapLines:
      if (!SnapToSnapLines(point)) mode = kNone;
      break;
    case kVanishPoint: SnapToVanishLine(point); break;
    case kConcentrate:
      if (!SnapToConcentrateRuler(point)) mode = kNone;
      break;
    case kParallel:
      if (!SnapToParallelRuler(point)) mode = kNone;
      break;
    default: break;
  }
  // The mode returned is kNone if the last snap failed, in which case the point keeps the value
  // passed in.
  return mode;
}

}  // namespace PKTOOL
