// Source positions of a row of points inside a quadrilateral: the inverse
// bilinear mapping of MapOffsetInQuad, the optional perspective pull, and the
// scaling of (u, v) onto the source content, for a whole row at a time. The
// vector forms work on two (SSE2) or four (AVX2) points a step with the same
// double operations in the same order as the scalar form (no fused
// multiply-add, square root and division exact in either), so all forms give
// the same positions.
#pragma once

#include <cstdint>

#include "PKQuadMap.h"

namespace PKTOOL {

struct PKQuadRowSource {
  const _QUADMAPINFO* map = nullptr;
  const PKQuadPerspective* perspective = nullptr;  // null: no perspective pull
  double width = 0, height = 0;                     // of the source content
  int addX = 0, addY = 0;                           // added to trunc(width u) and trunc(height v)
};

// Maps the points (dx0 + i, dy), i < n, given as offsets from the mapping's
// origin (dx0 and dy whole numbers). inside[i] is MapOffsetInQuad's result;
// where it is 1, sx[i] = trunc(width u) + addX and sy[i] = trunc(height v) + addY
// (elsewhere sx and sy are left undefined).
void PKMapQuadRow(const PKQuadRowSource& s, double dx0, double dy, int n, int32_t* sx, int32_t* sy,
                  uint8_t* inside);

// Which form PKMapQuadRow uses. The fastest the processor has is the default;
// the scalar form is the reference the others are compared with.
enum class PKQuadRowForm { kScalar, kSse2, kAvx2 };
// Asks for a form; returns the one now in use (AVX2 falls back to SSE2 and
// SSE2 to scalar where the processor or build lacks them).
PKQuadRowForm PKSetQuadRowForm(PKQuadRowForm wanted);

}  // namespace PKTOOL
