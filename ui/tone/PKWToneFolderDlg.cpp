/*
 * Asks for a tone folder's name and icon and leaves the answer in members for the caller to read
 * after OK. The constructor splits an existing folder's path into parent and name, or keeps just
 * the parent for a new one; OnInitDialog fills the controls from these, and OnOK joins the parent
 * and the typed name again. A start icon must be set before the dialog opens, since OnInitDialog
 * reads it once. Until OnOK accepts a name, path and icon stay as they were.
 */
#include "PKWToneFolderDlg.h"

#include <cstdio>
#include <cstring>

#include "KxAlert.h"
#include "PKToneUIModule.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kNewFolderText = 3;
constexpr uint32_t kChangeCaption = 11050;
constexpr uint32_t kNewCaption = 11051;
constexpr int kIconEdge = 30;
constexpr int kIconSpacing = 50;
constexpr COLORREF kMaskColour = 0xFF00FF;

KxFilePath Joined(const KxFilePath& folder, const char* name) {
  KxFilePath path = folder;
  path += name;
  return path;
}

}  // namespace

PKWToneFolderDlg::PKWToneFolderDlg(const KxFilePath& path, bool newFolder) : m_newFolder(newFolder) {
  if (newFolder) {
    m_parent = path;
  } else {
    m_folderPath = path;
    // Works on a copy with the trailing delimiter cut, so that the last part is the folder's own
    // name; m_folderPath keeps the path as given.
    KxFilePath folder = path;
    KxString last = folder.GetPathString();
    KxFilePath::DeleteBackDelimiter(last);
    folder = last;
    folder.GetFolderPath(m_parent);
    folder.GetFileName(m_name);
  }
}

PKWToneFolderDlg::~PKWToneFolderDlg() = default;

const PkDialogTemplate* PKWToneFolderDlg::GetTemplate() { return LoadToneUITemplate(kTemplateId); }

void PKWToneFolderDlg::BindControls() {
  RegisterControl(&m_nameEdit, kNameId);
  m_nameEdit.SetMode(KxWEdit::kFileName, 0);
}

int PKWToneFolderDlg::OnInitDialog() {
  HWND h = m_hWnd;
  // 1. The 19 folder icons.
  m_images.Attach(ImageList_Create(kIconEdge, kIconEdge, ILC_COLOR24 | ILC_MASK, kIconCount, 0), 1);
  ImageList_SetBkColor(m_images, GetSysColor(COLOR_BTNHIGHLIGHT));
  for (int i = 0; i < kIconCount; ++i) {
    HBITMAP bitmap = LoadToneUIBitmap(kToneFolderIconFirst + i);
    // The image list copies the bitmap and makes its magenta pixels transparent, so the loaded
    // bitmap can be deleted at once.
    ImageList_AddMasked(m_images, bitmap, kMaskColour);
    if (bitmap) DeleteObject(bitmap);
  }
  // 2. The list view shares the image list (the dialog keeps it).
  HWND list = GetDlgItem(h, kIconListId);
  // Without this style the control would destroy the image list with itself, while m_images still
  // holds the handle.
  SetWindowLongA(list, GWL_STYLE, GetWindowLongA(list, GWL_STYLE) | LVS_SHAREIMAGELISTS);
  SendMessageA(list, LVM_SETIMAGELIST, LVSIL_NORMAL, (LPARAM)m_images.GetHandle());
  SendMessageA(list, LVM_SETICONSPACING, 0, (LPARAM)MAKELONG(kIconSpacing, kIconSpacing));
  for (int i = 0; i < kIconCount; ++i) {
    LVITEMA item{};
    // Row i shows image i, so a selected row's number is the icon index that OnOK stores.
    item.mask = LVIF_IMAGE;
    item.iItem = i;
    item.iImage = i;
    SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&item);
  }
  if (m_iconIndex >= 0 && m_iconIndex < kIconCount) {
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)m_iconIndex, (LPARAM)&state);
  }
  // 4. A new folder is offered the first free name "新的文件夹", "新的文件夹 (1)", ...
  if (m_newFolder) {
    KxString base;
    LoadToneUIString(base, kNewFolderText);
    m_name = base;
    // Each try starts from base, so suffixes do not pile up: if the base name and "(1)" are taken,
    // n reaches 2 and "(2)" is offered.
    for (int n = 1; Joined(m_parent, m_name.GetStr()).IsExistence(); ++n) {
      char text[300];
      std::snprintf(text, sizeof text, "%s (%d)", base.GetStr(), n);
      m_name = text;
    }
  }
  // 5.
  SetWindowTextA(m_nameEdit.GetHandle(), m_name.GetStr());
  KxString caption;
  LoadToneUIString(caption, m_newFolder ? kNewCaption : kChangeCaption);
  SetWindowTextA(h, caption.GetStr());
  CenterWindow(nullptr);
  return 1;
}

int PKWToneFolderDlg::OnOK() {
  HWND h = m_hWnd;
  char text[260] = "";
  GetWindowTextA(m_nameEdit.GetHandle(), text, sizeof text);
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
  const KxFilePath target = Joined(m_parent, text);
  // A rename may keep its own path, which exists already; this lets the user change the icon
  // alone.
  if (target.IsExistence() && (m_newFolder || !(target == m_folderPath))) {
    KxAlert alert;
    alert.SetAlertID(kAlertFolderExists, 0, text);
    alert.doAlert(h);
    return 0;
  }
  m_name = text;
  m_folderPath = target;
  const LRESULT selected = SendDlgItemMessageA(h, kIconListId, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
  // With nothing selected the message answers -1 and icon 3 is used.
  m_iconIndex = selected >= 0 ? static_cast<int>(selected) : kDefaultIcon;
  return 1;
}

}  // namespace PKTOOL
