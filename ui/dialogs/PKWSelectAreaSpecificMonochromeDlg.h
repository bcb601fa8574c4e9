// Asks which colour of a 1-bit or 2-bit layer is selected, and how the result combines.
#pragma once

#include <cstdint>

#include "PKWSelectAreaSpecificBaseDlg.h"

namespace PKTOOL {

class PKWSelectAreaSpecificMonochromeDlg : public PKWSelectAreaSpecificBaseDlg {
 public:
  enum : int { kTemplateId = 525 };
  PKWSelectAreaSpecificMonochromeDlg(int32_t black, int32_t white, int32_t clear);
  ~PKWSelectAreaSpecificMonochromeDlg() override;
};

}  // namespace PKTOOL
