#include "PKQuadMapRow.h"

#include <atomic>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "kxTargetRegion.h"

// A fused multiply-add rounds once where the scalar form rounds twice; the
// forms agree only when no product is fused into a sum.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace PKTOOL {

namespace {

// The reference: one point at a time, the quadratic's coefficients stepped
// along the row (they are whole numbers, so the steps are exact).
void mapRowScalar(const PKQuadRowSource& s, double dx0, double dy, int n, int32_t* sx, int32_t* sy,
                  uint8_t* inside) {
  const _QUADMAPINFO& m = *s.map;
  double dx = dx0;
  double L = dx * m.ay - dy * m.ax + m.lin;
  double M = dx * m.by - dy * m.bx;
  for (int i = 0; i < n; ++i, dx += 1.0, L += m.ay, M += m.by) {
    double u, v;
    inside[i] = uint8_t(MapOffsetInQuad(&m, dx, dy, L, M, &u, &v));
    if (!inside[i]) continue;
    if (s.perspective) s.perspective->Apply(u, v);
    sx[i] = int(s.width * u) + s.addX;
    sy[i] = int(s.height * v) + s.addY;
  }
}

}  // namespace

#if defined(__SSE2__)
namespace sse2 {

struct O {
  using V = __m128d;
  static constexpr int kLanes = 2;
  static V set1(double a) { return _mm_set1_pd(a); }
  static V iota() { return _mm_set_pd(1.0, 0.0); }
  static V add(V a, V b) { return _mm_add_pd(a, b); }
  static V sub(V a, V b) { return _mm_sub_pd(a, b); }
  static V mul(V a, V b) { return _mm_mul_pd(a, b); }
  static V div(V a, V b) { return _mm_div_pd(a, b); }
  static V sqrt(V a) { return _mm_sqrt_pd(a); }
  static V neg(V a) { return _mm_xor_pd(a, _mm_set1_pd(-0.0)); }
  static V lt(V a, V b) { return _mm_cmplt_pd(a, b); }
  static V ge(V a, V b) { return _mm_cmpge_pd(a, b); }
  static V band(V a, V b) { return _mm_and_pd(a, b); }
  static V bandnot(V a, V b) { return _mm_andnot_pd(a, b); }  // b without a
  static V select(V mask, V a, V b) { return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b)); }
  static int bits(V mask) { return _mm_movemask_pd(mask); }
  static void storeTrunc(int32_t* out, V a, int add) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_add_epi32(_mm_cvttpd_epi32(a), _mm_set1_epi32(add)));
  }
};

#include "PKQuadMapRowBody.inc"

}  // namespace sse2

KX_TARGET_BEGIN("avx2")
namespace avx2 {

struct O {
  using V = __m256d;
  static constexpr int kLanes = 4;
  static V set1(double a) { return _mm256_set1_pd(a); }
  static V iota() { return _mm256_set_pd(3.0, 2.0, 1.0, 0.0); }
  static V add(V a, V b) { return _mm256_add_pd(a, b); }
  static V sub(V a, V b) { return _mm256_sub_pd(a, b); }
  static V mul(V a, V b) { return _mm256_mul_pd(a, b); }
  static V div(V a, V b) { return _mm256_div_pd(a, b); }
  static V sqrt(V a) { return _mm256_sqrt_pd(a); }
  static V neg(V a) { return _mm256_xor_pd(a, _mm256_set1_pd(-0.0)); }
  static V lt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  static V ge(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
  static V band(V a, V b) { return _mm256_and_pd(a, b); }
  static V bandnot(V a, V b) { return _mm256_andnot_pd(a, b); }  // b without a
  static V select(V mask, V a, V b) { return _mm256_blendv_pd(b, a, mask); }
  static int bits(V mask) { return _mm256_movemask_pd(mask); }
  static void storeTrunc(int32_t* out, V a, int add) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi32(_mm256_cvttpd_epi32(a), _mm_set1_epi32(add)));
  }
};

#include "PKQuadMapRowBody.inc"

}  // namespace avx2
KX_TARGET_END()

namespace {
bool cpuHasAvx2() {
  // The processor model may not be read yet while static objects are built.
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return has;
}
}  // namespace
#endif  // __SSE2__

namespace {

PKQuadRowForm Best() {
#if defined(__SSE2__)
  return cpuHasAvx2() ? PKQuadRowForm::kAvx2 : PKQuadRowForm::kSse2;
#else
  return PKQuadRowForm::kScalar;
#endif
}

std::atomic<PKQuadRowForm> gForm{Best()};

}  // namespace

PKQuadRowForm PKSetQuadRowForm(PKQuadRowForm wanted) {
  const PKQuadRowForm best = Best();
  const PKQuadRowForm form = int(wanted) < int(best) ? wanted : best;
  gForm.store(form, std::memory_order_relaxed);
  return form;
}

void PKMapQuadRow(const PKQuadRowSource& s, double dx0, double dy, int n, int32_t* sx, int32_t* sy,
                  uint8_t* inside) {
  const _QUADMAPINFO& m = *s.map;
  const PKQuadRowForm form = gForm.load(std::memory_order_relaxed);
  // The last resort of a quadratic quadrilateral with a vertical top edge stays scalar.
  const bool lastResort = !QuadNearZero(m.quad) && QuadNearZero(m.ax) && QuadNearZero(m.bx);
#if defined(__SSE2__)
  if (!lastResort && form == PKQuadRowForm::kAvx2) return avx2::mapRow(s, dx0, dy, n, sx, sy, inside);
  if (!lastResort && form == PKQuadRowForm::kSse2) return sse2::mapRow(s, dx0, dy, n, sx, sy, inside);
#endif
  mapRowScalar(s, dx0, dy, n, sx, sy, inside);
}

}  // namespace PKTOOL
