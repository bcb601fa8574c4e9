// Kernels into the colour+coverage buffer: each named kernel is one walker, one source
// reader and one rule of KernelRules.h; only the flags that set the members of a family
// apart are spelled out here.
#include "BlendRgb32.h"

#include "KernelRules.h"

namespace PKTOOL {

using namespace kernel;
using Rgb = DstRgb32;

namespace {

Args plain(const RECT& rc, uint8_t* dst, const uint8_t* src, int ds, int ss, int f = 1,
           int firstX = 0) {
  Args k = makeArgs(rc, dst, nullptr, src, ds, 0, ss);
  k.f = f;
  k.firstX = firstX;
  return k;
}

Args masked(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int ds,
            int ms, int ss, int f = 1, int firstX = 0) {
  Args k = makeArgs(rc, dst, mask, src, ds, ms, ss);
  k.f = f;
  k.firstX = firstX;
  return k;
}

// 2-bit sources. Cells mix the two colours by the main share r = 255 M / D of the drawn
// pixels, with weights wM = r + 1, wS = 256 - r (plain 1/2: r + 2, 255 - r); a colour whose
// opacity byte is 0 adds no term. Both colours on: s = (aM + 1)(aS + 1) cv >> 16.
struct Bit2Rgb32Rule : Bit2PixelRule<Rgb> {
  bool halfPlain;
  Bit2Rgb32Rule(uint32_t m, uint32_t s, bool opaque, bool halfPlain_)
      : Bit2PixelRule<Rgb>{WordInk<Rgb>(m), WordInk<Rgb>(s), opaque}, halfPlain(halfPlain_) {}

  Ink<Rgb> mix(bool odd, int r, bool withMain, bool withSub) const {
    const int wm = halfPlain ? r + 2 : r + 1, ws = halfPlain ? 255 - r : 256 - r;
    const Ink<Rgb>& fm = main.pick(odd);
    const Ink<Rgb>& fs = sub.pick(odd);
    Ink<Rgb> o;
    for (int i = 0; i < 3; ++i)
      o.k[i] = (withMain ? (wm * fm.k[i]) >> 8 : 0) + (withSub ? (ws * fs.k[i]) >> 8 : 0);
    return o;
  }

  void cell(uint8_t* d, bool odd, const Src2::Acc& c, int n, int, int) const {
    if (!c.d) return;
    const int aM = main.a, aS = sub.a;
    const int cv = (255 * c.d) >> cellShift(n);
    const int r = 255 * c.m / c.d;
    if (n >= 8 && c.d == n * n && (aM == 255 || aS == 255)) {
      if (r == 255) { if (aM) blendOpaque(d, main.pick(odd)); return; }
      if (r == 0) { if (aS) blendOpaque(d, sub.pick(odd)); return; }
      blendOpaque(d, mix(odd, r, aM != 0, aS != 0));
      return;
    }
    int s;
    Ink<Rgb> ink;
    if (r == 255 || r == 0) {
      const WordInk<Rgb>& x = r == 255 ? main : sub;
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

bool bothOpaque(uint32_t m, uint32_t s) { return opacityByte(m) == 255 && opacityByte(s) == 255; }

}  // namespace

#define PK_REDUCED(X) X(Half, 2) X(Quarter, 4) X(Eighth, 8) X(Sixteenth, 16) X(ThirtySecond, 32)
#define PK_P const RECT &rc, uint8_t *dst, const uint8_t *src, int ds, int ss
#define PK_M \
  const RECT &rc, uint8_t *dst, const uint8_t *mask, const uint8_t *src, int ds, int ms, int ss
#define PK_PA plain(rc, dst, src, ds, ss
#define PK_MA masked(rc, dst, mask, src, ds, ms, ss

// ---- 1-bit ------------------------------------------------------------------------------
void Blend1BitToRgb32Magnify(PK_P, uint32_t c, int f, int x) {
  run<Rgb, Src1, 0, false>(PK_PA, f, x), Src1{}, Bit1Rule<Rgb>(c, true));
}
void Blend1BitToRgb32MagnifyOverMask(PK_M, uint32_t c, int f, int x) {
  run<Rgb, Src1, 0, true>(PK_MA, f, x), Src1{}, Bit1Rule<Rgb>(c, true));
}
void Blend1BitToRgb32Same(PK_P, uint32_t c) {
  run<Rgb, Src1, 1, false>(PK_PA), Src1{}, Bit1Rule<Rgb>(c, true));
}
void Blend1BitToRgb32SameOverMask(PK_M, uint32_t c) {
  run<Rgb, Src1, 1, true>(PK_MA), Src1{}, Bit1Rule<Rgb>(c, true));
}
#define X(Name, N)                                                                 \
  void Blend1BitToRgb32##Name(PK_P, uint32_t c) {                                  \
    run<Rgb, Src1, N, false>(PK_PA), Src1{}, Bit1Rule<Rgb>(c, true));              \
  }                                                                                \
  void Blend1BitToRgb32##Name##OverMask(PK_M, uint32_t c) {                        \
    run<Rgb, Src1, N, true>(PK_MA), Src1{}, Bit1Rule<Rgb>(c, true));               \
  }                                                                                \
  void Blend1BitSolidToRgb32##Name(PK_P, uint32_t c) {                             \
    run<Rgb, Src1, N, false>(PK_PA), Src1{}, Bit1SolidRule<Rgb>(c, false));        \
  }                                                                                \
  void Blend1BitSolidToRgb32##Name##OverMask(PK_M, uint32_t c) {                   \
    run<Rgb, Src1, N, true>(PK_MA), Src1{}, Bit1SolidRule<Rgb>(c, false));         \
  }
PK_REDUCED(X)
#undef X

// ---- 2-bit ------------------------------------------------------------------------------
void Blend2BitToRgb32Magnify(PK_P, uint32_t c, uint32_t sc, int f, int x) {
  run<Rgb, Src2, 0, false>(PK_PA, f, x), Src2{}, Bit2Rgb32Rule(c, sc, bothOpaque(c, sc), false));
}
void Blend2BitToRgb32MagnifyOverMask(PK_M, uint32_t c, uint32_t sc, int f, int x) {
  const int aM = opacityByte(c), aS = opacityByte(sc);
  const bool opaque = aM == 255 || (aM == 0 && aS == 255);
  run<Rgb, Src2, 0, true>(PK_MA, f, x), Src2{}, Bit2Rgb32Rule(c, sc, opaque, false));
}
void Blend2BitToRgb32Same(PK_P, uint32_t c, uint32_t sc) {
  run<Rgb, Src2, 1, false>(PK_PA), Src2{}, Bit2Rgb32Rule(c, sc, bothOpaque(c, sc), false));
}
void Blend2BitToRgb32SameOverMask(PK_M, uint32_t c, uint32_t sc) {
  run<Rgb, Src2, 1, true>(PK_MA), Src2{}, Bit2Rgb32Rule(c, sc, opacityByte(c) == 255, false));
}
#define X(Name, N)                                                                     \
  void Blend2BitToRgb32##Name(PK_P, uint32_t c, uint32_t sc) {                         \
    run<Rgb, Src2, N, false>(PK_PA), Src2{}, Bit2Rgb32Rule(c, sc, false, N == 2));     \
  }                                                                                    \
  void Blend2BitToRgb32##Name##OverMask(PK_M, uint32_t c, uint32_t sc) {               \
    run<Rgb, Src2, N, true>(PK_MA), Src2{}, Bit2Rgb32Rule(c, sc, false, false));       \
  }
PK_REDUCED(X)
#undef X

// ---- 8-bit: density, threshold, dither --------------------------------------------------
void Blend8BitToRgb32Magnify(PK_P, uint32_t c, int f) {
  run<Rgb, Src8, 0, false>(PK_PA, f), Src8{}, Byte8Rule<Rgb>(c, true, true));
}
void Blend8BitToRgb32MagnifyOverMask(PK_M, uint32_t c, int f) {
  run<Rgb, Src8, 0, true>(PK_MA, f), Src8{}, Byte8Rule<Rgb>(c, true, true));
}
void Blend8BitThresholdToRgb32Magnify(PK_P, uint32_t c, int f, int t) {
  run<Rgb, Src8Threshold, 0, false>(PK_PA, f), Src8Threshold{{}, t},
                                    ThresholdRule<Rgb>(c, t, true, true, true, false));
}
void Blend8BitThresholdToRgb32MagnifyOverMask(PK_M, uint32_t c, int f, int t) {
  run<Rgb, Src8Threshold, 0, true>(PK_MA, f), Src8Threshold{{}, t},
                                   ThresholdRule<Rgb>(c, t, true, true, true, false));
}
void Blend8BitDitherToRgb32Magnify(PK_P, uint32_t c, int f) {
  run<Rgb, Src8, 0, false>(PK_PA, f), Src8{}, DitherRule<Rgb>(c, false, true));
}
void Blend8BitDitherToRgb32MagnifyOverMask(PK_M, uint32_t c, int f) {
  run<Rgb, Src8, 0, true>(PK_MA, f), Src8{}, DitherRule<Rgb>(c, true, true));
}
void Blend8BitToRgb32Same(PK_P, uint32_t c) {
  run<Rgb, Src8, 1, false>(PK_PA), Src8{}, Byte8Rule<Rgb>(c, true, true));
}
void Blend8BitToRgb32SameOverMask(PK_M, uint32_t c) {
  run<Rgb, Src8, 1, true>(PK_MA), Src8{}, Byte8Rule<Rgb>(c, true, true));
}
void Blend8BitThresholdToRgb32Same(PK_P, uint32_t c, int t) {
  run<Rgb, Src8Threshold, 1, false>(PK_PA), Src8Threshold{{}, t},
                                    ThresholdRule<Rgb>(c, t, false, true, true, false));
}
void Blend8BitThresholdToRgb32SameOverMask(PK_M, uint32_t c, int t) {
  run<Rgb, Src8Threshold, 1, true>(PK_MA), Src8Threshold{{}, t},
                                   ThresholdRule<Rgb>(c, t, true, true, true, false));
}
void Blend8BitDitherToRgb32Same(PK_P, uint32_t c) {
  run<Rgb, Src8, 1, false>(PK_PA), Src8{}, DitherRule<Rgb>(c, false, true));
}
void Blend8BitDitherToRgb32SameOverMask(PK_M, uint32_t c) {
  run<Rgb, Src8, 1, true>(PK_MA), Src8{}, DitherRule<Rgb>(c, false, true));
}
#define X(Name, N)                                                                       \
  void Blend8BitToRgb32##Name(PK_P, uint32_t c) {                                        \
    run<Rgb, Src8, N, false>(PK_PA), Src8{}, Byte8Rule<Rgb>(c, true, true));             \
  }                                                                                      \
  void Blend8BitToRgb32##Name##OverMask(PK_M, uint32_t c) {                              \
    run<Rgb, Src8, N, true>(PK_MA), Src8{}, Byte8Rule<Rgb>(c, true, true));              \
  }                                                                                      \
  void Blend8BitThresholdToRgb32##Name(PK_P, uint32_t c, int t) {                        \
    run<Rgb, Src8Threshold, N, false>(PK_PA), Src8Threshold{{}, t},                      \
                                      ThresholdRule<Rgb>(c, t, false, true, true, N == 16)); \
  }                                                                                      \
  void Blend8BitThresholdToRgb32##Name##OverMask(PK_M, uint32_t c, int t) {              \
    run<Rgb, Src8Threshold, N, true>(PK_MA), Src8Threshold{{}, t},                       \
                                     ThresholdRule<Rgb>(c, t, false, true, true, false)); \
  }                                                                                      \
  void Blend8BitDitherToRgb32##Name(PK_P, uint32_t c) {                                  \
    run<Rgb, Src8, N, false>(PK_PA), Src8{}, DitherRule<Rgb>(c, false, true));           \
  }                                                                                      \
  void Blend8BitDitherToRgb32##Name##OverMask(PK_M, uint32_t c) {                        \
    run<Rgb, Src8, N, true>(PK_MA), Src8{}, DitherRule<Rgb>(c, false, true));            \
  }
PK_REDUCED(X)
#undef X

// ---- 16-, 24- and 32-bit ----------------------------------------------------------------
void Blend16BitToRgb32Magnify(PK_P, uint32_t c, int f, int flag) {
  run<Rgb, Src16, 0, false>(PK_PA, f), Src16{}, Grey16Rule<Rgb>(c, flag));
}
void Blend16BitToRgb32MagnifyOverMask(PK_M, uint32_t c, int f, int flag) {
  run<Rgb, Src16, 0, true>(PK_MA, f), Src16{}, Grey16Rule<Rgb>(c, flag));
}
void Blend32BitToRgb32Magnify(PK_P, uint32_t c, int f, int flag) {
  run<Rgb, Src32, 0, false>(PK_PA, f), Src32{}, Colour32Rule<Rgb>(c, flag));
}
void Blend32BitToRgb32MagnifyOverMask(PK_M, uint32_t c, int f, int flag) {
  run<Rgb, Src32, 0, true>(PK_MA, f), Src32{}, Colour32Rule<Rgb>(c, flag));
}
void Blend24BitToRgb32Magnify(PK_P, uint32_t c, int f) {
  run<Rgb, Src24, 0, false>(PK_PA, f), Src24{}, Colour24Rule<Rgb>(c));
}
#define X(Name, N)                                                                 \
  void Blend16BitToRgb32##Name(PK_P, uint32_t c, int flag) {                       \
    run<Rgb, Src16, N, false>(PK_PA), Src16{}, Grey16Rule<Rgb>(c, flag));          \
  }                                                                                \
  void Blend16BitToRgb32##Name##OverMask(PK_M, uint32_t c, int flag) {             \
    run<Rgb, Src16, N, true>(PK_MA), Src16{}, Grey16Rule<Rgb>(c, flag));           \
  }                                                                                \
  void Blend32BitToRgb32##Name(PK_P, uint32_t c, int flag) {                       \
    run<Rgb, Src32, N, false>(PK_PA), Src32{}, Colour32Rule<Rgb>(c, flag));        \
  }                                                                                \
  void Blend32BitToRgb32##Name##OverMask(PK_M, uint32_t c, int flag) {             \
    run<Rgb, Src32, N, true>(PK_MA), Src32{}, Colour32Rule<Rgb>(c, flag));         \
  }                                                                                \
  void Blend24BitToRgb32##Name(PK_P, uint32_t c) {                                 \
    run<Rgb, Src24, N, false>(PK_PA), Src24{}, Colour24Rule<Rgb>(c));              \
  }
X(Same, 1)
PK_REDUCED(X)
#undef X

}  // namespace PKTOOL
