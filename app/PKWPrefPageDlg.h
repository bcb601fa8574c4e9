// The page page of the preferences: how pages are shown and moved in the
// page window (display quality, the transparent area, scrolling, previews,
// the default colours of rulers and the quick mask, the arrow keys' steps).
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKWColorButtonSelect.h"
#include "PKWPrefChildDlg.h"

namespace PKTOOL {

class PKWPrefPageDlg : public PKWPrefChildDlg {
public:
  enum : int {
    kTemplateId = 983, kQualityId = 1409, kTransparentColorId = 1172, kRulerColorId = 1174, kQuickMaskColorId = 1173,
    kVertMoveId = 1269, kHorzMoveId = 1270, kVertSliderId = 1526, kHorzSliderId = 1527,
  };

  explicit PKWPrefPageDlg(PKAppPreferences* preferences) : PKWPrefChildDlg(preferences, {kTemplateId, 7, 14011}) {}

  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void CopySection(const PKAppPreferences& source) override;
  int SaveControls() override;
  void LoadControls() override;

private:
  KxWEdit m_vertMove, m_horzMove;
  KxWPopupSlider m_vertSlider, m_horzSlider;
  KxWFlatButton m_vertButton{KxWFlatButton::kPopup}, m_horzButton{KxWFlatButton::kPopup};
  PKWColorButtonSelect m_transparentColor, m_rulerColor, m_quickMaskColor;
};

}  // namespace PKTOOL
