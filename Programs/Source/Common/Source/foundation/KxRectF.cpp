#include "KxRectF.h"

bool KxRectF::UnionRect(const tagRECTF& a, const tagRECTF& b) {
  const KxRectF ra(a);
  const KxRectF rb(b);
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
  KxRectF r(ra.left < rb.left ? ra.left : rb.left, ra.top < rb.top ? ra.top : rb.top,
            ra.right > rb.right ? ra.right : rb.right, ra.bottom > rb.bottom ? ra.bottom : rb.bottom);
  if (r.left > r.right || r.top > r.bottom) return false;
  *this = r;
  return true;
}

void KxRectF::Pt2Rect(const tagPOINTF& p1, const tagPOINTF& p2) {
  auto axis = [](Scalar a, Scalar b, Scalar& low, Scalar& high) {
    if (KxSizeF::Near(a, b)) {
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

void KxRectF::PolygonBox(const tagPOINTF* points, int count) {
  SetRect(kPolygonBoxStart, kPolygonBoxStart, 0, 0);
  if (!points) return;
  for (int i = 0; i < count; ++i) {
    const tagPOINTF& p = points[i];
    if (p.x < left) left = p.x;
    if (p.x > right) right = p.x;
    if (p.y < top) top = p.y;
    if (p.y > bottom) bottom = p.y;
  }
}

void KxRectF::SetPoint(tagPOINTF corners[4]) const {
  corners[0] = tagPOINTF{left, top};
  corners[1] = tagPOINTF{right, top};
  corners[2] = tagPOINTF{right, bottom};
  corners[3] = tagPOINTF{left, bottom};
}
