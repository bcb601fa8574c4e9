// The parameter record of the image smoothing tool: the effect brush
// of its base, then its own keys, all required.
#pragma once

#include "PKFilterToolParam.h"

namespace PKTOOL {

class PKImageSmoothParam : public PKFilterToolParam {
public:
  PKImageSmoothParam();
  using PKFilterToolParam::Copy;
  virtual void Copy(const PKImageSmoothParam& source);
  void Reset() override;
  int ReadValues(KxPreferenceFile& file) override;
  void WriteValues(KxPreferenceFile& file) override;

  int32_t smoothLevel = 5;  // "SmoothLevel"
};

}  // namespace PKTOOL
