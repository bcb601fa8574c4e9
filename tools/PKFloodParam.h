// The area-detection part of the selection and fill records: whether all
// layers are looked at, gap closing (flag bit 0) and the colour margin.
#pragma once

#include "PKCommonParamBase.h"

namespace PKTOOL {

class PKFloodParam : public PKCommonParamBase {
public:
  enum : uint32_t { kCloseGap = 0x1 };

  explicit PKFloodParam(uint32_t flags = kCloseGap) : PKCommonParamBase(flags) {}
  // "FloodAllLayer" is required; the others take their defaults when missing.
  int Read(KxPreferenceFile& file) override;
  void Write(KxPreferenceFile& file) override;
  void Reset() override;
  virtual void Copy(const PKFloodParam& source);

  int32_t allLayers = 0;       // "FloodAllLayer"
  int32_t closeGapOn = 0;      // "FloodCloseGapUse"
  double closeGap = 0.2;       // "FloodCloseGap"
  int32_t colorMargin = 20;    // "FloodColorMargin"
};

}  // namespace PKTOOL
