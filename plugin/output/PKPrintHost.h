// What printing asks of the application: its print preferences, whether
// recorded actions are being played back, its print dialog, and the wait
// between pages. The start-up wiring enters the application's object in the
// registry (printHost); without one the base answers: the preferences'
// defaults, no playback, the system print dialog as it is, and a real sleep.
#pragma once

#include <cstdint>

struct PRINTDLGA;

namespace PKTOOL {

class PKPageInfo;
struct PKPrintSettings;

class PKPrintHost {
public:
  virtual ~PKPrintHost();
  // "PrefPrintLowMemory": 1 sends each 256 x 256 block to the printer alone.
  virtual int GetPrintLowMemory() { return 0; }
  // "PrefPrintLowMemory2": 1 makes monochrome sheets 1-bit instead of 8-bit.
  virtual int GetPrintLowMemory2() { return 0; }
  // "PrefPrintSleep": seconds to wait between pages and between two sides.
  virtual int GetPrintSleep() { return 0; }
  // Recorded actions are being played back (cancels then throw the user abort).
  virtual int IsPlayingActions() { return 0; }
  // The application's print dialog (printer, range, copies) with a device
  // context: 1 OK, anything else cancelled. paper: the page information of
  // what is printed, whose paper the sheet follows until the user chooses
  // one (null: none given). The base runs PrintDlgA with PD_RETURNDC.
  virtual int RunPrintDialog(PRINTDLGA* dialog, const PKPageInfo* paper = nullptr);
  // Waits that many milliseconds on the user-interface thread.
  virtual void Wait(uint32_t milliseconds);
  // The window alerts and the progress dialogs are owned by (null: none).
  virtual void* GetMainWindow() { return nullptr; }
  // The remembered print settings stories print with (the print defaults);
  // the base keeps them with the page documents' output defaults.
  virtual void GetPrintDefaults(PKPrintSettings& out);
  virtual void SetPrintDefaults(const PKPrintSettings& settings);
  // The page print dialog's remembered "show the print image" switch.
  virtual int GetPrintPreview() { return m_preview; }
  virtual void SetPrintPreview(int on) { m_preview = on ? 1 : 0; }

private:
  int m_preview = 0;
};

// The registry's print host, or a base one.
PKPrintHost* pkGetPrintHost();

}  // namespace PKTOOL
