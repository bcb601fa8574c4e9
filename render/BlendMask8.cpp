/*
 * Every kernel here forwards to one template, which runs the shared walker with a rule that adds
 * the increment to the mask bytes.
 */
#include "BlendMask8.h"

#include "KernelRules.h"

namespace PKTOOL {

using namespace kernel;

namespace {

struct Mask8Rule {
  // Kept modulo 256, so an increment of -1 becomes 255 and lowers a mask byte by one.
  uint8_t inc;
  void px(uint8_t* d, bool, int bit, int, int) const {
    if (bit) *d = uint8_t(*d + inc);
  }
  void cell(uint8_t* d, bool, const Src1::Acc& c, int n, int, int) const {
    // Sparse cells drop out: at n = 32 the shift is 10, so 4 set pixels give 1020 >> 10 = 0 and 5
    // give 1275 >> 10 = 1.
    if ((255 * c.k) >> cellShift(n)) *d = uint8_t(*d + inc);
  }
};

template <int N>
void mask8(const RECT& rc, uint8_t* mask, const uint8_t* src, int ms, int ss, int f, int x,
           int inc) {
  // The mask is the destination here, so the walker's own mask stays null with stride 0.
  Args k = makeArgs(rc, mask, nullptr, src, ms, 0, ss);
  k.f = f;
  k.firstX = x;
  run<DstMask8, Src1, N, false>(k, Src1{}, Mask8Rule{uint8_t(inc)});
}

}  // namespace

void Blend1BitToMask8Magnify(const RECT& rc, uint8_t* mask, const uint8_t* src, int ms, int ss,
                             uint32_t, int f, int x, int inc) {
  mask8<0>(rc, mask, src, ms, ss, f, x, inc);
}
#define X(Name, N)                                                                           \
  void Blend1BitToMask8##Name(const RECT& rc, uint8_t* mask, const uint8_t* src, int ms,     \
                              int ss, uint32_t, int inc) {                                   \
    mask8<N>(rc, mask, src, ms, ss, 1, rc.left, inc);                                        \
  }
X(Same, 1) X(Half, 2) X(Quarter, 4) X(Eighth, 8) X(Sixteenth, 16) X(ThirtySecond, 32)
#undef X

}  // namespace PKTOOL
