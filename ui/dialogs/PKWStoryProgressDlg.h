// The progress window of long story operations: the current page over the
// pages done, the phase text over the progress within the page, and the time
// estimate.
#pragma once

#include "KxWProgressBarCtrl.h"
#include "KxWStatic.h"
#include "PKWProgressWindowBase.h"

namespace PKTOOL {

class PKWStoryProgressDlg : public PKWProgressWindowBase {
 public:
  enum : int { kTemplateId = 476 };

  PKWStoryProgressDlg();
  ~PKWStoryProgressDlg() override;

  void BindControls() override;

  KxWStatic m_pageText;         // 1194
  KxWProgressBarCtrl m_pageBar;   // 1184
  KxWStatic m_phaseText;        // 1187
  KxWProgressBarCtrl m_phaseBar;  // 1186
  KxWStatic m_estimateText;     // 1188
};

}  // namespace PKTOOL
