// The host application handed to plug-ins: main and client windows, the active window,
// the first monitor and the creator code of the system's files. Stateless.
#pragma once

#include "IKxApp.h"

class IPKAppImpl final : public IKxApp {
 public:
  HWND GetMainWindow() override;
  HWND GetClientWindow() override;
  HWND GetActiveWindow() override;
  int32_t GetHostFlag() override { return 1; }
  int32_t GetMonitorRect(RECT* out) override;
  uint32_t GetCreatorCode() override;
};
