// Per-pixel and per-cell rules of the compositing kernels (private to pkRender).
//
// A rule turns one source pixel (magnify, same size) or one n x n cell (reduced steps) into
// one of the blends of KernelCore.h. Strengths are 0..255; a colour word's opacity byte a is
// weighed as a + 1 (1..256), so (a + 1) x q >> 8 maps a sample q of 0..255 back to 0..255.
// Cell samples are taken as (255 x count) >> log2(n x n) or (sum of bytes) >> log2(n x n),
// truncating. The members of a family differ in when they take the opaque blend and which
// zero strengths they skip; those choices are the flags of each rule.
#pragma once

#include <type_traits>

#include "Blend8BitRgbRows.h"
#include "KernelCore.h"
#include "KernelTables.h"

namespace PKTOOL::kernel {

// Shift of a cell mean: log2(n x n).
inline int cellShift(int n) { return 2 * log2of(n); }

// 255 x m / d, truncating, for cell counts 0 <= m <= d <= 1024: the product with a rounded-up
// reciprocal, exact for these operands (255 m < 2^18, and the reciprocal's excess moves the
// quotient by less than 2^-14, less than the distance of m / d from the next whole number).
struct ShareTable {
  uint64_t inv[1025];
  ShareTable() {
    inv[0] = 0;
    for (uint64_t d = 1; d <= 1024; ++d) inv[d] = ((uint64_t(1) << 32) / d) + 1;
  }
};
inline int shareOf(int m, int d) {
  static const ShareTable table;
  return int((uint64_t(255 * m) * table.inv[d]) >> 32);
}

template <class D>
inline void blendInk(uint8_t* d, int m, bool opaque, const Ink<D>& ink) {
  if (opaque) blendOpaque(d, ink);
  else blendGeneral(d, m, ink);
}

// One ink colour from the colour word; ink and its reversed-area form.
template <class D>
struct WordInk {
  Ink<D> ink, inv;
  int a;
  explicit WordInk(uint32_t w) : ink(Ink<D>::fromWord(w)), inv(ink.inverted()), a(opacityByte(w)) {}
  const Ink<D>& pick(bool odd) const { return odd ? inv : ink; }
};

// 1-bit line art in the main colour. Pixels: a = 255 opaque, else general with m = a (a = 0
// included). Cells: m = (a + 1) s >> 8, skipped at 0; m = 255 opaque where cellOpaque.
template <class D>
struct Bit1Rule : WordInk<D> {
  bool cellOpaque;
  Bit1Rule(uint32_t w, bool cellOpaque_) : WordInk<D>(w), cellOpaque(cellOpaque_) {}
  void px(uint8_t* d, bool odd, int bit, int, int) const {
    if (!bit) return;
    if (this->a == 255) blendOpaque(d, this->pick(odd));
    else blendGeneral(d, this->a, this->pick(odd));
  }
  void flat(uint8_t* d, bool odd, int bit) const {
    blendFlat(d, bit != 0, this->a == 255, this->a, this->pick(odd));
  }
#if defined(__SSE2__)
  // The eight pixels of one source byte in the colour+coverage buffer outside reversed areas.
  void flat8(uint8_t* d, const uint8_t* s) const
    requires(D::bpp == 4 && D::channels == 3 && D::ch0 == 0 && D::cov == 3)
  {
    blendFlat4RgbBits(d, *s >> 4, this->a, this->a == 255, this->ink.k);
    blendFlat4RgbBits(d + 16, *s & 15u, this->a, this->a == 255, this->ink.k);
  }
#endif
  void cell(uint8_t* d, bool odd, const Src1::Acc& c, int n, int, int) const {
    if (!c.k) return;
    const int s = (255 * c.k) >> cellShift(n);
    const int m = ((this->a + 1) * s) >> 8;
    if (!m) return;
    blendInk(d, m, cellOpaque && m == 255, this->pick(odd));
  }
  // A plain colour cell's strength: the cell is blendFlat(d, m != 0, m == 255, m, ink), which
  // is the cell above where a full strength takes the opaque blend.
  bool flatCells() const { return cellOpaque; }
  int strength(const Src1::Acc& c, int n) const
    requires(std::is_same_v<D, DstRgb32>)
  {
    return ((this->a + 1) * ((255 * c.k) >> cellShift(n))) >> 8;
  }
};

// Solid 1-bit ink of the reverse layer: any set pixel of a cell inks it opaquely, whatever
// the opacity byte. weight255 selects the opaque blend weighted by 255 - coverage.
template <class D>
struct Bit1SolidRule : WordInk<D> {
  bool weight255;
  Bit1SolidRule(uint32_t w, bool weight255_) : WordInk<D>(w), weight255(weight255_) {}
  void apply(uint8_t* d, bool odd) const {
    if (weight255) blendOpaque255(d, this->pick(odd));
    else blendOpaque(d, this->pick(odd));
  }
  void px(uint8_t* d, bool odd, int bit, int, int) const { if (bit) apply(d, odd); }
  void cell(uint8_t* d, bool odd, const Src1::Acc& c, int, int, int) const {
    if (c.k) apply(d, odd);
  }
};

// 8-bit ink density in the main colour: m = (a + 1) d >> 8.
//  skipZero: a strength of 0 draws nothing (otherwise only a density of 0 is skipped and a
//  zero strength still raises the coverage); opaqueAtFull: m = 255 takes the opaque blend.
template <class D>
struct Byte8Rule : WordInk<D> {
  bool skipZero, opaqueAtFull;
  Byte8Rule(uint32_t w, bool skipZero_, bool opaqueAtFull_)
      : WordInk<D>(w), skipZero(skipZero_), opaqueAtFull(opaqueAtFull_) {}
  void draw(uint8_t* d, bool odd, int density) const {
    if (!density) return;
    const int m = ((this->a + 1) * density) >> 8;
    if (skipZero && !m) return;
    blendInk(d, m, opaqueAtFull && m == 255, this->pick(odd));
  }
  void px(uint8_t* d, bool odd, int p, int, int) const { draw(d, odd, p); }
  void flat(uint8_t* d, bool odd, int density) const {
    const int m = ((this->a + 1) * density) >> 8;
    blendFlat(d, density != 0 && !(skipZero && !m), opaqueAtFull && m == 255, m,
              this->pick(odd));
  }
  void cell(uint8_t* d, bool odd, const Src8::Acc& c, int n, int, int) const {
    draw(d, odd, c.sum >> cellShift(n));
  }
  // A plain colour cell's strength, as Bit1Rule's (the colour buffer skips a zero strength and
  // takes the opaque blend at full strength).
  bool flatCells() const { return skipZero && opaqueAtFull; }
  int strength(const Src8::Acc& c, int n) const
    requires(std::is_same_v<D, DstRgb32>)
  {
    return ((this->a + 1) * (c.sum >> cellShift(n))) >> 8;
  }
  // A row of w colour+coverage pixels from w density bytes (mask: one byte a pixel, or null):
  // whole vector blocks first, then the rest through flat.
  void row(uint8_t* d, const uint8_t* mask, const uint8_t* s, int w) const
    requires(D::bpp == 4 && D::channels == 3 && D::ch0 == 0 && D::cov == 3)
  {
    const RowInk ri{{this->ink.k[0], this->ink.k[1], this->ink.k[2]}, this->a + 1};
    int x = skipZero && opaqueAtFull ? row8RgbFn(mask != nullptr, this->a == 255)(d, s, mask, w, ri) : 0;
    for (; x < w; ++x) flat(d + 4 * x, mask && (mask[x] & 1), s[x]);
  }
};

// 8-bit source shown through a threshold (a pixel above t is full ink).
//  Pixels: strength v = a (or a + 1 with plusOne), skipped at 0; v >= 255 opaque where
//  pxOpaque, else general. Cells: d = (255 x on) >> shift, skipped at 0; with gate only
//  d > t draws; m = (a + 1) d >> 8, skipped at 0; m = 255 opaque where cellOpaque.
template <class D>
struct ThresholdRule : WordInk<D> {
  int t;
  bool plusOne, pxOpaque, cellOpaque, gate;
  ThresholdRule(uint32_t w, int t_, bool plusOne_, bool pxOpaque_, bool cellOpaque_, bool gate_)
      : WordInk<D>(w), t(t_), plusOne(plusOne_), pxOpaque(pxOpaque_), cellOpaque(cellOpaque_),
        gate(gate_) {}
  void px(uint8_t* d, bool odd, int p, int, int) const {
    if (p <= t) return;
    const int v = plusOne ? this->a + 1 : this->a;
    if (!v) return;
    if (pxOpaque && v >= 255) blendOpaque(d, this->pick(odd));
    else blendGeneral(d, v > 255 ? 255 : v, this->pick(odd));
  }
  void cell(uint8_t* d, bool odd, const Src8Threshold::Acc& c, int n, int, int) const {
    const int q = (255 * c.on) >> cellShift(n);
    if (!q || (gate && q <= t)) return;
    const int m = ((this->a + 1) * q) >> 8;
    if (!m) return;
    blendInk(d, m, cellOpaque && m == 255, this->pick(odd));
  }
};

// 8-bit source shown through the 16 x 16 ordered-dither matrix.
//  Pixels: on when p = 255, or p > 0 and p >= the matrix entry at the pixel's (x, y); strength
//  a (or a + 1), skipped at 0; v >= 255 opaque where pxOpaque. Cells: m = (a + 1) mean >> 8;
//  on when m >= 255 or 0 < m >= entry at (rows left mod 16, x / n mod 16); on cells opaque.
template <class D>
struct DitherRule : WordInk<D> {
  bool plusOne, pxOpaque;
  DitherRule(uint32_t w, bool plusOne_, bool pxOpaque_)
      : WordInk<D>(w), plusOne(plusOne_), pxOpaque(pxOpaque_) {}
  void px(uint8_t* d, bool odd, int p, int x, int y) const {
    if (!p) return;
    if (p != 255 && p < kDitherMatrix[(y & 15) * 16 + (x & 15)]) return;
    const int v = plusOne ? this->a + 1 : this->a;
    if (!v) return;
    if (pxOpaque && v >= 255) blendOpaque(d, this->pick(odd));
    else blendGeneral(d, v > 255 ? 255 : v, this->pick(odd));
  }
  void cell(uint8_t* d, bool odd, const Src8::Acc& c, int n, int x, int rowsLeft) const {
    const int q = c.sum >> cellShift(n);
    if (!q) return;
    const int m = ((this->a + 1) * q) >> 8;
    const bool on = m >= 255 || (m > 0 && m >= kDitherMatrix[(rowsLeft & 15) * 16 + ((x / n) & 15)]);
    if (on) blendOpaque(d, this->pick(odd));
  }
};

// Images with their own alpha: strength s from the pixel's alpha and the opacity byte, the
// weighted blend with the layer's alpha-mode flag.
template <class D>
struct AlphaBase {
  int a;
  bool flag;
  void apply(uint8_t* d, bool odd, int s, Ink<D> ink) const {
    blendWeighted(d, s, a, flag, odd ? ink.inverted() : ink);
  }
};

// 16-bit alpha + grey. Cells: s = (a + 1) x (alpha sum of the cell) >> (8 + shift); the grey
// is the mean over the visible pixels (flag clear) or over all pixels (flag set).
template <class D>
struct Grey16Rule : AlphaBase<D> {
  Grey16Rule(uint32_t w, int flag) : AlphaBase<D>{opacityByte(w), flag != 0} {}
  void px(uint8_t* d, bool odd, Src16::Px p, int, int) const {
    if (!p.a) return;
    this->apply(d, odd, ((this->a + 1) * p.a) >> 8, Ink<D>::fromBgr(p.g, p.g, p.g));
  }
  void cell(uint8_t* d, bool odd, const Src16::Acc& c, int n, int, int) const {
    const int sh = cellShift(n);
    int g;
    if (this->flag) {
      if (!c.sa) return;
      g = c.sg >> sh;
    } else {
      if (!c.v) return;
      g = c.sgv / c.v;
    }
    this->apply(d, odd, ((this->a + 1) * c.sa) >> (8 + sh), Ink<D>::fromBgr(g, g, g));
  }
};

// 32-bit colour + alpha. Cells, flag clear: channel means and alpha over the visible pixels,
// s = ((a + 1) x alpha sum) / v >> 8; flag set: means over all pixels, s as for 16-bit.
template <class D>
struct Colour32Rule : AlphaBase<D> {
  Colour32Rule(uint32_t w, int flag) : AlphaBase<D>{opacityByte(w), flag != 0} {}
  void px(uint8_t* d, bool odd, Src32::Px p, int, int) const {
    if (!p.a) return;
    this->apply(d, odd, ((this->a + 1) * p.a) >> 8, Ink<D>::fromBgr(p.b, p.g, p.r));
  }
  void cell(uint8_t* d, bool odd, const Src32::Acc& c, int n, int, int) const {
    const int sh = cellShift(n);
    if (this->flag) {
      if (!c.sa) return;
      this->apply(d, odd, ((this->a + 1) * c.sa) >> (8 + sh),
                  Ink<D>::fromBgr(c.sb >> sh, c.sg >> sh, c.sr >> sh));
    } else {
      if (!c.v) return;
      this->apply(d, odd, (((this->a + 1) * c.sa) / c.v) >> 8,
                  Ink<D>::fromBgr(c.vb / c.v, c.vg / c.v, c.vr / c.v));
    }
  }
};

// 24-bit colour without alpha: every pixel opaque, the general blend at m = a. A cell's grey
// is (2 sum(b) + 4 sum(g) + sum(r)) / (7 n n); in the colour buffer each channel takes its
// own mean.
template <class D>
struct Colour24Rule : WordInk<D> {
  explicit Colour24Rule(uint32_t w) : WordInk<D>(w) {}
  void px(uint8_t* d, bool, Src24::Px p, int, int) const {
    blendGeneral(d, this->a, Ink<D>::fromBgr(p.b, p.g, p.r));
  }
  void cell(uint8_t* d, bool, const Src24::Acc& c, int n, int, int) const {
    const int sh = cellShift(n);
    if constexpr (D::channels == 3) {
      blendGeneral(d, this->a, Ink<D>::fromBgr(c.sb >> sh, c.sg >> sh, c.sr >> sh));
    } else {
      const int g = (2 * c.sb + 4 * c.sg + c.sr) / (7 << sh);
      blendGeneral(d, this->a, Ink<D>::fromBgr(g, g, g));
    }
  }
};

// 2-bit pixels (3 main, 2 sub): each colour with its own opacity byte; a colour at opacity 0
// draws nothing; opaquePass selects the opaque blend for the whole call.
template <class D>
struct Bit2PixelRule {
  WordInk<D> main, sub;
  bool opaquePass;
  void px(uint8_t* d, bool odd, int v, int, int) const {
    if (v < 2) return;
    const WordInk<D>& c = v == 3 ? main : sub;
    if (!c.a) return;
    if (opaquePass) blendOpaque(d, c.pick(odd));
    else blendGeneral(d, c.a, c.pick(odd));
  }
};

// 2-bit cells into the grey buffer. D drawn pixels, M main pixels, q = 255 D >> shift, S = 255 M / D.
// Plain cells mix inks as (ks (W - S) >> 8) + (km (S + 1) >> 8) (W = 255 at 1/2, else 256)
// and draw with the general blend; both colours on weigh the opacity twice. Over the mask one
// alpha (the main colour's, else the sub colour's) serves both and a = 255 is opaque. Full
// cells at 1/8 and coarser with an opaque colour take the opaque blend.
struct Bit2Gray16Rule : Bit2PixelRule<DstGray16> {
  bool overMask;
  Bit2Gray16Rule(uint32_t m, uint32_t s, bool opaque, bool overMask_)
      : Bit2PixelRule<DstGray16>{WordInk<DstGray16>(m), WordInk<DstGray16>(s), opaque}, overMask(overMask_) {}

  static Ink<DstGray16> ink(int k) {
    Ink<DstGray16> o;
    o.k[0] = k;
    return o;
  }

  void cell(uint8_t* d, bool odd, const Src2::Acc& c, int n, int, int) const {
    if (!c.d) return;
    const int aM = main.a, aS = sub.a, aStar = aM ? aM : aS;
    const int km = main.pick(odd).k[0], ks = sub.pick(odd).k[0];
    const int sh = cellShift(n);
    const int q = (255 * c.d) >> sh;
    if (n >= 8 && c.d == n * n && (overMask ? aStar == 255 : (aM == 255 || aS == 255))) {
      const int s = (255 * c.m) >> sh;
      int k;
      if (c.m == 0) {
        if (!aS) return;
        k = ks;
      } else if (s == 255) {
        if (!aM) return;
        k = km;
      } else if (!aS) {
        k = (km * (s + 1)) >> 8;
      } else {
        k = (((ks * (256 - s)) >> 8) + (aM ? (km * (s + 1)) >> 8 : 0)) & 255;
      }
      blendOpaque(d, ink(k));
      return;
    }
    const int s = shareOf(c.m, c.d);
    const int w = !overMask && n == 2 ? 255 : 256;
    int a, k;
    if (s == 0 || s == 255) {
      const int ax = s == 0 ? aS : aM;
      if (!ax) return;
      a = ((overMask ? aStar : ax) + 1) * q >> 8;
      k = s == 0 ? ks : km;
    } else if (!aS) {
      a = ((aM + 1) * q) >> 8;
      k = (km * (s + 1)) >> 8;
    } else if (!aM) {
      a = ((aS + 1) * q) >> 8;
      k = (ks * (w - s)) >> 8;
    } else {
      a = overMask ? ((aStar + 1) * q) >> 8 : ((aM + 1) * (aS + 1) * q) >> 16;
      k = ((ks * (w - s)) >> 8) + ((km * (s + 1)) >> 8);
    }
    if (!a) return;
    blendInk(d, a, overMask && a == 255, ink(k));
  }
};

// 2-bit cells into the colour buffer. Cells mix the two colours by the main share r = 255 M / D of the drawn
// pixels, with weights wM = r + 1, wS = 256 - r (plain 1/2: r + 2, 255 - r); a colour whose
// opacity byte is 0 adds no term. Both colours on: s = (aM + 1)(aS + 1) cv >> 16.
struct Bit2Rgb32Rule : Bit2PixelRule<DstRgb32> {
  bool halfPlain;
  Bit2Rgb32Rule(uint32_t m, uint32_t s, bool opaque, bool halfPlain_)
      : Bit2PixelRule<DstRgb32>{WordInk<DstRgb32>(m), WordInk<DstRgb32>(s), opaque}, halfPlain(halfPlain_) {}

  Ink<DstRgb32> mix(bool odd, int r, bool withMain, bool withSub) const {
    const int wm = halfPlain ? r + 2 : r + 1, ws = halfPlain ? 255 - r : 256 - r;
    const Ink<DstRgb32>& fm = main.pick(odd);
    const Ink<DstRgb32>& fs = sub.pick(odd);
    Ink<DstRgb32> o;
    for (int i = 0; i < 3; ++i)
      o.k[i] = (withMain ? (wm * fm.k[i]) >> 8 : 0) + (withSub ? (ws * fs.k[i]) >> 8 : 0);
    return o;
  }

  void cell(uint8_t* d, bool odd, const Src2::Acc& c, int n, int, int) const {
    if (!c.d) return;
    const int aM = main.a, aS = sub.a;
    const int cv = (255 * c.d) >> cellShift(n);
    const int r = shareOf(c.m, c.d);
    if (n >= 8 && c.d == n * n && (aM == 255 || aS == 255)) {
      if (r == 255) { if (aM) blendOpaque(d, main.pick(odd)); return; }
      if (r == 0) { if (aS) blendOpaque(d, sub.pick(odd)); return; }
      blendOpaque(d, mix(odd, r, aM != 0, aS != 0));
      return;
    }
    int s;
    Ink<DstRgb32> ink;
    if (r == 255 || r == 0) {
      const WordInk<DstRgb32>& x = r == 255 ? main : sub;
      if (!x.a) return;
      s = ((x.a + 1) * cv) >> 8;
      ink = x.pick(odd);
    } else if (aM && aS) {
      s = ((aM + 1) * (aS + 1) * cv) >> 16;
      ink = mix(odd, r, true, true);
    } else if (aM || aS) {
      s = (((aM ? aM : aS) + 1) * cv) >> 8;
      ink = mix(odd, r, aM != 0, aS != 0);
    } else {
      return;
    }
    if (!s) return;
    blendInk(d, s, s >= 255, ink);
  }
};

}  // namespace PKTOOL::kernel
