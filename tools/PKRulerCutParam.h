// The parameter record of the ruler-cut tool: the horizontal and vertical cut
// intervals and the angle lock. After a complete read the interval numbers are
// the panel gaps of the application's preferences, in millimetres. The
// vertical unit key is spelled "CutIntervaltVertUnit".
#pragma once

#include "KxLength.h"
#include "PKToolParam.h"

namespace PKTOOL {

class PKRulerCutParam : public PKToolParam {
public:
  PKRulerCutParam();
  virtual void Copy(const PKRulerCutParam& source);
  void Reset() override;
  int ReadValues(KxPreferenceFile& file) override;
  void WriteValues(KxPreferenceFile& file) override;

  KxLength horizontalInterval;  // "CutIntervalHorz..."
  KxLength verticalInterval;    // "CutIntervalVert..."
  int32_t angleLock = 0;
};

}  // namespace PKTOOL
