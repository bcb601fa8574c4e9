// The state of a selection being transformed, as the views draw it: whether a
// transform is under way, the transformed box's four corners and its centre
// in page pixels, and the inverse mapping from a destination pixel (x, y)
// back to the selection image:
//   source x = (m11 (x - cx) + m12 (y - cy) + tx) / q
//   source y = (m21 (x - cx) + m22 (y - cy) + ty) / q
// with integer division (64-bit sums). The transform tools fill it; a view
// makes one of its own inverse transform to map its canvas onto a layer.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxPointD.h"

namespace PKTOOL {

struct PKSelectTransformRecord {
  int32_t active = 0;
  KxPoint corners[4];
  KxPointD centre;
  int64_t q = 1;  // common denominator
  int64_t m11 = 1, m12 = 0, m21 = 0, m22 = 1;
  int64_t cx = 0, cy = 0;  // destination centre
  int64_t tx = 0, ty = 0;  // source translation
};

}  // namespace PKTOOL
