// Action-only steps that make the layer above (upward) or below the current
// one the current layer, wrapping round at the top and bottom of the page's
// layer list and passing over template text layers and the rulers that
// drawing layers hold.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKLayerArray;

class PKCommandExtraLayerSelect : public PKCommandBase {
public:
  int IsEnabled() override;
  int Execute(PKCommandContext* context) override;
  // The index of the layer the step moves to from the current one; -1 when
  // the current layer is not selected.
  static int FindTarget(const PKLayerArray& list, int upward);

protected:
  PKCommandExtraLayerSelect(int32_t number, int upward);

private:
  int m_upward;
};

}  // namespace PKTOOL
