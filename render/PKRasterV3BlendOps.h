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

  // Overrides every operation (declared from KernelList.def).
#define PK_KERNEL(Dst, Src, Step, Mask, Args) \
  PK_KDENSITY(Src, void PK_KNAME(Dst, Src, Step, Mask)(PK_KPARAMS(Mask, Args)) override;)
#include "KernelList.def"

  bool RowsIndependent() const override { return m_method != 2; }
  bool ReducesByDensity() const override { return m_method != 1 && m_method != 2; }

private:
  int m_method;
  int m_threshold;
};

}  // namespace PKTOOL
