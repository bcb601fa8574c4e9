// The kernels into the two page buffers (colour+coverage and grey+coverage), defined from
// KernelList.def: each named kernel is one walker, one source reader and one rule of
// KernelRules.h. A family (one source) is written once below for both buffers; what sets
// their members apart is a handful of rule flags, chosen by destination D, step n (0
// magnify, 1 same, 2 .. 32 for 1/n) and mask form m, and spelled out beside each other.
#include "BlendGray16.h"
#include "BlendRgb32.h"

#include <type_traits>

#include "KernelRules.h"

namespace PKTOOL {

using namespace kernel;

namespace {

// A kernel's values after the pointers and strides; what its form lacks is f = 1, x = 0.
struct KernelValues {
  uint32_t colour, subColour;
  int f, firstX, extra;
};

template <class D>
constexpr bool kGrey = std::is_same_v<D, DstGray16>;

// The rules whose cells depend on the cell's sums alone (not on its place), which level cells
// serve.
template <class R>
constexpr bool LevelRule = false;
template <class D>
constexpr bool LevelRule<Bit1Rule<D>> = true;
template <class D>
constexpr bool LevelRule<Byte8Rule<D>> = true;
template <>
constexpr bool LevelRule<Bit2Gray16Rule> = true;
template <>
constexpr bool LevelRule<Bit2Rgb32Rule> = true;

// The grey buffer draws a column for every started cell of a reduction, except for the
// solid 1-bit ink and the reduced 32-bit images, which draw whole cells only.
template <class D, class S, int N, bool M, class R>
void blendWith(Args k, const KernelValues& v, bool ceilColumns, const S& source, const R& rule) {
  k.f = v.f;
  k.firstX = v.firstX;
  k.ceilColumns = kGrey<D> && ceilColumns;
  if (k.levelCells) {
    // The walker hands cells only to the 1-bit, 2-bit and 8-bit density kernels of the
    // steps their levels have (KxVOffscreenLevels).
    if constexpr (N >= 2 && HasLevelCells<S, N> && LevelRule<R>) walkLevel<D, S, N, M>(k, rule);
    return;
  }
  run<D, S, N, M>(k, source, rule);
}

template <class D, int N, bool M>
void blend1Bit(const Args& k, const KernelValues& v) {
  // The colour buffer takes the opaque blend for any full cell; the grey buffer only for
  // reductions, over the mask or from 1/8 on.
  const bool cellOpaque = !kGrey<D> || (N >= 2 && (M || N >= 8));
  blendWith<D, Src1, N, M>(k, v, true, Src1{}, Bit1Rule<D>(v.colour, cellOpaque));
}

template <class D, int N, bool M>
void blend1BitSolid(const Args& k, const KernelValues& v) {
  const bool weight255 = kGrey<D> && !M && N <= 4;
  blendWith<D, Src1, N, M>(k, v, false, Src1{}, Bit1SolidRule<D>(v.colour, weight255));
}

template <class D, int N, bool M>
void blend2Bit(const Args& k, const KernelValues& v) {
  // Magnified and same-size pixels take the opaque blend when every colour they may draw
  // is opaque: both plain, over the mask the one alpha that serves both.
  const int aM = opacityByte(v.colour), aS = opacityByte(v.subColour);
  bool opaque = false;
  if constexpr (N <= 1) {
    if constexpr (!M) opaque = aM == 255 && aS == 255;
    else if constexpr (N == 0) opaque = (aM ? aM : aS) == 255;
    else opaque = aM == 255;
  }
  if constexpr (kGrey<D>) {
    blendWith<D, Src2, N, M>(k, v, true, Src2{}, Bit2Gray16Rule(v.colour, v.subColour, opaque, M));
  } else {
    const bool halfPlain = !M && N == 2;
    blendWith<D, Src2, N, M>(k, v, true, Src2{}, Bit2Rgb32Rule(v.colour, v.subColour, opaque, halfPlain));
  }
}

template <class D, int N, bool M>
void blend8Bit(const Args& k, const KernelValues& v) {
  // Only the grey buffer's plain magnification lets a zero strength raise the coverage.
  const bool skipZero = !kGrey<D> || M || N >= 1;
  blendWith<D, Src8, N, M>(k, v, true, Src8{}, Byte8Rule<D>(v.colour, skipZero, !kGrey<D>));
}

template <class D, int N, bool M>
void blend8BitThreshold(const Args& k, const KernelValues& v) {
  const int t = v.extra;
  const bool plusOne = !kGrey<D> && (N == 0 || (N == 1 && M));
  const bool pxOpaque = !kGrey<D> || (M && N <= 1);
  const bool gate = !M && N == 16;
  blendWith<D, Src8Threshold, N, M>(k, v, true, Src8Threshold{{}, t},
                                    ThresholdRule<D>(v.colour, t, plusOne, pxOpaque, !kGrey<D>, gate));
}

template <class D, int N, bool M>
void blend8BitDither(const Args& k, const KernelValues& v) {
  const bool plusOne = !kGrey<D> && N == 0 && M;
  const bool pxOpaque = !kGrey<D> || (M && N <= 1);
  blendWith<D, Src8, N, M>(k, v, true, Src8{}, DitherRule<D>(v.colour, plusOne, pxOpaque));
}

template <class D, int N, bool M>
void blend16Bit(const Args& k, const KernelValues& v) {
  blendWith<D, Src16, N, M>(k, v, true, Src16{}, Grey16Rule<D>(v.colour, v.extra));
}

template <class D, int N, bool M>
void blend24Bit(const Args& k, const KernelValues& v) {
  blendWith<D, Src24, N, M>(k, v, true, Src24{}, Colour24Rule<D>(v.colour));
}

template <class D, int N, bool M>
void blend32Bit(const Args& k, const KernelValues& v) {
  blendWith<D, Src32, N, M>(k, v, N == 0, Src32{}, Colour32Rule<D>(v.colour, v.extra));
}

Args argsOf(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride) {
  return makeArgs(rc, dst, nullptr, src, dstStride, 0, srcStride);
}

Args argsOf(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
            int maskStride, int srcStride) {
  return makeArgs(rc, dst, mask, src, dstStride, maskStride, srcStride);
}

}  // namespace

#define PK_KERNEL(D, Src, Step, Mask, Extra)                                                 \
  PK_KPAGE(D, void PK_KNAME(D, Src, Step, Mask)(PK_KPARAMS(Mask, Extra)) {                  \
    blend##Src<kernel::Dst##D, PK_KSTEP_##Step, PK_KMASK_##Mask>(argsOf(PK_KN_##Mask),       \
                                                                 KernelValues PK_KVALUES(Extra)); \
  })
#include "KernelList.def"

}  // namespace PKTOOL
