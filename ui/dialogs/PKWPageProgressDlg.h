// The progress window of long page operations: the phase text over the
// phase's progress bar.
#pragma once

#include "KxWProgressBarCtrl.h"
#include "KxWStatic.h"
#include "PKWProgressWindowBase.h"

namespace PKTOOL {

class PKWPageProgressDlg : public PKWProgressWindowBase {
 public:
  enum : int { kTemplateId = 475 };

  PKWPageProgressDlg();
  ~PKWPageProgressDlg() override;

  void BindControls() override;

  KxWStatic m_phaseText;       // 1185
  KxWProgressBarCtrl m_phaseBar;  // 1184
};

}  // namespace PKTOOL
