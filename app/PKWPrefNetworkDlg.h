// The network page of the preferences: the account of the manuscript
// exchange service and the behaviour of its background checks. The password
// is kept only while saving it is switched on.
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKWPrefChildDlg.h"

namespace PKTOOL {

class PKWPrefNetworkDlg : public PKWPrefChildDlg {
public:
  enum : int {
    kTemplateId = 695,
    kSavePasswordId = 1356, kAccountId = 1358, kPasswordId = 1359, kListGettingId = 1360, kBeepId = 1361,
    kCheckId = 1362, kCheckTimeId = 1363, kAutoDownloadId = 1364, kPassiveId = 1365, kCheckTimeSliderId = 1366,
    kFetchwayPageId = 1355, kRecvCommentId = 1367, kFetchwayId = 1368, kAlwaysCommentId = 1369, kExtranetId = 1370,
  };

  explicit PKWPrefNetworkDlg(PKAppPreferences* preferences) : PKWPrefChildDlg(preferences, {kTemplateId, 12, 14006}) {}

  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void CopySection(const PKAppPreferences& source) override;
  int SaveControls() override;
  void LoadControls() override;
  // The comment sent back with every receive, edited in its own dialog and
  // kept in the page's record at once.
  void OnRecvComment();
  // The service's page, shown in the material palette's web view.
  void OnOpenFetchwayPage();

private:
  void EnableCheckTime(int on);

  KxWEdit m_checkTime;
  KxWPopupSlider m_slider;
  KxWFlatButton m_sliderButton{KxWFlatButton::kPopup};
};

}  // namespace PKTOOL
