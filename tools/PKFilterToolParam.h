// The base record of the effect brushes (dust, image smoothing, speed lines)
// and the vector-line tools that work under a brush (line smoothing, line
// volume): the effect brush's head type, size and whether pen pressure scales
// it. These records keep tool variants; every key is required.
#pragma once

#include "KxLength.h"
#include "PKToolParam.h"

namespace PKTOOL {

class PKFilterToolParam : public PKToolParam {
public:
  explicit PKFilterToolParam(int kind);
  virtual void Copy(const PKFilterToolParam& source);
  void Reset() override;
  int ReadValues(KxPreferenceFile& file) override;
  void WriteValues(KxPreferenceFile& file) override;

  uint32_t headType = 1;       // "BrushHeadType": 0 round, 1 square, 2 polygon, 3 pattern
  int32_t syncViewScale = 0;   // "SyncViewScale"
  KxLength effectSize;         // "EffectSize...", 1 mm
  int32_t effectPressure = 1;  // "EffectPressure"
};

}  // namespace PKTOOL
