/*
 * Creates regions and combines or tests them through the platform. The create methods release the
 * held region before taking the new one, while the set operations change the held region in place.
 */
#include "KxRgn.h"

void KxRgn::CreateRectRgn(const RECT& r) {
  Destroy();
  Own(::CreateRectRgn(r.left, r.top, r.right, r.bottom));
}
void KxRgn::CreateEllipticRgn(const RECT& r) {
  Destroy();
  Own(::CreateEllipticRgn(r.left, r.top, r.right, r.bottom));
}
void KxRgn::CreateRoundRectRgn(const RECT& r, int cw, int ch) {
  Destroy();
  Own(::CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, cw, ch));
}
void KxRgn::CreatePolygonRgn(const POINT* points, int count) {
  Destroy();
  Own(::CreatePolygonRgn(points, count, ALTERNATE));
}

int KxRgn::CombineRgn(HRGN other, int op) {
  static const int modes[5] = {RGN_AND, RGN_COPY, RGN_DIFF, RGN_OR, RGN_XOR};
  if (op < 0 || op > 4) return 0;
  // RGN_COPY copies the first source, so op 1 must pass other there; op 2 gives RGN_DIFF, the held
  // region minus other.
  int r = op == 1 ? ::CombineRgn(m_handle, other, nullptr, RGN_COPY) : ::CombineRgn(m_handle, m_handle, other, modes[op]);
  return r != ERROR && r != NULLREGION ? 1 : 0;
}

int KxRgn::EqualRgn(HRGN other) const { return ::EqualRgn(m_handle, other) ? 1 : 0; }
int KxRgn::PtInRgn(int x, int y) const { return PtInRegion(m_handle, x, y) ? 1 : 0; }
int KxRgn::RectInRgn(const RECT& r) const { return RectInRegion(m_handle, &r) ? 1 : 0; }
int KxRgn::EmptyRgn() const {
  RECT box;
  // A failed call returns ERROR, not NULLREGION, so an invalid handle is not reported as empty.
  return GetRgnBox(m_handle, &box) == NULLREGION ? 1 : 0;
}
void KxRgn::OffsetRgn(int dx, int dy) { ::OffsetRgn(m_handle, dx, dy); }
void KxRgn::SetRectRgn(const RECT& r) { ::SetRectRgn(m_handle, r.left, r.top, r.right, r.bottom); }
