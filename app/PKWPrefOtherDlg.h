// The other page of the preferences: the highlight colour of palettes, the
// unit of text sizes, the quality of page thumbnails, a scanning option, the
// user data folder (checked for being usable, copied elsewhere on request;
// a new one counts from the next start) and the frame editor program.
#pragma once

#include "KxFilePath.h"
#include "KxWEdit.h"
#include "PKWColorButtonSelect.h"
#include "PKWPrefChildDlg.h"

namespace PKTOOL {

class PKWPrefOtherDlg : public PKWPrefChildDlg {
public:
  enum : int {
    kTemplateId = 984, kDataFolderId = 1011, kBrowseDataId = 1012, kFrameEditorId = 1013, kBrowseEditorId = 1014,
    kIconId = 1122, kColorId = 1173, kTextUnitId = 1410, kThumbnailId = 1411, kCopyId = 1571, kCloseOnScanId = 1615,
  };
  static constexpr uint32_t kAlertUnusableFolder = 0x80000104;
  static constexpr int32_t kUnitQ = 6, kUnitPoint = 5;

  explicit PKWPrefOtherDlg(PKAppPreferences* preferences) : PKWPrefChildDlg(preferences, {kTemplateId, 10, 14012}) {}

  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void CopySection(const PKAppPreferences& source) override;
  int SaveControls() override;
  void LoadControls() override;

  // Whether the folder may hold the user's data: an existing folder that is
  // the default data folder, or an ordinary folder of the user's judged by
  // whole path components (never the root, a system folder, the install
  // folder, the home folder itself or a folder above them).
  static bool IsUsableDataFolder(const KxFilePath& folder, const KxFilePath& defaultFolder,
                                 const KxFilePath& installFolder, const KxFilePath& home);
  // The data folder copied into destination as a sub-folder of the same
  // name; a destination inside the data folder itself is refused (false,
  // nothing copied). Throws on a failed copy.
  static bool CopyDataFolder(const KxFilePath& dataFolder, const KxFilePath& destination, HWND owner);

private:
  bool IsUsable(const KxFilePath& folder) const;
  void OnBrowseDataFolder();
  void OnCopyDataFolder();
  void OnBrowseFrameEditor();
  void AlertUnusable();

  KxWEdit m_dataFolder, m_frameEditor;
  PKWColorButtonSelect m_color;
};

}  // namespace PKTOOL
