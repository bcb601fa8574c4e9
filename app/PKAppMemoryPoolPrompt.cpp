#include "PKAppMemoryPoolPrompt.h"

#include "KxAlert.h"

namespace PKTOOL {

void PKAppMemoryPoolPrompt::ShowSwapFailure() {
  KxAlert alert;
  alert.SetAlertID(kAlertSwapFailure, 0);
  alert.doAlert(m_owner);
}

bool PKAppMemoryPoolPrompt::EditMemorySettings(PKAppPreferences&) { return false; }

void PKAppMemoryPoolPrompt::ShowRestartNotice() {
  KxAlert alert;
  alert.SetAlertID(kAlertRestart, 0);
  alert.doAlert(m_owner);
}

}  // namespace PKTOOL
