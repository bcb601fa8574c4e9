// Fill selection (edit menu): the current layer of the topmost page view is
// filled through the selection with a colour and a fill mode chosen in the
// dialog the layer's kind calls for (grey density, or black, white and
// transparent as far as the layer takes them), as one undo step. The last
// density and mode are remembered for the next time.
#pragma once

#include "PKCommandFillBase.h"

namespace PKTOOL {

class PKCommandEditSelectPaint : public PKCommandFillBase {
public:
  static constexpr int32_t kNumber = kNumEditFilterPaint;
  PKCommandEditSelectPaint();
  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;

  // Process-wide: the density and mode used last.
  static int32_t s_lastDensity;
  static int32_t s_lastMode;
};

}  // namespace PKTOOL
