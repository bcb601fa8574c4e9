// The general part of a brush record: size, stroke correction, tapers,
// magnet, and the control that drives the size. Flags: bit 0 size (with bit
// 16 its control), bit 1 correction, bit 2 tapers, bit 4 magnet.
#pragma once

#include "KxLength.h"
#include "PKBrushControlParam.h"
#include "PKCommonParamBase.h"

namespace PKTOOL {

struct PKToolEvent;

class PKBrushGeneralParam : public PKCommonParamBase {
public:
  enum : uint32_t { kSize = 0x1, kCorrection = 0x2, kTapers = 0x4, kMagnet = 0x10, kSizeControl = 0x10000 };

  explicit PKBrushGeneralParam(uint32_t flags = 0);
  int Read(KxPreferenceFile& file) override;
  void Write(KxPreferenceFile& file) override;
  void Reset() override;
  virtual void Copy(const PKBrushGeneralParam& source);

  // The size control's value 0 to 1 for a pen sample: the first of pressure,
  // random, tilt and pen direction it is driven by; 1 for none of these.
  double GetControlValue(const PKToolEvent& event) const;
  // 8, 12 or 20 for magnet powers 1, 2, 3; 0 when the magnet is off.
  int GetMagnetRadius() const;

  KxLength brushSize;
  int32_t correctionOn = 0;     // "SamplingOn"
  int32_t correctionLevel = 4;  // "SamplingLevel"
  int32_t taperInOn = 0;
  int32_t taperOutOn = 0;
  KxLength taperInLength;
  KxLength taperOutLength;
  int32_t magnetOn = 0;
  int32_t magnetPower = 2;  // 1, 2 or 3
  PKBrushControlParam sizeControl;
};

}  // namespace PKTOOL
