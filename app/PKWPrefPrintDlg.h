// The print page of the preferences: the wait between printed pages and the
// two memory-saving modes. Its values are stored as the user changes them.
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKWPrefChildDlg.h"

namespace PKTOOL {

class PKWPrefPrintDlg : public PKWPrefChildDlg {
public:
  enum : int { kTemplateId = 811, kLowMemoryId = 1428, kLowMemory2Id = 1429, kSleepId = 1430, kSleepSliderId = 1431 };

  explicit PKWPrefPrintDlg(PKAppPreferences* preferences) : PKWPrefChildDlg(preferences, {kTemplateId, 9, 14009}) {}

  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void CopySection(const PKAppPreferences& source) override;
  void LoadControls() override;

private:
  KxWEdit m_sleep;
  KxWPopupSlider m_slider;
  KxWFlatButton m_sliderButton{KxWFlatButton::kPopup};
};

}  // namespace PKTOOL
