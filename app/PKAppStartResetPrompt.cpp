/*
 * Asks whether settings are to be cleared, then lets the user pick which; an answer other than Yes
 * or OK gives false.
 */
#include "PKAppStartResetPrompt.h"

#include "KxAlert.h"
#include "PKWInitStartDlg.h"
#include "win32/user.h"

namespace PKTOOL {

bool PKAppStartResetPrompt::ConfirmReset() {
  KxAlert alert;
  alert.SetAlertID(kAlertConfirmReset, 0);
  return alert.doAlert(m_owner) == IDYES;
}

bool PKAppStartResetPrompt::EditChoices(int32_t choices[10]) {
  PKWInitStartDlg dialog(choices);
  return dialog.DoModal(m_owner) == IDOK;
}

}  // namespace PKTOOL
