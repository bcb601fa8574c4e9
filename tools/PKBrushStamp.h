// The head description handed to the stroke drawer with every segment.
#pragma once

#include <cstdint>

namespace PKTOOL {

struct PKBrushStamp {
  float roundness = 0;     // 1.0 circular; smaller flattens the head across its direction
  float angle = 0;         // radians
  float radius = 0;        // 1/4800 inch (the brush size in inches x 2400)
  uint16_t headType = 0;   // 0 and 3 round, 1 square, 2 polygon
  uint16_t pointCount = 0; // polygon head points
  int16_t points[16] = {}; // up to 8 x, y pairs in thirtieths of the radius
};
static_assert(sizeof(PKBrushStamp) == 48, "the head description is a 48-byte record");

}  // namespace PKTOOL
