// The modal dialog in which the user names a new entry and picks the folder
// it goes into: a figure registered as a tone pattern (mode 0; only unlocked
// tone folders are accepted), a brush shape (mode 1) or an action (mode 2).
// Its tree shows the user data folder of the mode. The dialog can be sized;
// the tree stretches and the buttons keep to the lower right. It creates
// nothing but the folders its New folder button makes: the caller reads the
// name and the folder on OK. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "KxFilePath.h"
#include "KxString.h"
#include "KxWEdit.h"
#include "KxWExplorerTreeView.h"
#include "KxWResizeDlgBaseT.h"
#include "KxWStatic.h"

namespace PKTOOL {

class PKToneFolder;

class PKWRegistPatternDlg : public KxWResizeDlgBaseT<KxWDialogImplT<KxWindow>> {
public:
  enum : int { kTemplateId = 530, kNameEdit = 1218, kTree = 1220, kStatus = 1221, kNewFolderButton = 3 };
  enum : int { kModeTone = 0, kModeBrush = 1, kModeAction = 2 };
  static constexpr uint32_t kStringNotToneFolder = 15101, kStringLocked = 15100, kStringNewFolder = 3;

  explicit PKWRegistPatternDlg(int mode);
  ~PKWRegistPatternDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void RegisterAnchors() override;
  void BindControls() override;
  int OnInitDialog() override;
  // The selected folder's path is required; it and the name become the result.
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // In before the dialog shows, out after OK.
  void SetName(const char* name) { m_name = name; }
  void SetFolderPath(const KxFilePath& path) { m_folder = path; }
  const KxString& GetName() const { return m_name; }
  const KxFilePath& GetFolderPath() const { return m_folder; }
  int GetMode() const { return m_mode; }

  // The tree's selection changed (tone mode: the folder must be an unlocked tone folder).
  void OnTreeSelectionChanged();
  // The New folder button: a tone folder through the tone folder dialog (tone
  // mode), a numbered "new folder" (brush mode), nothing (action mode).
  void OnNewFolder();
  KxWExplorerTreeView& Tree() { return m_tree; }

protected:
  // The tone folder dialog for a new folder inside parent: 1 with the new
  // folder's path and icon, else 0.
  virtual int AskNewToneFolder(const KxFilePath& parent, KxFilePath& path, int& icon);
  // The user data folder of the kind.
  virtual KxFilePath DataFolder(int kind);

private:
  KxWExplorerTreeView m_tree;
  KxWEdit m_nameEdit;
  KxWStatic m_status;
  KxString m_name;
  KxFilePath m_folder;
  int m_mode;
  std::unique_ptr<PKToneFolder> m_toneFolder;
};

}  // namespace PKTOOL
