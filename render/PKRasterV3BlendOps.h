// Blend operations of the raster V3 layer, whose 8-bit image is shown by its reduction
// method: 0 as ink density (the plain kernels), 1 through its threshold (a pixel at or
// above it is full ink), 2 through the ordered-dither matrix. One object per draw, made
// from the layer's current settings.
#pragma once

#include "PKLayerBlendOps.h"

namespace PKTOOL {

class PKRasterV3BlendOps : public PKLayerBlendOps {
public:
  PKRasterV3BlendOps(int method, int threshold) : m_method(method), m_threshold(threshold) {}

  // Each overrides the operation of the same name (declared through the shared function types).

  Magnify Blend8BitToRgb32Magnify;
  Reduce Blend8BitToRgb32Same;
  Reduce Blend8BitToRgb32Half;
  Reduce Blend8BitToRgb32Quarter;
  Reduce Blend8BitToRgb32Eighth;
  Reduce Blend8BitToRgb32Sixteenth;
  Reduce Blend8BitToRgb32ThirtySecond;
  MagnifyOverMask Blend8BitToRgb32MagnifyOverMask;
  ReduceOverMask Blend8BitToRgb32SameOverMask;
  ReduceOverMask Blend8BitToRgb32HalfOverMask;
  ReduceOverMask Blend8BitToRgb32QuarterOverMask;
  ReduceOverMask Blend8BitToRgb32EighthOverMask;
  ReduceOverMask Blend8BitToRgb32SixteenthOverMask;
  ReduceOverMask Blend8BitToRgb32ThirtySecondOverMask;
  Magnify Blend8BitToGray16Magnify;
  Reduce Blend8BitToGray16Same;
  Reduce Blend8BitToGray16Half;
  Reduce Blend8BitToGray16Quarter;
  Reduce Blend8BitToGray16Eighth;
  Reduce Blend8BitToGray16Sixteenth;
  Reduce Blend8BitToGray16ThirtySecond;
  MagnifyOverMask Blend8BitToGray16MagnifyOverMask;
  ReduceOverMask Blend8BitToGray16SameOverMask;
  ReduceOverMask Blend8BitToGray16HalfOverMask;
  ReduceOverMask Blend8BitToGray16QuarterOverMask;
  ReduceOverMask Blend8BitToGray16EighthOverMask;
  ReduceOverMask Blend8BitToGray16SixteenthOverMask;
  ReduceOverMask Blend8BitToGray16ThirtySecondOverMask;

private:
  int m_method;
  int m_threshold;
};

}  // namespace PKTOOL
