// Clear (edit menu): erases the selected area of every selected raster kind,
// as one undo step; rulers are left alone. Answers 1 even when nothing was
// erased (no undo step is stored then).
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandEditDelete : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumEditClear;
  PKCommandEditDelete();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
