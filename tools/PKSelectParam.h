// The one parameter record the five selection tools share: locks, the
// proportion group, the selection mode, the effect power and area detection.
// Record flag bit 17 offers the selection modes.
#pragma once

#include "PKFloodParam.h"
#include "PKToolParam.h"

namespace PKTOOL {

// The selection tools' own plain values: copied and reset as a whole, so a
// value added here is carried by Copy and Reset without being named there.
struct PKSelectValues {
  int32_t selectionLock = 0;    // "SelectLock"
  int32_t proportionLock = 0;   // "HVRateLock"
  int32_t startAtCentre = 0;    // "StartCenter"
  double horizontalRate = 1.0;  // "HorzRate"
  double verticalRate = 1.0;    // "VertRate"
  int32_t enableRotate = 0;
  int32_t angleLock = 0;
  int32_t selectionMode = 0;    // "SelectShrinkType", 0 to 3
  int32_t effectPowerOn = 0;    // "SelectEffPowerUse"
  double effectPower = 0.2;     // "SelectEffPower"
};

class PKSelectParam : public PKToolParam, public PKSelectValues {
public:
  enum : uint32_t { kFlagSelectionModes = 0x20000 };
  enum : int32_t { kModeNormal = 0, kModeShrink = 1, kModeInside = 2, kModeShape = 3 };

  explicit PKSelectParam(int kind);
  virtual void Copy(const PKSelectParam& source);
  void Reset() override;
  int ReadValues(KxPreferenceFile& file) override;
  void WriteValues(KxPreferenceFile& file) override;

  PKFloodParam flood;
};

}  // namespace PKTOOL
