// The parameter record of the fill tool: area detection and opacity. Its read
// never fails after the header; missing keys keep their defaults.
#pragma once

#include "PKBrushColorParam.h"
#include "PKFloodParam.h"
#include "PKToolParam.h"

namespace PKTOOL {

class PKFillParam : public PKToolParam {
public:
  PKFillParam();
  virtual void Copy(const PKFillParam& source);
  void Reset() override;
  int ReadValues(KxPreferenceFile& file) override;
  void WriteValues(KxPreferenceFile& file) override;

  PKFloodParam flood;
  PKBrushColorParam color;
};

}  // namespace PKTOOL
