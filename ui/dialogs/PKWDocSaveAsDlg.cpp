/*
 * Asks for a folder and a name, and for copy options where the kind allows them. OnInitDialog
 * fills the controls from the members, the command handlers keep the shown path and the boxes in
 * step, and OnOK checks the entries before storing them. The dialog saves no document itself; it
 * only leaves the choices in its members.
 */
#include "PKWDocSaveAsDlg.h"

#include <cstdio>

#include "KxAlert.h"
#include "PKDialogsModule.h"
#include "kxwBrowseForFolder.h"
#include "win32/user.h"

namespace PKTOOL {

PKWDocSaveAsDlg::PKWDocSaveAsDlg(uint16_t kind, double resolution) : m_wKind(kind), m_dResolution(resolution) {}

PKWDocSaveAsDlg::~PKWDocSaveAsDlg() = default;

const PkDialogTemplate* PKWDocSaveAsDlg::GetTemplate() { return LoadDialogsTemplate(GetTemplateId()); }

void PKWDocSaveAsDlg::BindControls() {
  RegisterControl(&m_folderEdit, kFolderId);
  RegisterControl(&m_nameEdit, kNameId);
  RegisterControl(&m_structureEdit, kStructureId);
  m_nameEdit.m_bValidateEnabled = 0;  // OK answers an empty name with its own beep
}

int PKWDocSaveAsDlg::OnInitDialog() {
  KxString type;
  LoadDialogsString(type, (m_wKind & kStory) ? 10010 : 10011);
  ::SetDlgItemTextA(m_hWnd, kTypeId, type.GetStr());
  m_folderEdit.SetMode(KxWEdit::kPath, 0);
  m_folderEdit.SetPath(m_folder);
  m_nameEdit.SetMode(KxWEdit::kFileName, 0);
  ::SetWindowTextA(m_nameEdit.GetHandle(), m_strName.GetStr());
  UpdateFileStructure();
  if (m_wKind & kWithOptions) {
    ::CheckDlgButton(m_hWnd, kCopyId, m_bCopy ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, kVer2Id, BST_UNCHECKED);
    ::EnableWindow(::GetDlgItem(m_hWnd, kVer2Id), m_bCopy ? TRUE : FALSE);
  }
  CenterWindow(nullptr);
  return 1;
}

void PKWDocSaveAsDlg::UpdateFileStructure() {
  char name[260] = "";
  ::GetWindowTextA(m_nameEdit.GetHandle(), name, sizeof name);
  char text[600];
  // The name serves for both the folder and the file: abc gives abc/abc.qst for a story and
  // abc/abc.qpg otherwise. Two names of at most 259 characters and the rest need 524 bytes, which
  // fit in the 600.
  std::snprintf(text, sizeof text, "%s/%s.%s", name, name, (m_wKind & kStory) ? "qst" : "qpg");
  ::SetWindowTextA(m_structureEdit.GetHandle(), text);
}

void PKWDocSaveAsDlg::BrowseFolder() {
  char path[260] = "";
  // The buffer goes both ways: it offers the present folder and brings back the chosen one. Any
  // result but 1 leaves m_folder as it was.
  std::snprintf(path, sizeof path, "%s", m_folder.GetPathString().GetStr());
  KxString title;
  LoadDialogsString(title, 10012);
  if (kxwBrowseForFolder(m_hWnd, path, 0, title.GetStr(), 1, nullptr) != 1) return;
  m_folder = path;
  m_folderEdit.SetPath(m_folder);
}

// Only the enabling changes; a tick in the disabled box stays, and OnOK passes over it when no
// copy is wanted.
void PKWDocSaveAsDlg::OnCopyClicked() {
  ::EnableWindow(::GetDlgItem(m_hWnd, kVer2Id), ::IsDlgButtonChecked(m_hWnd, kCopyId) == BST_CHECKED);
}

void PKWDocSaveAsDlg::OnVer2Clicked() {
  if (::IsDlgButtonChecked(m_hWnd, kVer2Id) != BST_CHECKED) return;
  // The choice needs a resolution of exactly 600 or 1200; at 350, say, the alert appears and the
  // tick is taken back.
  if (m_dResolution == 600.0 || m_dResolution == 1200.0) return;
  KxAlert alert;
  alert.SetAlertID(kAlertVer2Resolution, 0);
  alert.doAlert(m_hWnd);
  ::CheckDlgButton(m_hWnd, kVer2Id, BST_UNCHECKED);
}

int PKWDocSaveAsDlg::OnOK() {
  // 1, 2. The name becomes a folder: one path component.
  KxFilePath folder;
  m_folderEdit.GetPath(folder, 0);
  char name[260] = "";
  ::GetWindowTextA(m_nameEdit.GetHandle(), name, sizeof name);
  if (!name[0] || !KxFilePath::IsSingleComponent(name)) {
    ::MessageBeep(MB_OK);
    return 0;
  }
  // 3.
  KxFilePath target(folder);
  // Appending to a copy leaves folder as the parent, which is what m_folder stores.
  target += name;
  if (target.IsExistence()) {
    KxAlert alert;
    alert.SetAlertID(kAlertExists, 0);
    alert.doAlert(m_hWnd);
    return 0;
  }
  // Nothing is stored until both checks have passed, so a refused OK leaves the members unchanged.
  m_folder = folder;
  m_strName = name;
  // 4. The Ver2 choice only counts with a copy; without one it keeps its value.
  if (m_wKind & kWithOptions) {
    m_bCopy = ::IsDlgButtonChecked(m_hWnd, kCopyId) == BST_CHECKED ? 1 : 0;
    if (m_bCopy) m_bVer2 = ::IsDlgButtonChecked(m_hWnd, kVer2Id) == BST_CHECKED ? 1 : 0;
  }
  return 1;
}

int PKWDocSaveAsDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*, DWORD mapId) {
  if (mapId || message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kNameId && code == EN_CHANGE) {
    UpdateFileStructure();
    return 1;
  }
  if (code != BN_CLICKED) return 0;
  switch (id) {
    case kBrowseId: BrowseFolder(); return 1;
    case kCopyId: OnCopyClicked(); return 1;
    case kVer2Id: OnVer2Clicked(); return 1;
    default: return 0;
  }
}

}  // namespace PKTOOL
