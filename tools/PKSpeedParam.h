// The parameter record of the speed lines tool: the effect brush
// of its base, then its own keys, all required.
#pragma once

#include "PKFilterToolParam.h"

namespace PKTOOL {

class PKSpeedParam : public PKFilterToolParam {
public:
  PKSpeedParam();
  using PKFilterToolParam::Copy;
  virtual void Copy(const PKSpeedParam& source);
  void Reset() override;
  int ReadValues(KxPreferenceFile& file) override;
  void WriteValues(KxPreferenceFile& file) override;

  int32_t useDirection = 0;  // "SpeedUseDirection"
  double direction = 0.0;  // "SpeedDirection"
  int32_t useLength = 0;  // "SpeedUseLength"
  double length = 10.0;  // "SpeedLength"
  double lengthDisorder = 80.0;  // "SpeedLengthDisorder"
  double spacing = 0.8;  // "SpeedSpace"
  double spacingDisorder = 50.0;  // "SpeedSpaceDisorder"
};

}  // namespace PKTOOL
