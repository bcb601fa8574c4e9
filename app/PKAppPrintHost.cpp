#include "PKAppPrintHost.h"

#include "PKActionPalette.h"
#include "PKAppPreferences.h"
#include "PKPrintSettings.h"
#include "PKWApp.h"

namespace PKTOOL {

int PKAppPrintHost::GetPrintLowMemory() { return m_app ? m_app->GetPreferences().PrintLowMemory : 0; }
int PKAppPrintHost::GetPrintLowMemory2() { return m_app ? m_app->GetPreferences().PrintLowMemory2 : 0; }
int PKAppPrintHost::GetPrintSleep() { return m_app ? m_app->GetPreferences().PrintSleep : 0; }
int PKAppPrintHost::IsPlayingActions() { return PKActionPalette::IsPlaying(); }

int PKAppPrintHost::RunPrintDialog(PRINTDLGA* dialog, const PKPageInfo* paper) {
  // The application's dialog keeps the printer and page set-up between jobs.
  return m_app ? m_app->PreparePrintDialog(dialog, paper) : PKPrintHost::RunPrintDialog(dialog, paper);
}

void PKAppPrintHost::GetPrintDefaults(PKPrintSettings& out) {
  if (m_app) out = m_app->GetSettings().Output.print.Settings;
  else PKPrintHost::GetPrintDefaults(out);
}

void PKAppPrintHost::SetPrintDefaults(const PKPrintSettings& settings) {
  if (m_app) m_app->GetSettings().Output.print.Settings = settings;
  else PKPrintHost::SetPrintDefaults(settings);
}

int PKAppPrintHost::GetPrintPreview() { return m_app ? m_app->GetSettings().Output.print.Preview : PKPrintHost::GetPrintPreview(); }

void PKAppPrintHost::SetPrintPreview(int on) {
  if (m_app) m_app->GetSettings().Output.print.Preview = on ? 1 : 0;
  else PKPrintHost::SetPrintPreview(on);
}

void* PKAppPrintHost::GetMainWindow() { return m_app ? m_app->GetMainWindow() : nullptr; }

}  // namespace PKTOOL
