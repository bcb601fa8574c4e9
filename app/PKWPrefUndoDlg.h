// The undo page of the preferences: how many undo steps are kept, and after
// how many seconds a new stroke starts a new undo item.
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKWPrefChildDlg.h"

namespace PKTOOL {

class PKWPrefUndoDlg : public PKWPrefChildDlg {
public:
  enum : int { kTemplateId = 590, kTimeId = 1275, kCountId = 1276, kTimeSliderId = 100, kCountSliderId = 101 };

  explicit PKWPrefUndoDlg(PKAppPreferences* preferences) : PKWPrefChildDlg(preferences, {kTemplateId, 4, 14003}) {}

  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void CopySection(const PKAppPreferences& source) override;
  int SaveControls() override;
  void LoadControls() override;

private:
  KxWEdit m_time, m_count;
  KxWPopupSlider m_timeSlider, m_countSlider;
  KxWFlatButton m_timeButton{KxWFlatButton::kPopup}, m_countButton{KxWFlatButton::kPopup};
};

}  // namespace PKTOOL
