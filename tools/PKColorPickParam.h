// The parameter record of the colour-pick tool.
#pragma once

#include "PKToolParam.h"

namespace PKTOOL {

class PKColorPickParam : public PKToolParam {
public:
  PKColorPickParam();
  virtual void Copy(const PKColorPickParam& source);
  void Reset() override;
  int ReadValues(KxPreferenceFile& file) override;
  void WriteValues(KxPreferenceFile& file) override;

  int32_t allLayers = 1;  // "ColorPickAllLayer"
  int32_t area = 0;       // "ColorPickArea"
  int32_t pickTone = 0;   // "ColorPickGetTone"
  int32_t pickColor = 0;  // "ColorPickGetColor"
  int32_t roundOn = 0;    // "ColorPickUseRound"
  double round = 0.0;     // "ColorPickRound"
};

}  // namespace PKTOOL
