// The parameter record of the line-push tool: push mode, size and power, and
// a magnet like the brush general part's. It keeps tool variants.
#pragma once

#include "KxLength.h"
#include "PKToolParam.h"

namespace PKTOOL {

class PKVectorPushParam : public PKToolParam {
public:
  PKVectorPushParam();
  virtual void Copy(const PKVectorPushParam& source);
  void Reset() override;
  // Every key is required but "MagnetPower" (missing: 2).
  int ReadValues(KxPreferenceFile& file) override;
  void WriteValues(KxPreferenceFile& file) override;
  // 8, 12 or 20 for magnet powers 1, 2, 3; 0 when the magnet is off.
  int GetMagnetRadius() const;

  int32_t pushMode = 0;     // "VectorPushMode"
  KxLength pushSize;        // "VectorPushSize...", 1 mm
  int32_t pushPower = 4;    // "VectorPushPower"
  int32_t magnetOn = 0;     // "MagnetOn"
  int32_t magnetPower = 2;  // "MagnetPower", 1 to 3
};

}  // namespace PKTOOL
