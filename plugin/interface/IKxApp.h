// The host application as a plug-in sees it. Slot order is a contract between separately
// built modules: never reorder, insert or remove a virtual function of these interfaces.
#pragma once

#include <cstdint>

#include "win32/base.h"

class IKxApp {
 public:
  virtual ~IKxApp() {}                          // slot 0
  virtual HWND GetMainWindow() = 0;             // slot 1
  virtual HWND GetClientWindow() = 0;           // slot 2: the MDI client window
  virtual HWND GetActiveWindow() = 0;           // slot 3: the calling thread's active window
  virtual int32_t GetHostFlag() = 0;            // slot 4: always 1
  virtual int32_t GetMonitorRect(RECT* out) = 0;  // slot 5: the first monitor's rectangle
  virtual uint32_t GetCreatorCode() = 0;        // slot 6: 'PKTD', first character most significant
};
