// The information dialog of a tool setting: the setting's name and its icon.
// Where a setting is a folder named after it, the dialog serves a new setting
// (to be made in newFolder) or an existing one (kept in settingFolder) and
// refuses a name whose folder exists already; with neither folder given the
// name is taken as typed. The user may pick an icon picture or go back to the
// tool's default icon. The caller fills the members, runs it
// modally and after OK reads name, iconPath and iconReset.
#pragma once

#include <cstdint>
#include <functional>

#include "KxFilePath.h"
#include "KxString.h"
#include "KxWDialogImplT.h"
#include "KxWindow.h"

class KxVOffscreen;

namespace PKTOOL {

class PKWToolVariantDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int { kTemplateId = 956, kNameId = 1013, kIconId = 1118, kChooseId = 1078, kResetId = 1079 };
  enum : int { kIconEdge = 34 };
  // "文件夹「%s」已经存在！": information, OK, one insert.
  static constexpr uint32_t kFolderExistsAlert = 0x820000DEu;

  // A new setting of a tool, made in folder (the title says so even when the
  // folder is empty, see newSetting).
  explicit PKWToolVariantDlg(const KxFilePath& folder);
  // An existing setting (kept in the folder settingFolder, when set).
  PKWToolVariantDlg();
  ~PKWToolVariantDlg() override;

  UINT GetTemplateId() override { return m_templateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // The icon shown (owned by the dialog from now on) and the tool's default
  // icon (not owned); either may be null.
  void SetIcon(HBITMAP icon);
  void SetDefaultIcon(HBITMAP icon) { m_defaultIcon = icon; }
  HBITMAP GetShownIcon() const { return m_icon ? m_icon : m_defaultIcon; }
  // Shows the picture of the file through loadIcon; 1 when it could be read.
  int ShowIconFile(const KxFilePath& path);

  KxString name;
  KxFilePath newFolder;       // where a new setting goes; empty when editing
  int32_t newSetting;         // 1: a new setting (the title)
  KxFilePath settingFolder;   // the edited setting's folder
  KxFilePath iconPath;        // the picture chosen here; empty when none was
  int32_t iconReset = 0;      // 1: the user asked for the default icon
  // Reads a picked picture as the setting's icon image (null: unreadable).
  std::function<KxVOffscreen*(const KxFilePath&)> loadIcon;

protected:
  PKWToolVariantDlg(UINT templateId, const KxFilePath& folder, int isNew);
  // Asks for a picture file; 1 with out set, 0 when cancelled.
  virtual int ChooseIconFile(KxFilePath& out);
  void ChooseIcon();
  void ResetIcon();
  void DrawIcon(const DRAWITEMSTRUCT& item);

private:
  UINT m_templateId;
  HBITMAP m_icon = nullptr;         // owned
  HBITMAP m_defaultIcon = nullptr;  // not owned
};

}  // namespace PKTOOL
