#include "PKQuadMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace PKTOOL {

namespace {

constexpr double kTiny = 1e-8;

bool NearZero(double t) { return -kTiny < t && t < kTiny; }
bool InUnit(double t) { return t >= 0.0 && t < 1.0; }  // NaN fails

}  // namespace

void SetQuadMapInfo(_QUADMAPINFO* info, const KxPoint* p) {
  info->ax = double(p[0].x - p[1].x + p[2].x - p[3].x);
  info->bx = double(p[3].x - p[0].x);
  info->cx = double(p[1].x - p[0].x);
  info->ay = double(p[0].y - p[1].y + p[2].y - p[3].y);
  info->by = double(p[3].y - p[0].y);
  info->cy = double(p[1].y - p[0].y);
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

int MapPointInQuad(const _QUADMAPINFO* m, int x, int y, double* u, double* v) {
  const double dx = double(x - m->origin.x);
  const double dy = double(y - m->origin.y);
  const double L = dx * m->ay - dy * m->ax + m->lin;
  const double M = dx * m->by - dy * m->bx;
  if (NearZero(m->quad)) {
    if (NearZero(L)) return 0;
    const double vv = -M / L;
    double uu;
    const double o = m->bx * L - m->ax * M;
    if (!NearZero(o)) {
      uu = (m->cx * M + dx * L) / o;
    } else {
      const double r = m->by * L - m->ay * M;
      if (NearZero(r)) return 0;
      uu = (m->cy * M + dy * L) / r;
    }
    *u = uu;
    *v = vv;
    return InUnit(uu) && InUnit(vv) ? 1 : 0;
  }
  const double d = L * L - 4.0 * m->quad * M;
  if (d < 0) return 0;
  const double s = std::sqrt(d);
  for (double root : {(s - L) * m->halfInv, (-L - s) * m->halfInv}) {
    *v = root;
    const double den = root * m->ax + m->bx;
    if (!NearZero(den)) {
      const double uu = (dx - root * m->cx) / den;
      *u = uu;
      if (InUnit(uu) && InUnit(root)) return 1;
    }
  }
  if (!(NearZero(m->ax) && NearZero(m->bx))) return 0;
  const double l2 = dy * m->ax - dx * m->ay + m->lin;
  const double m2 = dy * m->bx - dx * m->by;
  const double d2 = l2 * l2 - 4.0 * m->quad * m2;
  if (d2 < 0) return 0;
  const double s2 = std::sqrt(d2);
  double w = (l2 + s2) * m->halfInv;
  if (!(std::fabs(w * m->ay - m->by) > 0.0001)) w = (l2 - s2) * m->halfInv;
  const double den = w * m->ay + m->by;
  if (NearZero(den)) return 0;
  const double t = (dy - m->cy * w) / den;
  if (InUnit(w) && InUnit(t)) {
    *u = t;
    *v = w;
    return 1;
  }
  return 0;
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
  if (area2 == 0) return true;
  for (int i = 0; i < 4; ++i)
    if (cross(i, (i + 1) % 4, (i + 2) % 4) == 0) return true;
  return false;
}

}  // namespace PKTOOL
