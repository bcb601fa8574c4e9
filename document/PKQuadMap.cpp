/*
 * Prepares a quadrilateral for the inverse mapping that MapOffsetInQuad solves per point. The
 * coefficients and perspective factors are worked out once from the corners, so mapping a pixel
 * needs no corner access. The degeneracy test is separate: SetQuadMapInfo does not call it.
 */
#include "PKQuadMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace PKTOOL {

namespace {

// Same limit as QuadNearZero, so halfInv is 0 just when MapOffsetInQuad takes its linear branch,
// which does not read it.
constexpr double kTiny = 1e-8;

bool NearZero(double t) { return -kTiny < t && t < kTiny; }

}  // namespace

void SetQuadMapInfo(_QUADMAPINFO* info, const KxPoint* p) {
  info->ax = double(p[0].x - p[1].x + p[2].x - p[3].x);
  info->bx = double(p[3].x - p[0].x);
  info->cx = double(p[1].x - p[0].x);
  info->ay = double(p[0].y - p[1].y + p[2].y - p[3].y);
  info->by = double(p[3].y - p[0].y);
  info->cy = double(p[1].y - p[0].y);
  // A parallelogram has ax = ay = 0, hence quad = 0 and a linear solution.
  info->quad = info->cy * info->ax - info->cx * info->ay;
  info->lin = info->bx * info->cy - info->cx * info->by;
  info->halfInv = NearZero(info->quad) ? 0.0 : 1.0 / (info->quad + info->quad);
  int l = p[0].x, r = p[0].x, t = p[0].y, b = p[0].y;
  for (int i = 1; i < 4; ++i) {
    l = std::min<int>(l, p[i].x);
    r = std::max<int>(r, p[i].x);
    t = std::min<int>(t, p[i].y);
    b = std::max<int>(b, p[i].y);
  }
  info->bounds = KxRect(l, t, r, b);
  info->origin = p[0];
  if (p[0].x >= r) info->origin.x = p[0].x - 1;
  if (p[0].y >= b) info->origin.y = p[0].y - 1;
}

bool IsDegenerateQuad(const KxPoint* p) {
  auto cross = [&](int a, int b, int c) {
    return int64_t(p[b].x - p[a].x) * (p[c].y - p[a].y) - int64_t(p[b].y - p[a].y) * (p[c].x - p[a].x);
  };
  // Twice the signed area (shoelace) and the four corner triangles.
  int64_t area2 = 0;
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    area2 += int64_t(p[i].x) * p[j].y - int64_t(p[j].x) * p[i].y;
  }
  // Also catches a crossed outline whose halves cancel: (0,0), (0,10), (10,0), (10,10) sums to
  // -100 + 100 = 0.
  if (area2 == 0) return true;
  for (int i = 0; i < 4; ++i)
    if (cross(i, (i + 1) % 4, (i + 2) % 4) == 0) return true;
  return false;
}

}  // namespace PKTOOL

namespace PKTOOL {

namespace {

double DistanceToSegment(const KxPoint& p, const KxPoint& a, const KxPoint& b) {
  const double vx = b.x - a.x, vy = b.y - a.y;
  const double len2 = vx * vx + vy * vy;
  // A segment of no length gives t = 0, the distance to a.
  double t = len2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const double qx = a.x + t * vx - p.x, qy = a.y + t * vy - p.y;
  return std::sqrt(qx * qx + qy * qy);
}

}  // namespace

PKQuadPerspective::PKQuadPerspective(const KxPoint* t) {
  double a = DistanceToSegment(t[0], t[1], t[2]), b = DistanceToSegment(t[3], t[1], t[2]);
  double m = std::max(a, b);
  if (m > 0 && a != b && b > 0) {
    a /= m, b /= m;
    // Left height over right height: 50 against 100 gives k1 = 0.5, and Apply moves u = 0.5 to 0.5
    // / 0.75 = 0.667.
    k1 = a / b;
    onU = true;
  }
  double c = DistanceToSegment(t[0], t[2], t[3]), d = DistanceToSegment(t[1], t[2], t[3]);
  m = std::max(c, d);
  if (m > 0 && c != d && d > 0) {
    c /= m, d /= m;
    k2 = c / d;
    onV = true;
  }
}

}  // namespace PKTOOL
