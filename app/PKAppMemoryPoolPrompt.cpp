/*
 * Shows three alerts and one modal settings dialog, all over the same owner window; the alerts
 * report nothing back, so only the dialog's outcome reaches the caller.
 */
#include "PKAppMemoryPoolPrompt.h"

#include "KxAlert.h"
#include "PKWPrefDlg.h"

namespace PKTOOL {

void PKAppMemoryPoolPrompt::ShowSwapFailure() {
  KxAlert alert;
  alert.SetAlertID(kAlertSwapFailure, 0);
  alert.doAlert(m_owner);
}

void PKAppMemoryPoolPrompt::ShowTempFolderFailure(const char* folder, const char* reason) {
  KxAlert alert;
  alert.SetAlertID(kAlertTempFolder, 0, folder, reason);
  alert.doAlert(m_owner);
}

bool PKAppMemoryPoolPrompt::EditMemorySettings(PKAppPreferences& record) {
  PKWPrefDlg dialog(PKWPrefDlg::kMemoryPage, &record);
  dialog.m_memoryOnly = 1;
  // IDOK alone gives true; a dialog ended in another way gives false.
  return dialog.DoModal(m_owner) == IDOK;
}

void PKAppMemoryPoolPrompt::ShowRestartNotice() {
  KxAlert alert;
  alert.SetAlertID(kAlertRestart, 0);
  alert.doAlert(m_owner);
}

}  // namespace PKTOOL
