#include "PKWActionVariantDlg.h"

#include "KxControl.h"
#include "PKCommandsModule.h"
#include "PKCommandStrings.h"
#include "win32/user.h"

namespace PKTOOL {

const PkDialogTemplate* PKWActionVariantDlg::GetTemplate() {
  return LoadCommandsTemplate(kTemplateId);
}

int PKWActionVariantDlg::OnInitDialog() {
  KxString title;
  LoadCommandString(title, m_rename ? kRenameTitleId : kNewTitleId);
  ::SetWindowTextA(m_hWnd, title.GetStr());
  ::SendDlgItemMessageA(m_hWnd, kNameId, EM_LIMITTEXT, kNameLimit, 0);
  ::SetDlgItemTextA(m_hWnd, kNameId, name.GetStr());
  CenterWindow(nullptr);
  return 1;
}

int PKWActionVariantDlg::OnOK() {
  KxControl(::GetDlgItem(m_hWnd, kNameId)).GetText(name);
  return 1;
}

}  // namespace PKTOOL
