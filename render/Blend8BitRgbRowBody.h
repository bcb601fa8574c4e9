// The block loop of the 8-bit density rows (Blend8BitRgbRows.cpp), written once over a set of
// vector operations `O` and included once per instruction set, inside that set's namespace
// (and, for AVX2, inside the region compiled for it). No include guard: included twice.
//
// Per pixel, with coverage c, t = 255 - c, strength m and ink factor k of a channel:
//   u = (t (m + 1)) >> 8, plus 1 for the opaque blend (m = 255: then (t (m + 1)) >> 8 = t)
//   channel -= (k u) >> 8, clamped at 0      (saturating byte subtraction)
//   coverage = 255 - (((255 - m) t) >> 8)    (the same for the opaque blend, where it is 255)
// The three channel decrements and 255 - coverage go into one word a pixel, and the pixel is
// first raised to coverage 255 (and to white channels where the opaque blend stores its colour
// directly, on coverage 0), so one saturating byte subtraction writes all four bytes. Pixels
// that do not draw get a zero word and no raise, and keep their bytes. Each x >> 8 of a
// product is a high-half multiply of x's factor moved up 8 bits.

template <bool Full, bool Masked>
int blendRows(uint8_t* d, const uint8_t* s, const uint8_t* mask, int w, const RowInk& ink) {
  using V = typename O::V;
  constexpr int P = O::kPixels;
  const V zero = O::zero(), ones = O::set16(-1), one = O::set16(1), c255 = O::set16(255);
  const V hiByte = O::set16(short(0xFF00));
  const V k0 = O::set16(short(ink.k[0] << 8)), k1 = O::set16(short(ink.k[1] << 8)),
          k2 = O::set16(short(ink.k[2] << 8));
  const V a1 = O::set16(short(ink.a1));
  int x = 0;
  for (; x + P <= w; x += P, d += 4 * P, s += P) {
    if (O::allZero(s)) continue;
    const V dens = O::bytesToWords(s);
    const V m = Full ? dens : O::mulhi(O::slli16(dens, 8), a1);
    V lo, hi;
    O::loadPixels(d, lo, hi);
    const V c = O::pack32(O::srli32(lo, 24), O::srli32(hi, 24));
    const V t8 = O::slli16(O::sub16(c255, c), 8);
    const V op = Full ? O::cmpeq16(m, c255) : zero;
    const V u = O::sub16(O::mulhi(t8, O::add16(m, one)), op);
    const V rest = O::mulhi(t8, O::sub16(c255, m));  // 255 - new coverage
    const V draw = O::andnot(O::cmpeq16(m, zero), ones);
    V f0 = k0, f1 = k1, f2 = k2;
    if constexpr (Masked) {
      // A reversed pixel (odd mask byte) takes the ink 255 - k, that is k ^ 255.
      const V odd = O::and_(O::cmpeq16(O::and_(O::bytesToWords(mask + x), one), one), hiByte);
      f0 = O::xor_(f0, odd);
      f1 = O::xor_(f1, odd);
      f2 = O::xor_(f2, odd);
    }
    const V bg = O::and_(O::or_(O::mulhi(f0, u), O::slli16(O::mulhi(f1, u), 8)), draw);
    const V ra = O::and_(O::or_(O::mulhi(f2, u), O::slli16(rest, 8)), draw);
    // Raise: coverage byte to 255 where drawn; channels to 255 where the colour is stored.
    const V direct = Full ? O::and_(op, O::cmpeq16(c, zero)) : zero;
    const V raiseHi = O::or_(O::and_(draw, hiByte), direct);
    lo = O::subs8(O::or_(lo, O::unpacklo16(direct, raiseHi)), O::unpacklo16(bg, ra));
    hi = O::subs8(O::or_(hi, O::unpackhi16(direct, raiseHi)), O::unpackhi16(bg, ra));
    O::storePixels(d, lo, hi);
  }
  return x;
}

int rowPlain(uint8_t* d, const uint8_t* s, const uint8_t* mask, int w, const RowInk& ink) {
  return blendRows<false, false>(d, s, mask, w, ink);
}
int rowPlainFull(uint8_t* d, const uint8_t* s, const uint8_t* mask, int w, const RowInk& ink) {
  return blendRows<true, false>(d, s, mask, w, ink);
}
int rowMasked(uint8_t* d, const uint8_t* s, const uint8_t* mask, int w, const RowInk& ink) {
  return blendRows<false, true>(d, s, mask, w, ink);
}
int rowMaskedFull(uint8_t* d, const uint8_t* s, const uint8_t* mask, int w, const RowInk& ink) {
  return blendRows<true, true>(d, s, mask, w, ink);
}
