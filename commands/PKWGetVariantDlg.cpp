#include "PKWGetVariantDlg.h"

#include "KxControl.h"
#include "PKCommandHost.h"
#include "PKCommandsModule.h"
#include "win32/user.h"

namespace PKTOOL {

const PkDialogTemplate* PKWGetVariantDlg::GetTemplate() {
  return LoadCommandsTemplate(m_templateId == kTemplateId ? kTemplateId : 883);
}

int PKWGetVariantDlg::OnInitDialog() {
  // The name is typed in the palettes' font, as the palettes show names.
  if (PKCommandHost* host = pkGetCommandHost())
    if (HFONT font = host->GetPaletteFont(0))
      ::SendDlgItemMessageA(m_hWnd, kNameId, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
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
