#include "PKWGetVariantDlg.h"

#include "KxControl.h"
#include "PKCommandsModule.h"
#include "win32/user.h"

namespace PKTOOL {

const PkDialogTemplate* PKWGetVariantDlg::GetTemplate() {
  return LoadCommandsTemplate(m_templateId == kTemplateId ? kTemplateId : 883);
}

int PKWGetVariantDlg::OnInitDialog() {
  ::SetDlgItemTextA(m_hWnd, kNameId, name.GetStr());
  ::SetWindowTextA(m_hWnd, title.GetStr());
  CenterWindow(nullptr);
  return 1;
}

int PKWGetVariantDlg::OnOK() {
  KxControl(::GetDlgItem(m_hWnd, kNameId)).GetText(name);
  return 1;
}

}  // namespace PKTOOL
