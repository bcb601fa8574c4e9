// Register as brush material (edit menu): the figure of the current layer
// under the selection (its inked extent without one) becomes a brush
// pattern file in the user's brush pattern folder, named in a dialog that
// previews it, and, when asked, a new custom brush setting that stamps it.
// The files it leaves are not part of the page, so no undo step is made.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandEditRegistBrush : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumEditRegistBrush;
  // The figure to register is empty.
  static constexpr uint32_t kEmptyFigureAlert = 0x80000860u;

  PKCommandEditRegistBrush();
  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  int EditSettings() override;
};

}  // namespace PKTOOL
