// Asks for the folder and save name of a story or page, shows the folder and
// file that will be made, and for a save as offers a copy in the older Ver2
// format. The caller sets the folder, the name and (with the options) the
// copy flag before the dialog runs and reads them after OK.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxString.h"
#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWDocSaveAsDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum Kind : uint16_t { kStory = 0x0001, kPage = 0x0002, kWithOptions = 0x1000 };
  enum : int {
    kTemplateWithOptions = 226, kTemplatePlain = 974, kFolderId = 1011, kBrowseId = 1012, kIconId = 1023,
    kTypeId = 1024, kNameId = 1013, kStructureId = 1014, kCopyId = 1561, kVer2Id = 1562,
  };
  static constexpr uint32_t kAlertVer2Resolution = 0x800001A8u;
  static constexpr uint32_t kAlertExists = 0x800000E3u;

  PKWDocSaveAsDlg(uint16_t kind, double resolution);
  ~PKWDocSaveAsDlg() override;

  UINT GetTemplateId() override { return (m_wKind & kWithOptions) ? kTemplateWithOptions : kTemplatePlain; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  void UpdateFileStructure();
  void BrowseFolder();
  void OnCopyClicked();
  void OnVer2Clicked();

  KxFilePath m_folder;
  KxString m_strName;
  int32_t m_bCopy = 0;
  int32_t m_bVer2 = 0;

 private:
  uint16_t m_wKind;
  double m_dResolution;
  KxWEdit m_folderEdit, m_nameEdit, m_structureEdit;
};

}  // namespace PKTOOL
