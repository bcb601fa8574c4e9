// One drawing pass of a layer into a destination image.
#pragma once

#include <cstdint>

namespace PKTOOL {

class PKLayer;

struct PKDrawRequest {
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // destination pixels, right/bottom exclusive
  int32_t originX = 0, originY = 0;  // page position of destination pixel (0, 0), high-resolution pixels
  int32_t word1 = 0, word2 = 0, word3 = 0;  // carried unchanged by the drawing routines
  PKLayer* layer = nullptr;                   // carried unchanged
  int32_t overwrite = 0;  // non-zero: resampling writes instead of blending
  // non-zero: a vector layer draws only the strokes of its pending transform
  // (as last mapped), not its picture
  int32_t transformPreview = 0;
  // When set, one mark per row of the destination image (rowCount of them): only the marked
  // rows will be read, so a drawing routine may leave the others undrawn.
  const uint8_t* rows = nullptr;
  int32_t rowCount = 0;
  // With rows, when set: one mark per column of the destination image (colCount of them);
  // only the marked columns will be read.
  const uint8_t* cols = nullptr;
  int32_t colCount = 0;
};

}  // namespace PKTOOL
