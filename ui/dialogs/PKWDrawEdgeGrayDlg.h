// Asks for the border drawn along the selection of an 8-bit layer: a grey density, position and size.
#pragma once

#include <cstdint>

#include "PKWDrawEdgeBaseDlg.h"

namespace PKTOOL {

class PKWDrawEdgeGrayDlg : public PKWDrawEdgeBaseDlg {
 public:
  enum : int { kTemplateId = 964 };
  PKWDrawEdgeGrayDlg();
  ~PKWDrawEdgeGrayDlg() override;
};

}  // namespace PKTOOL
