// Asks by how much the selection grows and with which corners.
#pragma once

#include <cstdint>

#include "PKWSelectAreaScaleBaseDlg.h"

namespace PKTOOL {

class PKWSelectAreaExpandDlg : public PKWSelectAreaScaleBaseDlg {
 public:
  enum : int { kTemplateId = 522 };
  PKWSelectAreaExpandDlg();
  ~PKWSelectAreaExpandDlg() override;
};

}  // namespace PKTOOL
