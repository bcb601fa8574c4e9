// The setting-name dialog with a shortcut key: the name as in the name
// dialog, and a key out of none and the digit keys '0' to '9'.
#pragma once

#include <cstdint>

#include "PKWGetVariantDlg.h"

namespace PKTOOL {

class PKWGetVariantAndAccelDlg : public PKWGetVariantDlg {
public:
  enum { kTemplateId = 883, kKeyId = 1473 };

  PKWGetVariantAndAccelDlg() : PKWGetVariantDlg(kTemplateId) {}

  int OnInitDialog() override;
  int OnOK() override;

  // The proposed key in, the chosen key out: 0 (none) or a digit's code.
  uint16_t accelKey = 0;
};

}  // namespace PKTOOL
