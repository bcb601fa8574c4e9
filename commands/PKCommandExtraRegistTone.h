// Action-only step that pastes the tone it recorded as a new tone layer above
// the current layer of the page, as one undo step. Recorded by the tone paste
// while an action is recorded; it has no dialog of its own.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandExtraRegistTone : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumExtraRegistTone;
  PKCommandExtraRegistTone();
  void CreateSettingsRecord() override;
  // Only while a page window is the active document window.
  int IsEnabled() override;
  int HasDialog() override { return 0; }
  // 1 when a layer was made.
  int Execute(PKCommandContext* context) override;
  int EditSettings() override { return 2; }
};

}  // namespace PKTOOL
