// Layer copy (layer menu): duplicates the selected layers in place, each copy
// directly above its source, a folder with all its members; the copies become
// the selection. One undo step; crop-mark, grid and mask layers refuse the
// whole copy.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandLayerCopy : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumLayerCopy;
  PKCommandLayerCopy();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
