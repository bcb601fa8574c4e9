// Asks how the selection of a 1-bit or 2-bit layer is filled: black, white or
// transparent (as far as the layer allows each) and the fill mode.
#pragma once

#include <cstdint>

#include "PKWSelectAreaFillBaseDlg.h"

namespace PKTOOL {

class PKWSelectAreaFillMonochromeDlg : public PKWSelectAreaFillBaseDlg {
 public:
  enum : int { kTemplateId = 738 };
  PKWSelectAreaFillMonochromeDlg(int32_t black, int32_t white, int32_t clear);
  ~PKWSelectAreaFillMonochromeDlg() override;
};

}  // namespace PKTOOL
