// The dust filter command of the Filter menu: outside playback it runs the
// program's long-lived dust dialog, which previews on the current layer and
// applies the filter as one undo step on OK; a recorded step plays without
// its dialog (unless its dialog flag asks for it, or its colours do not suit
// the current layer, when the dialog opens with the last run's values). A
// run while recording adds a step with the size and colours it used. The
// values of the last run outside playback open the dialog next time.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandFilterDust : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFilterDust;
  PKCommandFilterDust();
  int Execute(PKCommandContext* context) override;
  void CreateSettingsRecord() override;
  // A fresh dialog edits the record's values (settings only).
  int EditSettings() override;

  // The last run's values outside playback (for the whole run of the program).
  static inline double s_lastSize = 0.0;
  static inline uint8_t s_lastDustColour = 3;  // black
  static inline uint8_t s_lastDrawColour = 0;  // transparent
  static inline int32_t s_lastPreview = 0;
};

}  // namespace PKTOOL
