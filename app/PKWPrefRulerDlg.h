// The ruler page of the preferences: the gaps and margin of panel frames,
// the steps of keyboard moves of rulers, and how frame lines and rulers are
// shown. The gaps also reach the ruler cut tool when the dialog closes with OK.
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKWColorButtonSelect.h"
#include "PKWPrefChildDlg.h"

namespace PKTOOL {

class PKWPrefRulerDlg : public PKWPrefChildDlg {
public:
  enum : int {
    kTemplateId = 587, kFieldCount = 9, kFirstSliderId = 100, kFrameColorId = 1172, kDivisionId = 1274,
    kGuideId = 1565, kOffsetParallelId = 1566,
  };

  explicit PKWPrefRulerDlg(PKAppPreferences* preferences) : PKWPrefChildDlg(preferences, {kTemplateId, 5, 14004}) {}

  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void CopySection(const PKAppPreferences& source) override;
  int SaveControls() override;
  void LoadControls() override;

private:
  KxWEdit m_edits[kFieldCount];
  KxWPopupSlider m_sliders[kFieldCount];
  KxWFlatButton m_buttons[kFieldCount] = {
      KxWFlatButton{KxWFlatButton::kPopup}, KxWFlatButton{KxWFlatButton::kPopup}, KxWFlatButton{KxWFlatButton::kPopup},
      KxWFlatButton{KxWFlatButton::kPopup}, KxWFlatButton{KxWFlatButton::kPopup}, KxWFlatButton{KxWFlatButton::kPopup},
      KxWFlatButton{KxWFlatButton::kPopup}, KxWFlatButton{KxWFlatButton::kPopup}, KxWFlatButton{KxWFlatButton::kPopup}};
  PKWColorButtonSelect m_frameColor;
};

}  // namespace PKTOOL
