// The parameter record of the text tool.
#pragma once

#include "PKToolParam.h"

namespace PKTOOL {

class PKTextParam : public PKToolParam {
public:
  PKTextParam();
  virtual void Copy(const PKTextParam& source);
  void Reset() override;
  int ReadValues(KxPreferenceFile& file) override;
  void WriteValues(KxPreferenceFile& file) override;

  int32_t textFolder = 0;  // "TextFolder"
};

}  // namespace PKTOOL
