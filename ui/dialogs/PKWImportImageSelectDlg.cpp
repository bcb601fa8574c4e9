/*
 * Runs a two-way radio choice backed by a static: the constructor copies the static into the
 * member, OnInitDialog checks the matching button, and OnOK writes the answer to both, so the next
 * dialog starts from it.
 */
#include "PKWImportImageSelectDlg.h"

#include "PKDialogsModule.h"
#include "win32/user.h"

namespace PKTOOL {

int32_t PKWImportImageSelectDlg::s_mode = 0;

PKWImportImageSelectDlg::PKWImportImageSelectDlg() : m_nMode(s_mode) {}

PKWImportImageSelectDlg::~PKWImportImageSelectDlg() = default;

const PkDialogTemplate* PKWImportImageSelectDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

int PKWImportImageSelectDlg::OnInitDialog() {
  ::CheckRadioButton(m_hWnd, kPlainId, kConvertId, m_nMode ? kConvertId : kPlainId);
  CenterWindow(nullptr);
  return 1;
}

int PKWImportImageSelectDlg::OnOK() {
  m_nMode = s_mode = ::IsDlgButtonChecked(m_hWnd, kConvertId) == BST_CHECKED ? 1 : 0;
  return 1;
}

}  // namespace PKTOOL
