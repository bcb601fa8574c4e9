// The action palette's options: the wait after each played step (whole
// seconds, 0 to 60) and whether a looping playback asks before each pass.
// The wait is typed or set with the popup slider of the button beside it.
// The caller sets both, runs the dialog modally and reads them after OK.
#pragma once

#include <cstdint>

#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWActionOptionDlg : public KxWDialogImplT<KxWindow> {
public:
  enum { kTemplateId = 961, kWaitId = 1472, kSliderButtonId = 1473, kConfirmId = 1484, kSecondsId = 2952 };
  static constexpr int kMaxWait = 60;

  PKWActionOptionDlg() = default;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int OnOK() override;

  int32_t waitTime = 0;     // seconds
  int32_t loopConfirm = 1;  // flag

private:
  KxWEdit m_wait;
  KxWFlatButton m_sliderButton;  // opens the slider beside the edit
  KxWPopupSlider m_slider;
};

}  // namespace PKTOOL
