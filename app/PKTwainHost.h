// What the scanner object asks of the application: its main window, the
// scanning preference, the state of the automatic scan and of action
// playback, the default page resolution, and the application's scan flags
// (which the automatic scan and action playback also read).
#pragma once

#include <cstdint>

#include "win32/base.h"

namespace PKTOOL {

struct PKScanFlags {
  int32_t scanInProgress = 0;  // an acquisition was started and has not ended
  int32_t continuousScan = 0;  // the scanner is to be started again after this run
  int32_t scanCancelled = 0;   // the user cancelled the scan
  int32_t playbackWait = 0;    // nested message loops wait while this is 1
  int32_t stop = 0;            // tells a running automatic scan to stop
  int32_t scannedImage = 0;    // a scanned image's placement is open
};

class PKTwainHost {
public:
  virtual ~PKTwainHost() = default;
  virtual HWND GetMainWindow() = 0;
  // "PrefOtherTwainCloseOnScan".
  virtual int GetCloseOnScan() = 0;
  virtual int IsAutoScanRunning() = 0;
  virtual int IsAutoScanRecording() = 0;
  virtual int IsPlayingActions() = 0;
  // The resolution of the active page (600 without a page).
  virtual double GetPageResolutionStandard() = 0;
  virtual PKScanFlags& GetScanFlags() = 0;
};

}  // namespace PKTOOL
