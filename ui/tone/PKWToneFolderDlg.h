// The small modal dialog in which the user names a new tone folder or renames
// an existing one and picks the folder's icon. It creates and renames nothing:
// the caller reads the chosen path and icon on OK and does that itself.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxString.h"
#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWImageList.h"
#include "KxWindow.h"
#include "win32/commctrl.h"

namespace PKTOOL {

class PKWToneFolderDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int { kTemplateId = 378, kNameId = 1073, kIconListId = 1074 };
  static constexpr int kIconCount = 19;
  static constexpr int kDefaultIcon = 3;
  static constexpr uint32_t kAlertFolderExists = 0x820000DEu;

  // newFolder: path is the parent folder; otherwise path is the folder to rename.
  PKWToneFolderDlg(const KxFilePath& path, bool newFolder);
  ~PKWToneFolderDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int OnOK() override;
  void BindControls() override;

  // In: the icon selected at the start; out: the chosen icon.
  void SetIconIndex(int index) { m_iconIndex = index; }
  int GetIconIndex() const { return m_iconIndex; }
  // Out: the chosen folder.
  const KxFilePath& GetFolderPath() const { return m_folderPath; }
  const KxString& GetName() const { return m_name; }

private:
  bool m_newFolder;
  KxFilePath m_parent;
  KxFilePath m_folderPath;
  KxString m_name;
  int m_iconIndex = 0;
  KxWImageList m_images;  // owned
  KxWEdit m_nameEdit;
};

}  // namespace PKTOOL
