#include "PKWPrefOtherDlg.h"

#include <cstdio>
#include <string>

#include "KxAlert.h"
#include "KxString.h"
#include "KxWFileDialog.h"
#include "PKAppFolders.h"
#include "PKAppPreferences.h"
#include "PKCaughtException.h"
#include "PKDataFolderGuard.h"
#include "PKDialogReflect.h"
#include "PKWApp.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "kxwBrowseForFolder.h"
#include "qzw/qzLastError.h"
#include "win32/shell.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

constexpr unsigned kThumbnailTexts[] = {15850, 15851};
constexpr unsigned kDataFolderTitle = 14111;
constexpr unsigned kCopyTitle = 15870;
constexpr unsigned kExecutableFilter = 505;

std::string LoadText(unsigned id) {
  char text[256] = "";
  LoadStringA(pkAppModule(), id, text, sizeof text);
  return text;
}

KxFilePath EditPath(KxWEdit& edit) {
  KxString text;
  edit.GetTextWithoutUnit(text);
  return KxFilePath(text.GetStr());
}

}  // namespace

bool PKWPrefOtherDlg::IsUsableDataFolder(const KxFilePath& folder, const KxFilePath& defaultFolder,
                                         const KxFilePath& installFolder, const KxFilePath& home) {
  if (folder.IsEmpty() || !folder.IsExistence()) return false;
  if (!defaultFolder.IsEmpty() && PKAppFolders::IsPathInside(folder, defaultFolder) &&
      PKAppFolders::IsPathInside(defaultFolder, folder))
    return true;
  return PKDataFolderGuard::IsResettable(folder, installFolder, home);
}

bool PKWPrefOtherDlg::CopyDataFolder(const KxFilePath& dataFolder, const KxFilePath& destination, HWND owner) {
  // A copy into the folder itself would copy its own copy without end.
  if (PKAppFolders::IsPathInside(destination, dataFolder)) return false;
  std::string from = (const char*)dataFolder;
  while (from.size() > 1 && from.back() == '/') from.pop_back();
  from.push_back('\0');  // the list of sources ends with an empty one
  SHFILEOPSTRUCTA operation{};
  operation.hwnd = owner;
  operation.wFunc = FO_COPY;
  operation.pFrom = from.c_str();
  operation.pTo = destination;
  operation.fFlags = FOF_NOCONFIRMMKDIR | FOF_NOCONFIRMATION | FOF_RENAMEONCOLLISION;
  if (int error = SHFileOperationA(&operation)) kxThrowError(error);
  return true;
}

bool PKWPrefOtherDlg::IsUsable(const KxFilePath& folder) const {
  KxFilePath install;
  if (PKApp* app = pkGetApp()) app->GetInstallFolder(&install);
  return IsUsableDataFolder(folder, m_pPreferences->GetContext().dataFolder, install,
                            PKDataFolderGuard::GetHomeFolder());
}

void PKWPrefOtherDlg::AlertUnusable() {
  KxAlert alert;
  alert.SetAlertID(kAlertUnusableFolder, 0);
  alert.doAlert(m_hWnd);
}

void PKWPrefOtherDlg::BindControls() {
  RegisterControl(&m_dataFolder, kDataFolderId);
  RegisterControl(&m_frameEditor, kFrameEditorId);
  RegisterControl(&m_color, kColorId);
}

int PKWPrefOtherDlg::OnInitDialog() {
  ::SendDlgItemMessageA(m_hWnd, kIconId, STM_SETICON, (WPARAM)LoadIconA(nullptr, IDI_INFORMATION), 0);
  m_dataFolder.SetMode(KxWEdit::kPath, 0);
  m_frameEditor.SetMode(KxWEdit::kPath, 0);
  m_color.ModifyStyle(0, KxWFlatButton::kColor, 0);
  for (const char* unit : {"Q", "point"}) ::SendDlgItemMessageA(m_hWnd, kTextUnitId, CB_ADDSTRING, 0, (LPARAM)unit);
  for (unsigned id : kThumbnailTexts)
    ::SendDlgItemMessageA(m_hWnd, kThumbnailId, CB_ADDSTRING, 0, (LPARAM)LoadText(id).c_str());
  LoadControls();
  return 1;
}

void PKWPrefOtherDlg::CopySection(const PKAppPreferences& source) { m_pPreferences->CopyOtherSettings(source); }

void PKWPrefOtherDlg::LoadControls() {
  const PKAppPreferences& p = *m_pPreferences;
  m_dataFolder.SetPath(p.OtherDataFolderPath);
  m_frameEditor.SetPath(p.OtherFrameEditorPath);
  m_color.SetColor(p.OtherSelectedLayerColor, 0);
  ::SendDlgItemMessageA(m_hWnd, kTextUnitId, CB_SETCURSEL, p.OtherTextUnit == kUnitQ ? 0 : 1, 0);
  ::SendDlgItemMessageA(m_hWnd, kThumbnailId, CB_SETCURSEL, (WPARAM)p.OtherThumbnailDpiIndex, 0);
  ::CheckDlgButton(m_hWnd, kCloseOnScanId, p.OtherTwainCloseOnScan ? BST_CHECKED : BST_UNCHECKED);
}

int PKWPrefOtherDlg::SaveControls() {
  const KxFilePath folder = EditPath(m_dataFolder);
  if (folder.IsEmpty()) return 0;
  if (!IsUsable(folder)) {
    AlertUnusable();
    return 0;
  }
  PKAppPreferences& p = *m_pPreferences;
  p.OtherDataFolderPath = folder;
  const KxFilePath editor = EditPath(m_frameEditor);
  if (!editor.IsEmpty()) p.OtherFrameEditorPath = editor;
  p.OtherSelectedLayerColor = m_color.GetColor();
  p.OtherTextUnit = ::SendDlgItemMessageA(m_hWnd, kTextUnitId, CB_GETCURSEL, 0, 0) == 0 ? kUnitQ : kUnitPoint;
  const int thumbnail = (int)::SendDlgItemMessageA(m_hWnd, kThumbnailId, CB_GETCURSEL, 0, 0);
  if (thumbnail >= 0) p.OtherThumbnailDpiIndex = thumbnail;
  p.OtherTwainCloseOnScan = ::IsDlgButtonChecked(m_hWnd, kCloseOnScanId) == BST_CHECKED ? 1 : 0;
  return 1;
}

void PKWPrefOtherDlg::OnBrowseDataFolder() {
  const KxFilePath current = EditPath(m_dataFolder);
  char path[MAX_PATH] = {};
  std::snprintf(path, sizeof path, "%s", (const char*)current);
  if (kxwBrowseForFolder(m_hWnd, path, 0, LoadText(kDataFolderTitle).c_str(), 1, nullptr) != 1) return;
  const KxFilePath chosen(path);
  if (chosen == current) return;
  if (IsUsable(chosen)) m_dataFolder.SetPath(chosen);
  else AlertUnusable();
}

void PKWPrefOtherDlg::OnCopyDataFolder() {
  const KxFilePath folder = EditPath(m_dataFolder);
  if (folder.IsEmpty() || !folder.IsExistence()) return;
  KxFilePath start;
  start.SetDefaultPath();
  char path[MAX_PATH] = {};
  std::snprintf(path, sizeof path, "%s", (const char*)start);
  if (kxwBrowseForFolder(m_hWnd, path, 0, LoadText(kCopyTitle).c_str(), 1, nullptr) != 1) return;
  qzSetLastError(0);
  try {
    if (!CopyDataFolder(folder, KxFilePath(path), m_hWnd)) AlertUnusable();
  } catch (...) {
    pkAlertCaughtException(m_hWnd);
  }
}

void PKWPrefOtherDlg::OnBrowseFrameEditor() {
  const KxFilePath current = EditPath(m_frameEditor);
  KxWFileDialog dialog(1, kExecutableFilter, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, current, 1, m_hWnd);
  if (dialog.DoModal() != 1) return;
  KxFilePath chosen;
  dialog.GetPathAt(chosen, 0);
  m_frameEditor.SetPath(chosen);
}

int PKWPrefOtherDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kBrowseDataId:
        OnBrowseDataFolder();
        return 1;
      case kCopyId:
        OnCopyDataFolder();
        return 1;
      case kBrowseEditorId:
        OnBrowseFrameEditor();
        return 1;
    }
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
