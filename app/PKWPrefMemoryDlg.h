// The memory page of the preferences: the folder of the image memory pool's
// swap file and the pool's size. Both are used from the next start.
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKWPrefChildDlg.h"

namespace PKTOOL {

class PKWPrefMemoryDlg : public PKWPrefChildDlg {
public:
  enum : int {
    kTemplateId = 415,
    kFolderId = 1011, kBrowseId = 1012, kIconId = 1122, kSystemFolderId = 1123, kChosenFolderId = 1124,
    kAutomaticId = 1125, kShareModeId = 1126, kShareId = 1127, kFreeSpaceId = 1128, kPhysicalId = 1129,
    kPoolSizeId = 1130, kShareSliderId = 1131,
  };

  explicit PKWPrefMemoryDlg(PKAppPreferences* preferences) : PKWPrefChildDlg(preferences, {kTemplateId, 1, 14000}) {}

  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void CopySection(const PKAppPreferences& source) override;
  int SaveControls() override;
  void LoadControls() override;

  void OnFolderMode();
  void OnAllocationMode();
  void OnPercentChange();
  void OnBrowseFolder();
  void UpdateFreeSpace();
  void UpdateAllocation();

private:
  KxWEdit m_folder, m_share;
  KxWPopupSlider m_shareSlider;
  KxWFlatButton m_shareButton{KxWFlatButton::kPopup};
};

}  // namespace PKTOOL
