// Asks how the selection of an 8-bit layer is filled: a grey density and the fill mode.
#pragma once

#include <cstdint>

#include "PKWSelectAreaFillBaseDlg.h"

namespace PKTOOL {

class PKWSelectAreaFillGrayscaleDlg : public PKWSelectAreaFillBaseDlg {
 public:
  enum : int { kTemplateId = 524 };
  PKWSelectAreaFillGrayscaleDlg();
  ~PKWSelectAreaFillGrayscaleDlg() override;
};

}  // namespace PKTOOL
