#include "PKWActionOptionDlg.h"

#include "PKCommandsModule.h"
#include "PKCommandStrings.h"
#include "KxString.h"
#include "win32/user.h"

namespace PKTOOL {

const PkDialogTemplate* PKWActionOptionDlg::GetTemplate() {
  return LoadCommandsTemplate(kTemplateId);
}

int PKWActionOptionDlg::OnInitDialog() {
  m_wait.SubclassWindow(::GetDlgItem(m_hWnd, kWaitId));
  // An integer of at most two digits, 0 to 60, shown with its unit.
  m_wait.SetRealFormat(0, kMaxWait, 0, 0, 0, nullptr);
  m_wait.SetUnitTextFromResource(kSecondsId, pkCommandsModule());
  m_wait.SetInt(waitTime < 0 ? 0 : waitTime > kMaxWait ? kMaxWait : waitTime);
  if (HWND button = ::GetDlgItem(m_hWnd, kSliderButtonId)) {
    m_sliderButton.SubclassWindow(button);
    m_slider.BindEdit(&m_wait, 0);
    m_sliderButton.SetPopup(&m_slider);
  }
  ::CheckDlgButton(m_hWnd, kConfirmId, loopConfirm ? BST_CHECKED : BST_UNCHECKED);
  CenterWindow(nullptr);
  return 1;
}

int PKWActionOptionDlg::OnOK() {
  int value = 0;
  // Out-of-range text is corrected to the nearest bound with a beep.
  m_wait.GetInt(&value, 1);
  waitTime = value;
  loopConfirm = ::IsDlgButtonChecked(m_hWnd, kConfirmId) == BST_CHECKED ? 1 : 0;
  return 1;
}

}  // namespace PKTOOL
