// The vector row of PKMapQuadRow, written once over the lane operations of the
// enclosing namespace's O (O::kLanes doubles a step). Included once per
// instruction set; every operation mirrors one of MapOffsetInQuad's, in its
// order, so the lanes hold the doubles the scalar form computes.

namespace {

inline O::V nearZero(O::V t) { return O::band(O::lt(O::set1(-1e-8), t), O::lt(t, O::set1(1e-8))); }
inline O::V inUnit(O::V t) { return O::band(O::ge(t, O::set1(0.0)), O::lt(t, O::set1(1.0))); }

// The points dx (lanes) of the row dy: the bit mask of those inside, with
// their (u, v) in the lanes of those bits.
inline int mapLanes(const _QUADMAPINFO& m, bool linear, O::V dx, O::V dy, O::V dyax, O::V dybx, O::V& u,
                    O::V& v) {
  using V = O::V;
  const V L = O::add(O::sub(O::mul(dx, O::set1(m.ay)), dyax), O::set1(m.lin));
  const V M = O::sub(O::mul(dx, O::set1(m.by)), dybx);
  if (linear) {
    v = O::div(O::neg(M), L);
    const V o = O::sub(O::mul(O::set1(m.bx), L), O::mul(O::set1(m.ax), M));
    const V oZero = nearZero(o);
    u = O::div(O::add(O::mul(O::set1(m.cx), M), O::mul(dx, L)), o);
    V ok = O::bandnot(nearZero(L), inUnit(v));
    if (O::bits(oZero)) {
      // Where the first denominator vanishes, u comes from the second equation.
      const V r = O::sub(O::mul(O::set1(m.by), L), O::mul(O::set1(m.ay), M));
      const V ur = O::div(O::add(O::mul(O::set1(m.cy), M), O::mul(dy, L)), r);
      u = O::select(oZero, ur, u);
      ok = O::bandnot(O::band(oZero, nearZero(r)), ok);
    }
    return O::bits(O::band(ok, inUnit(u)));
  }
  const V d = O::sub(O::mul(L, L), O::mul(O::set1(4.0 * m.quad), M));
  const V real = O::ge(d, O::set1(0.0));  // the scalar form's d < 0 fails, NaN included
  const V s = O::sqrt(d);
  const V half = O::set1(m.halfInv);
  const V r1 = O::mul(O::sub(s, L), half);
  const V den1 = O::add(O::mul(r1, O::set1(m.ax)), O::set1(m.bx));
  const V u1 = O::div(O::sub(dx, O::mul(r1, O::set1(m.cx))), den1);
  const V ok1 = O::band(O::bandnot(nearZero(den1), real), O::band(inUnit(u1), inUnit(r1)));
  u = u1;
  v = r1;
  const int bits1 = O::bits(ok1);
  if ((bits1 | ~O::bits(real)) == (1 << O::kLanes) - 1) return bits1;
  // Some points need the second root.
  const V r2 = O::mul(O::sub(O::neg(L), s), half);
  const V den2 = O::add(O::mul(r2, O::set1(m.ax)), O::set1(m.bx));
  const V u2 = O::div(O::sub(dx, O::mul(r2, O::set1(m.cx))), den2);
  const V ok2 = O::band(O::bandnot(nearZero(den2), real), O::band(inUnit(u2), inUnit(r2)));
  u = O::select(ok1, u1, u2);
  v = O::select(ok1, r1, r2);
  return bits1 | O::bits(ok2);
}

}  // namespace

// The whole row. Not for a quadratic quadrilateral whose top edge is vertical
// (ax and bx near zero): its last resort solves for the other parameter first,
// which the scalar form does.
void mapRow(const PKQuadRowSource& s, double dx0, double dy, int n, int32_t* sx, int32_t* sy, uint8_t* inside) {
  using V = O::V;
  constexpr int N = O::kLanes;
  const _QUADMAPINFO& m = *s.map;
  const bool linear = QuadNearZero(m.quad);
  const V dyv = O::set1(dy), dyax = O::set1(dy * m.ax), dybx = O::set1(dy * m.bx);
  const bool pullU = s.perspective && s.perspective->onU, pullV = s.perspective && s.perspective->onV;
  const double k1 = s.perspective ? s.perspective->k1 : 0, k2 = s.perspective ? s.perspective->k2 : 0;
  const V width = O::set1(s.width), height = O::set1(s.height);
  int32_t tailX[N], tailY[N];
  for (int i = 0; i < n; i += N) {
    V u, v;
    const int bits = mapLanes(m, linear, O::add(O::set1(dx0 + i), O::iota()), dyv, dyax, dybx, u, v);
    const int count = n - i < N ? n - i : N;
    for (int j = 0; j < count; ++j) inside[i + j] = uint8_t((bits >> j) & 1);
    if (!bits) continue;
    if (pullU) u = O::div(u, O::add(O::mul(O::set1(1 - k1), u), O::set1(k1)));
    if (pullV) v = O::div(v, O::add(O::mul(O::set1(1 - k2), v), O::set1(k2)));
    if (count == N) {
      O::storeTrunc(sx + i, O::mul(width, u), s.addX);
      O::storeTrunc(sy + i, O::mul(height, v), s.addY);
    } else {
      O::storeTrunc(tailX, O::mul(width, u), s.addX);
      O::storeTrunc(tailY, O::mul(height, v), s.addY);
      for (int j = 0; j < count; ++j) sx[i + j] = tailX[j], sy[i + j] = tailY[j];
    }
  }
}
