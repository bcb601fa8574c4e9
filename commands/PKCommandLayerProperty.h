// Layer properties (layer palette, recorded steps): the layer property dialog
// edits the current layer's name, opacity, colours, display, lock, rulers,
// output attribute and colour reduction; one undo item. A recorded step keeps
// only the properties that changed and applies them to whatever layer is
// current when it plays.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandLayerProperty : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumLayerProperty;
  PKCommandLayerProperty();
  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
