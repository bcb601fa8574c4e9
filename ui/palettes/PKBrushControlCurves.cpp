/*
 * Keeps one pressure curve and one tilt curve in function statics, so every caller of Get edits
 * the same two objects.
 */
#include "PKBrushControlCurves.h"

#include <algorithm>

#include "PKBrushControlParam.h"

namespace PKTOOL {

PKBrushControlCurves::Curve* PKBrushControlCurves::Get(uint32_t source) {
  static Curve pressure, tilt;
  if (source == kDrivePressure) return &pressure;
  if (source == kDriveTilt) return &tilt;
  return nullptr;
}

void PKBrushControlCurves::Set(uint32_t source, const POINT* points, int count) {
  Curve* curve = Get(source);
  if (!curve) return;
  *curve = Curve();
  // The clamp bounds the copy below: a count of 12 takes eight points, and -1 takes none.
  curve->count = std::clamp(count, 0, kMaxPoints);
  std::copy(points, points + curve->count, curve->points);
}

void PKBrushControlCurves::CopyOut(const Curve& curve, POINT* points, int32_t& count) {
  // The caller's array needs room for all eight slots; those past count become zero.
  std::fill(points, points + kMaxPoints, POINT{});
  count = std::clamp(static_cast<int>(curve.count), 0, kMaxPoints);
  std::copy(curve.points, curve.points + count, points);
}

}  // namespace PKTOOL
