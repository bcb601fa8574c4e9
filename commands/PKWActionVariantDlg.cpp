#include "PKWActionVariantDlg.h"

#include <vector>

#include "PKCommandStrings.h"
#include "win32/restemplates.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
HMODULE OwnModule() {
  static HMODULE module = pkModuleFromAddress(reinterpret_cast<const void*>(&OwnModule));
  return module;
}
}  // namespace

const PkDialogTemplate* PKWActionVariantDlg::GetTemplate() {
  static PkDialogTemplate dialog;
  static const bool loaded = pkLoadDialogTemplate(OwnModule(), kTemplateId, dialog);
  return loaded ? &dialog : nullptr;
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
  HWND edit = ::GetDlgItem(m_hWnd, kNameId);
  const int length = edit ? ::GetWindowTextLengthA(edit) : 0;
  std::vector<char> text(static_cast<size_t>(length) + 1, 0);
  if (edit) ::GetWindowTextA(edit, text.data(), length + 1);
  name = text.data();
  return 1;
}

}  // namespace PKTOOL
