#include "PKWSitelineMessageDlg.h"

#include "KxString.h"
#include "PKApp.h"
#include "PKAppTemplates.h"
#include "PKCommandTable.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {
constexpr unsigned kStringLinkTip = kCmdHelpHomePage;  // the home page command's hint
}

PKWSitelineMessageDlg::PKWSitelineMessageDlg() = default;

PKWSitelineMessageDlg::~PKWSitelineMessageDlg() {
  Destroy();
  if (m_hIcon) ::DestroyIcon(m_hIcon);
}

const PkDialogTemplate* PKWSitelineMessageDlg::GetTemplate() { return LoadAppTemplate(kTemplateId); }

void PKWSitelineMessageDlg::BindControls() {
  RegisterControl(&m_icon, kIconId);
  RegisterControl(&m_link, kLinkId);
}

int PKWSitelineMessageDlg::OnInitDialog() {
  // A copy of the shared system icon, so destroying it leaves the shared one.
  if (HICON shared = ::LoadIconA(nullptr, IDI_INFORMATION)) {
    m_hIcon = ::CopyIcon(shared);
    ::SendMessageA(m_icon.GetHandle(), STM_SETICON, (WPARAM)m_hIcon, 0);
  }
  m_link.SetToolTipText(LoadAppString(kStringLinkTip).GetStr());
  return 1;
}

}  // namespace PKTOOL
