// The parameter record of the vector line smoothing tool: the effect brush
// of its base, then its own keys, all required.
#pragma once

#include "PKFilterToolParam.h"

namespace PKTOOL {

class PKVectorSmoothParam : public PKFilterToolParam {
public:
  PKVectorSmoothParam();
  using PKFilterToolParam::Copy;
  virtual void Copy(const PKVectorSmoothParam& source);
  void Reset() override;
  int ReadValues(KxPreferenceFile& file) override;
  void WriteValues(KxPreferenceFile& file) override;

  int32_t useConnect = 1;  // "VectorUseConnect"
  int32_t connectPower = 4;  // "VectorConnectPower"
  int32_t useSmooth = 1;  // "VectorUseSmooth"
  int32_t smoothPower = 4;  // "VectorSmoothPower"
  int32_t useDust = 0;  // "VectorUseDust"
  KxLength dustSize;  // "VectorDust...", 2.0 mm
  int32_t wholeLine = 0;  // "VectorWholeLine"
};

}  // namespace PKTOOL
