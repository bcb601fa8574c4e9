// The parameter record of the dust removal tool: the effect brush
// of its base, then its own keys, all required.
#pragma once

#include "PKFilterToolParam.h"

namespace PKTOOL {

class PKDustParam : public PKFilterToolParam {
public:
  PKDustParam();
  using PKFilterToolParam::Copy;
  virtual void Copy(const PKDustParam& source);
  void Reset() override;
  int ReadValues(KxPreferenceFile& file) override;
  void WriteValues(KxPreferenceFile& file) override;

  KxLength dustSize;  // "DustSize...", 0.2 mm
  int32_t dustMode = 1;  // "DustMode"
};

}  // namespace PKTOOL
