#include "KxRgn.h"

#include "kxErrorCodes.h"
#include "kxThrowError.h"

KxRgn::~KxRgn() {
  if (m_nOwned) Destroy();
  m_hRgn = nullptr;
}

void KxRgn::Attach(HRGN rgn) {
  m_hRgn = rgn;
  m_nAttached = 1;
  m_nOwned = 0;
}

void KxRgn::Detach() {
  m_hRgn = nullptr;
  m_nAttached = 0;
}

void KxRgn::Destroy() {
  if (m_hRgn) DeleteObject(m_hRgn);
  m_hRgn = nullptr;
  m_nAttached = 0;
  m_nOwned = 0;
}

void KxRgn::Own(HRGN rgn) {
  if (!rgn) kxThrowError(KXERR_OUT_OF_MEMORY);
  m_hRgn = rgn;
  m_nOwned = 1;
  m_nAttached = 0;
}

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
  int r = op == 1 ? ::CombineRgn(m_hRgn, other, nullptr, RGN_COPY) : ::CombineRgn(m_hRgn, m_hRgn, other, modes[op]);
  return r != ERROR && r != NULLREGION ? 1 : 0;
}

int KxRgn::EqualRgn(HRGN other) const { return ::EqualRgn(m_hRgn, other) ? 1 : 0; }
int KxRgn::PtInRgn(int x, int y) const { return PtInRegion(m_hRgn, x, y) ? 1 : 0; }
int KxRgn::RectInRgn(const RECT& r) const { return RectInRegion(m_hRgn, &r) ? 1 : 0; }
int KxRgn::EmptyRgn() const {
  RECT box;
  return GetRgnBox(m_hRgn, &box) == NULLREGION ? 1 : 0;
}
void KxRgn::OffsetRgn(int dx, int dy) { ::OffsetRgn(m_hRgn, dx, dy); }
void KxRgn::SetRectRgn(const RECT& r) { ::SetRectRgn(m_hRgn, r.left, r.top, r.right, r.bottom); }
