#include "PKWGetVariantDlg.h"

#include <vector>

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

const PkDialogTemplate* PKWGetVariantDlg::GetTemplate() {
  static PkDialogTemplate nameOnly, withKey;
  static const bool nameLoaded = pkLoadDialogTemplate(OwnModule(), kTemplateId, nameOnly);
  static const bool keyLoaded = pkLoadDialogTemplate(OwnModule(), 883, withKey);
  if (m_templateId == kTemplateId) return nameLoaded ? &nameOnly : nullptr;
  return keyLoaded ? &withKey : nullptr;
}

int PKWGetVariantDlg::OnInitDialog() {
  ::SetDlgItemTextA(m_hWnd, kNameId, name.GetStr());
  ::SetWindowTextA(m_hWnd, title.GetStr());
  CenterWindow(nullptr);
  return 1;
}

int PKWGetVariantDlg::OnOK() {
  HWND edit = ::GetDlgItem(m_hWnd, kNameId);
  const int length = edit ? ::GetWindowTextLengthA(edit) : 0;
  std::vector<char> text(static_cast<size_t>(length) + 1, 0);
  if (edit) ::GetWindowTextA(edit, text.data(), length + 1);
  name = text.data();
  return 1;
}

}  // namespace PKTOOL
