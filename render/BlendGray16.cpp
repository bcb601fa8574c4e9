// Kernels into the grey+coverage buffer: each named kernel is one walker, one source reader
// and one rule of KernelRules.h; only the flags that set the members of a family apart are
// spelled out here.
#include "BlendGray16.h"

#include "KernelRules.h"

namespace PKTOOL {

using namespace kernel;
using Gry = DstGray16;

namespace {

// Most grey kernels draw a column for every started cell; the 32-bit reductions and the
// solid kernels draw whole cells only from 1/4 on.
Args plain(const RECT& rc, uint8_t* dst, const uint8_t* src, int ds, int ss, int f = 1,
           int firstX = 0, bool ceil = true) {
  Args k = makeArgs(rc, dst, nullptr, src, ds, 0, ss);
  k.f = f;
  k.firstX = firstX;
  k.ceilColumns = ceil;
  return k;
}

Args masked(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int ds,
            int ms, int ss, int f = 1, int firstX = 0, bool ceil = true) {
  Args k = makeArgs(rc, dst, mask, src, ds, ms, ss);
  k.f = f;
  k.firstX = firstX;
  k.ceilColumns = ceil;
  return k;
}

// 2-bit cells into grey. D drawn pixels, M main pixels, q = 255 D >> shift, S = 255 M / D.
// Plain cells mix inks as (ks (W - S) >> 8) + (km (S + 1) >> 8) (W = 255 at 1/2, else 256)
// and draw with the general blend; both colours on weigh the opacity twice. Over the mask one
// alpha (the main colour's, else the sub colour's) serves both and a = 255 is opaque. Full
// cells at 1/8 and coarser with an opaque colour take the opaque blend.
struct Bit2Gray16Rule : Bit2PixelRule<Gry> {
  bool overMask;
  Bit2Gray16Rule(uint32_t m, uint32_t s, bool opaque, bool overMask_)
      : Bit2PixelRule<Gry>{WordInk<Gry>(m), WordInk<Gry>(s), opaque}, overMask(overMask_) {}

  static Ink<Gry> ink(int k) {
    Ink<Gry> o;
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
    const int s = 255 * c.m / c.d;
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

bool bothOpaque(uint32_t m, uint32_t s) { return opacityByte(m) == 255 && opacityByte(s) == 255; }

}  // namespace

#define PK_REDUCED(X) X(Half, 2) X(Quarter, 4) X(Eighth, 8) X(Sixteenth, 16) X(ThirtySecond, 32)
#define PK_P const RECT &rc, uint8_t *dst, const uint8_t *src, int ds, int ss
#define PK_M \
  const RECT &rc, uint8_t *dst, const uint8_t *mask, const uint8_t *src, int ds, int ms, int ss
#define PK_PA plain(rc, dst, src, ds, ss
#define PK_MA masked(rc, dst, mask, src, ds, ms, ss

// ---- 1-bit ------------------------------------------------------------------------------
void Blend1BitToGray16Magnify(PK_P, uint32_t c, int f, int x) {
  run<Gry, Src1, 0, false>(PK_PA, f, x), Src1{}, Bit1Rule<Gry>(c, false));
}
void Blend1BitToGray16MagnifyOverMask(PK_M, uint32_t c, int f, int x) {
  run<Gry, Src1, 0, true>(PK_MA, f, x), Src1{}, Bit1Rule<Gry>(c, false));
}
void Blend1BitToGray16Same(PK_P, uint32_t c) {
  run<Gry, Src1, 1, false>(PK_PA), Src1{}, Bit1Rule<Gry>(c, false));
}
void Blend1BitToGray16SameOverMask(PK_M, uint32_t c) {
  run<Gry, Src1, 1, true>(PK_MA), Src1{}, Bit1Rule<Gry>(c, false));
}
#define X(Name, N)                                                                         \
  void Blend1BitToGray16##Name(PK_P, uint32_t c) {                                         \
    run<Gry, Src1, N, false>(PK_PA), Src1{}, Bit1Rule<Gry>(c, N >= 8));                    \
  }                                                                                        \
  void Blend1BitToGray16##Name##OverMask(PK_M, uint32_t c) {                               \
    run<Gry, Src1, N, true>(PK_MA), Src1{}, Bit1Rule<Gry>(c, true));                       \
  }                                                                                        \
  void Blend1BitSolidToGray16##Name(PK_P, uint32_t c) {                                    \
    run<Gry, Src1, N, false>(PK_PA, 1, 0, false), Src1{}, Bit1SolidRule<Gry>(c, N <= 4));  \
  }                                                                                        \
  void Blend1BitSolidToGray16##Name##OverMask(PK_M, uint32_t c) {                          \
    run<Gry, Src1, N, true>(PK_MA, 1, 0, false), Src1{}, Bit1SolidRule<Gry>(c, false));    \
  }
PK_REDUCED(X)
#undef X

// ---- 2-bit ------------------------------------------------------------------------------
void Blend2BitToGray16Magnify(PK_P, uint32_t c, uint32_t sc, int f, int x) {
  run<Gry, Src2, 0, false>(PK_PA, f, x), Src2{}, Bit2Gray16Rule(c, sc, bothOpaque(c, sc), false));
}
void Blend2BitToGray16MagnifyOverMask(PK_M, uint32_t c, uint32_t sc, int f, int x) {
  const int aM = opacityByte(c), aStar = aM ? aM : opacityByte(sc);
  run<Gry, Src2, 0, true>(PK_MA, f, x), Src2{}, Bit2Gray16Rule(c, sc, aStar == 255, true));
}
void Blend2BitToGray16Same(PK_P, uint32_t c, uint32_t sc) {
  run<Gry, Src2, 1, false>(PK_PA), Src2{}, Bit2Gray16Rule(c, sc, bothOpaque(c, sc), false));
}
void Blend2BitToGray16SameOverMask(PK_M, uint32_t c, uint32_t sc) {
  run<Gry, Src2, 1, true>(PK_MA), Src2{}, Bit2Gray16Rule(c, sc, opacityByte(c) == 255, true));
}
#define X(Name, N)                                                                 \
  void Blend2BitToGray16##Name(PK_P, uint32_t c, uint32_t sc) {                    \
    run<Gry, Src2, N, false>(PK_PA), Src2{}, Bit2Gray16Rule(c, sc, false, false)); \
  }                                                                                \
  void Blend2BitToGray16##Name##OverMask(PK_M, uint32_t c, uint32_t sc) {          \
    run<Gry, Src2, N, true>(PK_MA), Src2{}, Bit2Gray16Rule(c, sc, false, true));   \
  }
PK_REDUCED(X)
#undef X

// ---- 8-bit: density, threshold, dither --------------------------------------------------
void Blend8BitToGray16Magnify(PK_P, uint32_t c, int f) {
  run<Gry, Src8, 0, false>(PK_PA, f), Src8{}, Byte8Rule<Gry>(c, false, false));
}
void Blend8BitToGray16MagnifyOverMask(PK_M, uint32_t c, int f) {
  run<Gry, Src8, 0, true>(PK_MA, f), Src8{}, Byte8Rule<Gry>(c, true, false));
}
void Blend8BitThresholdToGray16Magnify(PK_P, uint32_t c, int f, int t) {
  run<Gry, Src8Threshold, 0, false>(PK_PA, f), Src8Threshold{{}, t},
                                    ThresholdRule<Gry>(c, t, false, false, false, false));
}
void Blend8BitThresholdToGray16MagnifyOverMask(PK_M, uint32_t c, int f, int t) {
  run<Gry, Src8Threshold, 0, true>(PK_MA, f), Src8Threshold{{}, t},
                                   ThresholdRule<Gry>(c, t, false, true, false, false));
}
void Blend8BitDitherToGray16Magnify(PK_P, uint32_t c, int f) {
  run<Gry, Src8, 0, false>(PK_PA, f), Src8{}, DitherRule<Gry>(c, false, false));
}
void Blend8BitDitherToGray16MagnifyOverMask(PK_M, uint32_t c, int f) {
  run<Gry, Src8, 0, true>(PK_MA, f), Src8{}, DitherRule<Gry>(c, false, true));
}
#define X(Name, N)                                                                        \
  void Blend8BitToGray16##Name(PK_P, uint32_t c) {                                        \
    run<Gry, Src8, N, false>(PK_PA), Src8{}, Byte8Rule<Gry>(c, true, false));             \
  }                                                                                       \
  void Blend8BitToGray16##Name##OverMask(PK_M, uint32_t c) {                              \
    run<Gry, Src8, N, true>(PK_MA), Src8{}, Byte8Rule<Gry>(c, true, false));              \
  }                                                                                       \
  void Blend8BitThresholdToGray16##Name(PK_P, uint32_t c, int t) {                        \
    run<Gry, Src8Threshold, N, false>(PK_PA), Src8Threshold{{}, t},                       \
                                      ThresholdRule<Gry>(c, t, false, false, false, N == 16)); \
  }                                                                                       \
  void Blend8BitThresholdToGray16##Name##OverMask(PK_M, uint32_t c, int t) {              \
    run<Gry, Src8Threshold, N, true>(PK_MA), Src8Threshold{{}, t},                        \
                                     ThresholdRule<Gry>(c, t, false, N == 1, false, false)); \
  }                                                                                       \
  void Blend8BitDitherToGray16##Name(PK_P, uint32_t c) {                                  \
    run<Gry, Src8, N, false>(PK_PA), Src8{}, DitherRule<Gry>(c, false, false));           \
  }                                                                                       \
  void Blend8BitDitherToGray16##Name##OverMask(PK_M, uint32_t c) {                        \
    run<Gry, Src8, N, true>(PK_MA), Src8{}, DitherRule<Gry>(c, false, N == 1));           \
  }
X(Same, 1)
PK_REDUCED(X)
#undef X

// ---- 16-, 24- and 32-bit ----------------------------------------------------------------
void Blend16BitToGray16Magnify(PK_P, uint32_t c, int f, int flag) {
  run<Gry, Src16, 0, false>(PK_PA, f), Src16{}, Grey16Rule<Gry>(c, flag));
}
void Blend16BitToGray16MagnifyOverMask(PK_M, uint32_t c, int f, int flag) {
  run<Gry, Src16, 0, true>(PK_MA, f), Src16{}, Grey16Rule<Gry>(c, flag));
}
void Blend24BitToGray16Magnify(PK_P, uint32_t c, int f) {
  run<Gry, Src24, 0, false>(PK_PA, f), Src24{}, Colour24Rule<Gry>(c));
}
void Blend32BitToGray16Magnify(PK_P, uint32_t c, int f, int flag) {
  run<Gry, Src32, 0, false>(PK_PA, f), Src32{}, Colour32Rule<Gry>(c, flag));
}
void Blend32BitToGray16MagnifyOverMask(PK_M, uint32_t c, int f, int flag) {
  run<Gry, Src32, 0, true>(PK_MA, f), Src32{}, Colour32Rule<Gry>(c, flag));
}
#define X(Name, N)                                                                           \
  void Blend16BitToGray16##Name(PK_P, uint32_t c, int flag) {                                \
    run<Gry, Src16, N, false>(PK_PA), Src16{}, Grey16Rule<Gry>(c, flag));                    \
  }                                                                                          \
  void Blend16BitToGray16##Name##OverMask(PK_M, uint32_t c, int flag) {                      \
    run<Gry, Src16, N, true>(PK_MA), Src16{}, Grey16Rule<Gry>(c, flag));                     \
  }                                                                                          \
  void Blend24BitToGray16##Name(PK_P, uint32_t c) {                                          \
    run<Gry, Src24, N, false>(PK_PA), Src24{}, Colour24Rule<Gry>(c));                        \
  }                                                                                          \
  void Blend32BitToGray16##Name(PK_P, uint32_t c, int flag) {                                \
    run<Gry, Src32, N, false>(PK_PA, 1, 0, false), Src32{}, Colour32Rule<Gry>(c, flag));     \
  }                                                                                          \
  void Blend32BitToGray16##Name##OverMask(PK_M, uint32_t c, int flag) {                      \
    run<Gry, Src32, N, true>(PK_MA, 1, 0, false), Src32{}, Colour32Rule<Gry>(c, flag));      \
  }
X(Same, 1)
PK_REDUCED(X)
#undef X

}  // namespace PKTOOL
