/*
 * Extends the picture export dialog with a page range, a file type, a base name and a folder for
 * exporting numbered files. Prepare copies the target and remembers its page range as the limits,
 * OnInitDialog fills the added controls after the base class has set up its own, and OnOK checks
 * the input before writing it to m_target. m_pManager, m_nFilterIndex and m_defaultFolder are read
 * during OnInitDialog, so they must be set before the dialog runs. The position in the type list
 * doubles as the index of the export module.
 */
#include "PKWOutputPictureForStoryDlg.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "KxAlert.h"
#include "KxString.h"
#include "PKDialogsModule.h"
#include "PKFPIManager.h"
#include "PKFPIResult.h"
#include "PKOutputFolderCheck.h"
#include "kxwBrowseForFolder.h"
#include "win32/shell.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr int kBaseNameLimit = 256;
constexpr int kFolderLimit = 260;

// The integer the field holds as typed (no correction); 0 when it holds none.
int TypedInt(KxWEdit& edit, int& value) {
  KxString text;
  edit.GetTextWithoutUnit(text);
  const char* p = text.GetStr();
  char* end = nullptr;
  const long v = std::strtol(p, &end, 10);
  // Only a text that does not start with a number fails; trailing characters are ignored, so "12a"
  // gives 12.
  if (end == p) return 0;
  value = int(v);
  return 1;
}

std::string ItemText(HWND dialog, int id) {
  // Text beyond 1023 characters is cut off, and a failed read leaves the empty string.
  char buffer[1024] = "";
  ::GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
  return buffer;
}

}  // namespace

PKWOutputPictureForStoryDlg::PKWOutputPictureForStoryDlg()
    : m_firstButton(KxWFlatButton::kPopup), m_lastButton(KxWFlatButton::kPopup) {}

PKWOutputPictureForStoryDlg::~PKWOutputPictureForStoryDlg() = default;

void PKWOutputPictureForStoryDlg::Prepare(const PKOutputSettings& settings, const PKOutputTarget& target) {
  // No page is passed, so the base class skips its preview and view updates, which depend on
  // m_pDocument.
  PKWOutputPictureDlg::Prepare(settings, nullptr);
  m_target = target;
  // Kept apart from m_target because OnOK overwrites the target's pages with the chosen ones,
  // while the limits must stay as given.
  m_nAllowedFirst = target.FirstPage;
  m_nAllowedLast = target.LastPage;
}

void PKWOutputPictureForStoryDlg::BindControls() {
  RegisterControls({{&m_firstPage, kFirstPageId}, {&m_lastPage, kLastPageId}, {&m_firstButton, kFirstButtonId},
                    {&m_lastButton, kLastButtonId}});
  PKWOutputPictureDlg::BindControls();
}

int PKWOutputPictureForStoryDlg::OnInitDialog() {
  // 1.
  if (!PKWOutputPictureDlg::OnInitDialog()) return 0;
  HWND h = m_hWnd;
  // 2. The formats that can write, in the plug-in list's order.
  HWND types = ::GetDlgItem(h, kTypeId);
  ::SendMessageA(types, CB_RESETCONTENT, 0, 0);
  const int count = m_pManager ? m_pManager->CountModules(kPKFPICanExport) : 0;
  // The entries must stay in module order: OnOK passes the selected position straight back to
  // GetModule with the same filter.
  for (int i = 0; i < count; ++i)
    ::SendMessageA(types, CB_ADDSTRING, 0, (LPARAM)m_pManager->GetModule(i, kPKFPICanExport)->GetFormatName().GetStr());
  // The remembered index is 1-based. A value of 0, or one past the current list, selects the first
  // entry instead.
  const int chosen = m_nFilterIndex - 1;
  ::SendMessageA(types, CB_SETCURSEL, WPARAM(chosen >= 0 && chosen < count ? chosen : 0), 0);
  // 3.
  if (m_target.Folder.GetPathString().IsEmpty()) m_target.Folder = m_defaultFolder;
  ::SendDlgItemMessageA(h, kFolderId, EM_LIMITTEXT, kFolderLimit, 0);
  ::SetDlgItemTextA(h, kFolderId, m_target.Folder.GetPathString().GetStr());
  // 4.
  if (m_target.BaseFileName.IsEmpty()) LoadDialogsString(m_target.BaseFileName, kUntitledText);
  ::SendDlgItemMessageA(h, kBaseNameId, EM_LIMITTEXT, kBaseNameLimit, 0);
  ::SetDlgItemTextA(h, kBaseNameId, m_target.BaseFileName.GetStr());
  // 5. Page edits inside the allowed range, each with its popup slider.
  struct Row {
    KxWEdit& edit;
    KxWFlatButton& button;
    KxWPopupSlider& slider;
    int fallback;
    int value;
  } rows[] = {{m_firstPage, m_firstButton, m_firstSlider, m_nAllowedFirst, m_target.FirstPage},
              {m_lastPage, m_lastButton, m_lastSlider, m_nAllowedLast, m_target.LastPage}};
  for (Row& r : rows) {
    // The upper limit is passed before the lower one, as in the other SetRealFormat calls.
    r.edit.SetRealFormat(0, m_nAllowedLast, m_nAllowedFirst, r.fallback, 0, nullptr);
    r.edit.SetInt(r.value);
    r.slider.BindEdit(&r.edit, 0);
    r.button.SetStyle(KxWFlatButton::kPopup, 0);
    r.button.SetPopup(&r.slider);
    RECT er{};
    ::GetWindowRect(r.edit.GetHandle(), &er);
    // The button becomes a square against the edit's right edge: an edit from top 100 to bottom
    // 120 gets a 20 by 20 button. The corner is converted because GetWindowRect gives screen
    // coordinates and SetWindowPos needs the parent's.
    POINT corner{er.right, er.top};
    ::ScreenToClient(h, &corner);
    const int side = er.bottom - er.top;
    ::SetWindowPos(r.button.GetHandle(), nullptr, corner.x, corner.y, side, side, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // 6. A single page offers no range.
  if (m_target.FirstPage >= m_target.LastPage)
    for (int id : {int(kFirstPageId), int(kLastPageId), int(kFirstButtonId), int(kLastButtonId)}) EnableItem(id, 0);
  // 7.
  SetCheck(kSinglePagesId, 0);
  return 1;
}

void PKWOutputPictureForStoryDlg::BrowseFolder() {
  char path[kFolderLimit + 1] = "";
  // The current folder goes in as the start value, cut to the buffer if it is too long. The same
  // buffer receives the choice, and the field is rewritten only when the chooser returns 1.
  std::snprintf(path, sizeof path, "%s", ItemText(m_hWnd, kFolderId).c_str());
  KxString title;
  LoadDialogsString(title, kBrowseTitleText);
  if (kxwBrowseForFolder(m_hWnd, path, CSIDL_DESKTOP, title.GetStr(), 1, nullptr) != 1) return;
  ::SetDlgItemTextA(m_hWnd, kFolderId, path);
}

int PKWOutputPictureForStoryDlg::OnOK() {
  HWND h = m_hWnd;
  auto refuse = [h](uint32_t id) {
    KxAlert alert;
    alert.SetAlertID(id, 0);
    alert.doAlert(h);
    return 0;
  };
  // 1.
  const std::string base = ItemText(h, kBaseNameId);
  if (base.empty()) return refuse(kAlertNoBaseName);
  // 2.
  int first = 0, last = 0;
  // The range must lie within the limits and may be a single page. With 5 to 20 allowed, 8 to 8
  // passes, while 5 to 21 and 9 to 8 are refused.
  if (!TypedInt(m_firstPage, first) || !TypedInt(m_lastPage, last) || first < m_nAllowedFirst ||
      last > m_nAllowedLast || last < first)
    return refuse(kAlertBadPages);
  // 3.
  const int chosen = int(::SendDlgItemMessageA(h, kTypeId, CB_GETCURSEL, 0, 0));
  KxString extension;
  // With no export modules CB_GETCURSEL returns -1; the remembered index then stays as it was and
  // the extension stays empty.
  if (m_pManager && chosen >= 0 && chosen < m_pManager->CountModules(kPKFPICanExport)) {
    m_nFilterIndex = chosen + 1;
    const PKFPIModule* module = m_pManager->GetModule(chosen, kPKFPICanExport);
    if (module->GetExtensionCount() > 0) extension = module->GetExtension(0);
  }
  // 4.
  const std::string folder = ItemText(h, kFolderId);
  // Needs the extension found above, and runs before m_target is touched, so a refusal leaves the
  // target as it was.
  if (!CheckOutputFolderForNumberedFiles(folder.c_str(), base.c_str(), first, last, extension.GetStr(), 0, h))
    return 0;
  // 5.
  m_target.Folder = folder.c_str();
  m_target.BaseFileName = base.c_str();
  m_target.FirstPage = first;
  m_target.LastPage = last;
  m_target.FileType = extension;
  // 6.
  const int single = IsChecked(kSinglePagesId);
  PKWOutputPictureDlg::OnOK();
  m_current.Side = single ? 0 : 2;
  m_nResult = kOk;
  return 1;
}

int PKWOutputPictureForStoryDlg::OnCancel() {
  PKWOutputPictureDlg::OnCancel();
  m_nResult = kCancelled;
  return 1;
}

int PKWOutputPictureForStoryDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                      LRESULT* result, DWORD mapId) {
  if (mapId == 0 && message == WM_COMMAND && LOWORD(wParam) == kBrowseId && HIWORD(wParam) == BN_CLICKED) {
    BrowseFolder();
    *result = 0;
    return 1;
  }
  return PKWOutputPictureDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
