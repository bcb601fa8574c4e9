/*
 * Unites rectangles, spans two points, boxes a point list and lists corners in floating point.
 * UnionRect builds its result in a local before assigning, so operator|= can pass the rectangle as
 * its own input.
 */
#include "KxRectD.h"

bool KxRectD::UnionRect(const tagRECTD& a, const tagRECTD& b) {
  const KxRectD ra(a);
  const KxRectD rb(b);
  const bool aEmpty = ra.IsRectEmpty();
  const bool bEmpty = rb.IsRectEmpty();
  if (aEmpty && bEmpty) return false;
  if (aEmpty) {
    *this = rb;
    return true;
  }
  if (bEmpty) {
    *this = ra;
    return true;
  }
  KxRectD r(ra.left < rb.left ? ra.left : rb.left, ra.top < rb.top ? ra.top : rb.top,
            ra.right > rb.right ? ra.right : rb.right, ra.bottom > rb.bottom ? ra.bottom : rb.bottom);
  if (r.left > r.right || r.top > r.bottom) return false;
  *this = r;
  return true;
}

void KxRectD::Pt2Rect(const tagPOINTD& p1, const tagPOINTD& p2) {
  auto axis = [](Scalar a, Scalar b, Scalar& low, Scalar& high) {
    // Tested before the ordering, or two coordinates within the tolerance would give a sliver
    // instead of a length of one. The low side is then p1's coordinate, even if p2's is slightly
    // smaller.
    if (KxSizeD::Near(a, b)) {
      low = a;
      high = a + 1;
    } else if (a > b) {
      low = b;
      high = a;
    } else {
      low = a;
      high = b;
    }
  };
  axis(p1.x, p2.x, left, right);
  axis(p1.y, p2.y, top, bottom);
}

void KxRectD::PolygonBox(const tagPOINTD* points, int count) {
  // Without points these values stay, leaving a rectangle that IsRectEmpty reports as empty.
  SetRect(kPolygonBoxStart, kPolygonBoxStart, 0, 0);
  if (!points) return;
  for (int i = 0; i < count; ++i) {
    const tagPOINTD& p = points[i];
    if (p.x < left) left = p.x;
    if (p.x > right) right = p.x;
    if (p.y < top) top = p.y;
    if (p.y > bottom) bottom = p.y;
  }
}

void KxRectD::SetPoint(tagPOINTD corners[4]) const {
  corners[0] = tagPOINTD{left, top};
  corners[1] = tagPOINTD{right, top};
  corners[2] = tagPOINTD{right, bottom};
  corners[3] = tagPOINTD{left, bottom};
}
