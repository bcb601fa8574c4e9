// The recorded free transform (a step only, never on a menu): the transform
// tool records it when the user commits a transform while an action is
// recorded. Played back it rebuilds the recorded steps on the current
// selection, silently into one undo entry, or with its dialog flag as a new
// interactive transform that starts from the recorded frame.
#pragma once

#include "KxRect.h"
#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandTransform : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumTransform;
  PKCommandTransform();
  void CreateSettingsRecord() override;
  int CanEditSettings() override { return 0; }
  int HasDialog() override { return 1; }
  // 0 without a selection area or when nothing could be transformed.
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
