/*
 * Computes integer rectangles: the bounds of two rectangles, two points or a point list, and a
 * source's proportions fitted and centred in a destination. UnionRect, Pt2Rect and PolygonBox
 * overwrite the rectangle they are called on, while CalcDestRect returns a new one and SetPoint
 * only reads. UnionRect assigns just before answering true, so a false answer keeps the old value.
 */
#include "KxRect.h"

bool KxRect::UnionRect(const RECT& a, const RECT& b) {
  const KxRect ra(a);
  const KxRect rb(b);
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
  KxRect r(ra.left < rb.left ? ra.left : rb.left, ra.top < rb.top ? ra.top : rb.top,
           ra.right > rb.right ? ra.right : rb.right, ra.bottom > rb.bottom ? ra.bottom : rb.bottom);
  if (r.right < r.left || r.bottom < r.top) return false;
  *this = r;
  return true;
}

void KxRect::Pt2Rect(const POINT& p1, const POINT& p2) {
  auto axis = [](LONG a, LONG b, LONG& low, LONG& high) {
    if (a > b) {
      low = b;
      high = a;
    } else if (a == b) {
      // Equal coordinates still span one unit: 5 and 5 give 5 to 6.
      low = a;
      high = a + 1;
    } else {
      low = a;
      high = b;
    }
  };
  axis(p1.x, p2.x, left, right);
  axis(p1.y, p2.y, top, bottom);
}

void KxRect::PolygonBox(const POINT* points, int count) {
  // A null list or a count of zero leaves these start values, with left above right.
  SetRect(2147483647, 2147483647, 0, 0);
  if (!points) return;
  for (int i = 0; i < count; ++i) {
    const POINT& p = points[i];
    if (p.x < left) left = p.x;
    if (p.x > right) right = p.x;
    if (p.y < top) top = p.y;
    if (p.y > bottom) bottom = p.y;
  }
}

void KxRect::SetPoint(POINT corners[4]) const {
  // The corners go round the outline, so neighbours in the array share an edge.
  corners[0] = POINT{left, top};
  corners[1] = POINT{right, top};
  corners[2] = POINT{right, bottom};
  corners[3] = POINT{left, bottom};
}

// The fitted side follows from comparing aspect ratios (always >= 1, long side
// over short side); the other side is scaled and truncated, then the result is
// centred with truncated margins, so an odd leftover widens the result by one.
// An empty source or destination has no proportions to fit: the destination is
// answered unchanged.
KxRect KxRect::CalcDestRect(const RECT& source, const RECT& destination) {
  const LONG w = source.right - source.left;
  const LONG h = source.bottom - source.top;
  const LONG W = destination.right - destination.left;
  const LONG H = destination.bottom - destination.top;
  if (W == w && H == h) return KxRect(destination);
  if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return KxRect(destination);

  // A destination of the other orientation counts as ratio 1, so the source's long side decides. A
  // 400 x 300 source in 200 x 200 compares 1.33 with 1 and fits the width, giving 200 x 150 with
  // margins of 25 above and below.
  bool fitHeight;
  if (w < h) {
    const double sourceRatio = static_cast<double>(h) / w;
    const double destRatio = W >= H ? 1.0 : static_cast<double>(H) / W;
    fitHeight = destRatio <= sourceRatio;
  } else {
    const double sourceRatio = static_cast<double>(w) / h;
    const double destRatio = W < H ? 1.0 : static_cast<double>(W) / H;
    fitHeight = sourceRatio < destRatio;
  }
  LONG fittedW, fittedH;
  if (fitHeight) {
    fittedH = H;
    fittedW = KxPoint::TruncToLong(w * (static_cast<double>(H) / h));
  } else {
    fittedW = W;
    fittedH = KxPoint::TruncToLong(h * (static_cast<double>(W) / w));
  }
  const LONG mx = (W - fittedW) / 2;
  const LONG my = (H - fittedH) / 2;
  return KxRect(destination.left + mx, destination.top + my, destination.right - mx,
                destination.bottom - my);
}
