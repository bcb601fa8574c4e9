// The 3D import (File > "导入3DRX"): a new 3D model layer on the page, which
// opens the 3D file dialog and the 3D view for it. The step records nothing
// of its own.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandFile3DRX : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileRead3DRX;
  PKCommandFile3DRX();

  // The page's answer; 0 without a page. Failures pass on.
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
