// Inverse bilinear mapping of a quadrilateral. The quadrilateral (corners
// P0 top-left, P1 bottom-left, P2 bottom-right, P3 top-right) is the image of
// the unit square under P(u, v) = P0 + u B + v C + u v A, with B = P3 - P0,
// C = P1 - P0 and A = P0 - P1 + P2 - P3; MapPointInQuad finds (u, v) for a
// point. SetQuadMapInfo prepares the coefficients once per quadrilateral.
#pragma once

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
// 1 when (x, y) lies inside: 0 <= u < 1 and 0 <= v < 1.
int MapPointInQuad(const _QUADMAPINFO* info, int x, int y, double* u, double* v);
// True when the quadrilateral encloses no area or three of its corners lie on
// one line; such a quadrilateral cannot be mapped back onto a rectangle.
bool IsDegenerateQuad(const KxPoint* corners);

}  // namespace PKTOOL
