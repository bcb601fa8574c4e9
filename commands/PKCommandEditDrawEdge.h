// Border along the selection (edit menu): a band of the chosen width just
// outside the selection's edge, centred on it or just inside it, painted into
// the current layer of the topmost page view with the colour its dialog
// gives, as one undo step.
#pragma once

#include "PKCommandFillBase.h"

namespace PKTOOL {

class PKCommandEditDrawEdge : public PKCommandFillBase {
public:
  static constexpr int32_t kNumber = kNumEditEdgeDraw;
  PKCommandEditDrawEdge();
  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
