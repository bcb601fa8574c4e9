// Asks which density of an 8-bit layer is selected, within which tolerance, and how it combines.
#pragma once

#include <cstdint>

#include "PKWSelectAreaSpecificBaseDlg.h"

namespace PKTOOL {

class PKWSelectAreaSpecificGrayscaleDlg : public PKWSelectAreaSpecificBaseDlg {
 public:
  enum : int { kTemplateId = 730 };
  PKWSelectAreaSpecificGrayscaleDlg();
  ~PKWSelectAreaSpecificGrayscaleDlg() override;
};

}  // namespace PKTOOL
