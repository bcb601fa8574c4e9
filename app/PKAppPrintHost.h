// What printing asks of the application: the print preferences, the action
// playback state, the application's print dialog (its chosen printer and page
// set-up) and the main window. The start-up wiring enters one.
#pragma once

#include "PKPrintHost.h"

namespace PKTOOL {

class PKWApp;

class PKAppPrintHost : public PKPrintHost {
public:
  void SetApp(PKWApp* app) { m_app = app; }
  int GetPrintLowMemory() override;
  int GetPrintLowMemory2() override;
  int GetPrintSleep() override;
  int IsPlayingActions() override;
  int RunPrintDialog(PRINTDLGA* dialog, const PKPageInfo* paper) override;
  void* GetMainWindow() override;
  // The application's print settings ("PrefPrintDetails" and the print keys)
  // and its "PrintSettingsPreview" flag.
  void GetPrintDefaults(PKPrintSettings& out) override;
  void SetPrintDefaults(const PKPrintSettings& settings) override;
  int GetPrintPreview() override;
  void SetPrintPreview(int on) override;

private:
  PKWApp* m_app = nullptr;
};

}  // namespace PKTOOL
