// Fill selection with the drawing colour (edit menu): the page's current
// layer is filled through the selection with the application's current
// colour (transparent erases), as one undo step. No dialog, no settings.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandEditSelectCurrentPaint : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumEditFilterCurrentPaint;
  PKCommandEditSelectCurrentPaint();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
