#include "KxRectT.h"

template <typename T>
bool KxRectT<T>::UnionRect(const Record& a, const Record& b) {
  const KxRectT ra(a);
  const KxRectT rb(b);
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
  KxRectT r(ra.left < rb.left ? ra.left : rb.left, ra.top < rb.top ? ra.top : rb.top,
            ra.right > rb.right ? ra.right : rb.right, ra.bottom > rb.bottom ? ra.bottom : rb.bottom);
  if (r.left > r.right || r.top > r.bottom) return false;
  *this = r;
  return true;
}

template <typename T>
void KxRectT<T>::Pt2Rect(const PointRecord& p1, const PointRecord& p2) {
  auto axis = [](T a, T b, T& low, T& high) {
    if (Traits::Near(a, b)) {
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

template <typename T>
void KxRectT<T>::PolygonBox(const PointRecord* points, int count) {
  SetRect(kPolygonBoxStart, kPolygonBoxStart, 0, 0);
  if (!points) return;
  for (int i = 0; i < count; ++i) {
    const PointRecord& p = points[i];
    if (p.x < left) left = p.x;
    if (p.x > right) right = p.x;
    if (p.y < top) top = p.y;
    if (p.y > bottom) bottom = p.y;
  }
}

template <typename T>
void KxRectT<T>::SetPoint(PointRecord corners[4]) const {
  corners[0] = PointRecord{left, top};
  corners[1] = PointRecord{right, top};
  corners[2] = PointRecord{right, bottom};
  corners[3] = PointRecord{left, bottom};
}

// The fitted side follows from comparing aspect ratios (always >= 1, long side
// over short side); the other side is scaled and truncated, then the result is
// centred with truncated margins, so an odd leftover widens the result by one.
// An empty source or destination has no proportions to fit: the destination is
// answered unchanged.
template <typename T>
KxRectT<T> KxRectT<T>::CalcDestRect(const Record& source, const Record& destination)
  requires std::is_integral_v<T>
{
  const LONG w = source.right - source.left;
  const LONG h = source.bottom - source.top;
  const LONG W = destination.right - destination.left;
  const LONG H = destination.bottom - destination.top;
  if (W == w && H == h) return KxRectT(destination);
  if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return KxRectT(destination);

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
    fittedW = KxPointT<T>::TruncToLong(w * (static_cast<double>(H) / h));
  } else {
    fittedW = W;
    fittedH = KxPointT<T>::TruncToLong(h * (static_cast<double>(W) / w));
  }
  const LONG mx = (W - fittedW) / 2;
  const LONG my = (H - fittedH) / 2;
  return KxRectT(destination.left + mx, destination.top + my, destination.right - mx,
                 destination.bottom - my);
}

template class KxRectT<LONG>;
template class KxRectT<float>;
template class KxRectT<double>;
