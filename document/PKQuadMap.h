// Inverse bilinear mapping of a quadrilateral. The quadrilateral (corners
// P0 top-left, P1 bottom-left, P2 bottom-right, P3 top-right) is the image of
// the unit square under P(u, v) = P0 + u B + v C + u v A, with B = P3 - P0,
// C = P1 - P0 and A = P0 - P1 + P2 - P3; MapPointInQuad finds (u, v) for a
// point. SetQuadMapInfo prepares the coefficients once per quadrilateral.
#pragma once

#include <cmath>

#include "KxPoint.h"
#include "KxRect.h"

namespace PKTOOL {

struct _QUADMAPINFO {
  double ax, bx, cx;
  double ay, by, cy;
  double quad;     // cy ax - cx ay
  double lin;      // bx cy - cx by
  double halfInv;  // 1 / (2 quad), 0 when quad is near zero
  KxRect bounds;   // smallest and largest corner coordinates (right and bottom inclusive)
  KxPoint origin;  // P0, one back on an axis where P0 is the largest coordinate
};

void SetQuadMapInfo(_QUADMAPINFO* info, const KxPoint* corners);
// True when the quadrilateral encloses no area or three of its corners lie on
// one line; such a quadrilateral cannot be mapped back onto a rectangle.
bool IsDegenerateQuad(const KxPoint* corners);

// Perspective factors of a target quad: a mapped (u, v) is pulled toward the
// shorter of two opposite edges, so that content placed in a trapezoid looks
// foreshortened instead of evenly stretched. Factors whose two distances are
// equal stay off.
struct PKQuadPerspective {
  double k1 = 0, k2 = 0;
  bool onU = false, onV = false;

  explicit PKQuadPerspective(const KxPoint* quad);
  void Apply(double& u, double& v) const {
    if (onU) u = u / ((1 - k1) * u + k1);
    if (onV) v = v / ((1 - k2) * v + k2);
  }
};

inline bool QuadNearZero(double t) { return -1e-8 < t && t < 1e-8; }
inline bool QuadInUnit(double t) { return t >= 0.0 && t < 1.0; }  // NaN fails

// The mapping of a point given by its offsets (dx, dy) from the origin and the
// coefficients L = dx ay - dy ax + lin and M = dx by - dy bx of the quadratic
// q v^2 + L v + M = 0. L and M are whole numbers for integer points, so a
// caller walking a row may step them by ay and by exactly.
[[gnu::always_inline]] inline int MapOffsetInQuad(const _QUADMAPINFO* m, double dx, double dy, double L, double M, double* u, double* v) {
  if (QuadNearZero(m->quad)) {
    if (QuadNearZero(L)) return 0;
    const double vv = -M / L;
    double uu;
    const double o = m->bx * L - m->ax * M;
    if (!QuadNearZero(o)) {
      uu = (m->cx * M + dx * L) / o;
    } else {
      const double r = m->by * L - m->ay * M;
      if (QuadNearZero(r)) return 0;
      uu = (m->cy * M + dy * L) / r;
    }
    *u = uu;
    *v = vv;
    return QuadInUnit(uu) && QuadInUnit(vv) ? 1 : 0;
  }
  const double d = L * L - 4.0 * m->quad * M;
  if (d < 0) return 0;
  const double s = std::sqrt(d);
  // The first root, then the second.
  double root = (s - L) * m->halfInv;
  *v = root;
  double den = root * m->ax + m->bx;
  if (!QuadNearZero(den)) {
    const double uu = (dx - root * m->cx) / den;
    *u = uu;
    if (QuadInUnit(uu) && QuadInUnit(root)) return 1;
  }
  root = (-L - s) * m->halfInv;
  *v = root;
  den = root * m->ax + m->bx;
  if (!QuadNearZero(den)) {
    const double uu = (dx - root * m->cx) / den;
    *u = uu;
    if (QuadInUnit(uu) && QuadInUnit(root)) return 1;
  }
  // A quadrilateral whose top edge is vertical: solve for the other parameter first.
  if (!(QuadNearZero(m->ax) && QuadNearZero(m->bx))) return 0;
  const double l2 = dy * m->ax - dx * m->ay + m->lin;
  const double m2 = dy * m->bx - dx * m->by;
  const double d2 = l2 * l2 - 4.0 * m->quad * m2;
  if (d2 < 0) return 0;
  const double s2 = std::sqrt(d2);
  double w = (l2 + s2) * m->halfInv;
  if (!(std::fabs(w * m->ay - m->by) > 0.0001)) w = (l2 - s2) * m->halfInv;
  const double den2 = w * m->ay + m->by;
  if (QuadNearZero(den2)) return 0;
  const double t = (dy - m->cy * w) / den2;
  if (QuadInUnit(w) && QuadInUnit(t)) {
    *u = t;
    *v = w;
    return 1;
  }
  return 0;
}

// Maps (x, y) to (u, v); 1 when the point lies inside: 0 <= u < 1 and
// 0 <= v < 1.
inline int MapPointInQuad(const _QUADMAPINFO* m, int x, int y, double* u, double* v) {
  const double dx = double(x - m->origin.x);
  const double dy = double(y - m->origin.y);
  return MapOffsetInQuad(m, dx, dy, dx * m->ay - dy * m->ax + m->lin, dx * m->by - dy * m->bx, u, v);
}

}  // namespace PKTOOL
