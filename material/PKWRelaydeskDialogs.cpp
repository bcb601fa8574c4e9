#include "PKWRelaydeskDialogs.h"

#include <string>
#include <vector>

#include "PKMaterialModule.h"
#include "PKNInterface.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

KxString ItemText(HWND dialog, int id) {
  HWND item = ::GetDlgItem(dialog, id);
  const int length = item ? ::GetWindowTextLengthA(item) : 0;
  std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
  if (item) ::GetWindowTextA(item, text.data(), length + 1);
  return KxString(text.data());
}

}  // namespace

// ---- service login

const PkDialogTemplate* PKWRelaydeskConnectionDlg::GetTemplate() { return LoadMaterialTemplate(kTemplateId); }

int PKWRelaydeskConnectionDlg::OnInitDialog() {
  ::SetDlgItemTextA(m_hWnd, kAccountId, m_strAccount.GetStr());
  ::SetDlgItemTextA(m_hWnd, kPasswordId, m_strPassword.GetStr());
  ::CheckDlgButton(m_hWnd, kSavePasswordId, m_bSavePassword ? BST_CHECKED : BST_UNCHECKED);
  CenterWindow();
  return 1;
}

int PKWRelaydeskConnectionDlg::OnOK() {
  m_strAccount = ItemText(m_hWnd, kAccountId);
  m_strPassword = ItemText(m_hWnd, kPasswordId);
  m_bSavePassword = ::IsDlgButtonChecked(m_hWnd, kSavePasswordId) == BST_CHECKED ? 1 : 0;
  return 1;
}

// ---- receivers and comment of a send

const PkDialogTemplate* PKWUploadSettingDlg::GetTemplate() { return LoadMaterialTemplate(kTemplateId); }

int PKWUploadSettingDlg::OnInitDialog() {
  HWND list = ::GetDlgItem(m_hWnd, kListId);
  ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  const struct {
    int string;
    int width;
  } columns[] = {{kNameColumnString, 150}, {kIdColumnString, 130}};
  for (int i = 0; i < 2; ++i) {
    KxString title;
    LoadMaterialString(title, columns[i].string);
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = columns[i].width;
    column.pszText = title.GetStr();
    ::SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
  }
  int row = 0;
  for (const _PKNPartnerListEntry* p = m_pPartners; p; p = p->next, ++row) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<char*>(p->name ? p->name : "");
    ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 1;
    item.pszText = const_cast<char*>(p->id ? p->id : "");
    ::SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  }
  CenterWindow();
  return 1;
}

int PKWUploadSettingDlg::OnOK() {
  HWND list = ::GetDlgItem(m_hWnd, kListId);
  std::string receivers;
  int row = 0;
  for (const _PKNPartnerListEntry* p = m_pPartners; p; p = p->next, ++row) {
    const LRESULT state = ::SendMessageA(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK);
    if (((state & LVIS_STATEIMAGEMASK) >> 12) != 2) continue;
    if (!receivers.empty()) receivers += ',';
    receivers += p->id ? p->id : "";
  }
  if (receivers.empty()) {
    ::MessageBeep(0);
    return 0;
  }
  if (m_pReceivers) *m_pReceivers = receivers.c_str();
  if (m_pComment) *m_pComment = ItemText(m_hWnd, kCommentId);
  return 1;
}

// ---- comment of a receive

const PkDialogTemplate* PKWRecvCommentDlg::GetTemplate() { return LoadMaterialTemplate(kTemplateId); }

int PKWRecvCommentDlg::OnInitDialog() {
  ::SetDlgItemTextA(m_hWnd, kCommentId, m_strComment.GetStr());
  CenterWindow();
  return 1;
}

int PKWRecvCommentDlg::OnOK() {
  m_strComment = ItemText(m_hWnd, kCommentId);
  return 1;
}

}  // namespace PKTOOL
