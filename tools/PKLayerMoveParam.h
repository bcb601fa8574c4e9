// The parameter record of the layer-move tool.
#pragma once

#include "PKToolParam.h"

namespace PKTOOL {

class PKLayerMoveParam : public PKToolParam {
public:
  PKLayerMoveParam();
  virtual void Copy(const PKLayerMoveParam& source);
  void Reset() override;
  int ReadValues(KxPreferenceFile& file) override;
  void WriteValues(KxPreferenceFile& file) override;

  int32_t toneMoveMode = 0;   // "ToneMoveMode"
  int32_t actionAddMode = 0;  // "ActionAddMode"
};

}  // namespace PKTOOL
