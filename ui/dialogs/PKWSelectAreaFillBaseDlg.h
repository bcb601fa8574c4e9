// The fill-selection dialogs: a colour (see the base) and a fill mode. The
// caller presets the fields, runs the dialog and reads them after OK.
#pragma once

#include <cstdint>

#include "PKWSelectColorBaseDlg.h"

namespace PKTOOL {

class PKWSelectAreaFillBaseDlg : public PKWSelectColorBaseDlg {
 public:
  // Fill-mode radios in mode order.
  static constexpr int kModeIds[5] = {1428, 1429, 1430, 1433, 1431};

  ~PKWSelectAreaFillBaseDlg() override;

  int OnInitDialog() override;
  int OnOK() override;

  int32_t m_nMode = 0;

 protected:
  using PKWSelectColorBaseDlg::PKWSelectColorBaseDlg;
};

}  // namespace PKTOOL
