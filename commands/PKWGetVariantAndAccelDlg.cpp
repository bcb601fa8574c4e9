#include "PKWGetVariantAndAccelDlg.h"

#include "KxString.h"
#include "PKCommandStrings.h"
#include "PKSettingsManager.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
// The choices in list order: none, then the digit keys.
constexpr int kChoices = 11;
uint16_t ChoiceKey(int index) { return index == 0 ? 0 : static_cast<uint16_t>('0' + index - 1); }
}  // namespace

int PKWGetVariantAndAccelDlg::OnInitDialog() {
  HWND list = ::GetDlgItem(m_hWnd, kKeyId);
  int selected = -1;
  for (int i = 0; i < kChoices; ++i) {
    KxString text;
    if (i == 0) {
      LoadCommandString(text, PKSettingsManager::kPlaceholderNameId);
    } else {
      // A digit key's text is the digit itself.
      const char digit[2] = {static_cast<char>(ChoiceKey(i)), 0};
      text = digit;
    }
    ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetStr()));
    if (ChoiceKey(i) == accelKey) selected = i;
  }
  ::SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  return PKWGetVariantDlg::OnInitDialog();
}

int PKWGetVariantAndAccelDlg::OnOK() {
  const LRESULT index = ::SendMessageA(::GetDlgItem(m_hWnd, kKeyId), CB_GETCURSEL, 0, 0);
  // A key from a file that is none of the choices stays when nothing is chosen.
  if (index >= 0 && index < kChoices) accelKey = ChoiceKey(static_cast<int>(index));
  return PKWGetVariantDlg::OnOK();
}

}  // namespace PKTOOL
