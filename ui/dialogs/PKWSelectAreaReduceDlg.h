// Asks by how much the selection shrinks and with which corners.
#pragma once

#include <cstdint>

#include "PKWSelectAreaScaleBaseDlg.h"

namespace PKTOOL {

class PKWSelectAreaReduceDlg : public PKWSelectAreaScaleBaseDlg {
 public:
  enum : int { kTemplateId = 523 };
  PKWSelectAreaReduceDlg();
  ~PKWSelectAreaReduceDlg() override;
};

}  // namespace PKTOOL
