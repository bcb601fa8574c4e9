// The airbrush part of a brush record: spray size, density and dot
// randomness, with their minimums and controls. Flags: bit 0 spray size
// minimum, bit 1 density minimum, bit 16 spray control, bit 17 density control.
#pragma once

#include "KxLength.h"
#include "PKBrushControlParam.h"
#include "PKCommonParamBase.h"

namespace PKTOOL {

class PKBrushAirbrushParam : public PKCommonParamBase {
public:
  enum : uint32_t {
    kSprayMinimum = 0x1,
    kDensityMinimum = 0x2,
    kSprayControl = 0x10000,
    kDensityControl = 0x20000,
  };

  explicit PKBrushAirbrushParam(uint32_t flags = 0);
  int Read(KxPreferenceFile& file) override;
  void Write(KxPreferenceFile& file) override;
  void Reset() override;
  virtual void Copy(const PKBrushAirbrushParam& source);

  KxLength spraySize;
  int32_t density = 4;
  int32_t dotRandom = 1;
  PKBrushControlParam sprayControl;
  PKBrushControlParam densityControl;
  int32_t spraySizeMinimum = 100;  // percent
  int32_t densityMinimum = 100;    // percent
};

}  // namespace PKTOOL
