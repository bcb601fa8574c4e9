// Asks for the border drawn along the selection of a 1-bit or 2-bit layer:
// black, white or transparent, its position and its line size.
#pragma once

#include <cstdint>

#include "PKWDrawEdgeBaseDlg.h"

namespace PKTOOL {

class PKWDrawEdgeMonoDlg : public PKWDrawEdgeBaseDlg {
 public:
  enum : int { kTemplateId = 963 };
  PKWDrawEdgeMonoDlg(int32_t black, int32_t white, int32_t clear);
  ~PKWDrawEdgeMonoDlg() override;
};

}  // namespace PKTOOL
