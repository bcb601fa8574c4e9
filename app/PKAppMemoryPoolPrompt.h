// The program's answers when the image memory pool cannot set up its swap
// file at start-up: the user is told why the program does not start, and
// the memory settings are corrected in the preferences dialog holding its
// memory page alone, and they take effect at the next start.
#pragma once

#include "PKAppVirtualMemory.h"
#include <cstdint>

#include "win32/base.h"

namespace PKTOOL {

class PKAppMemoryPoolPrompt : public PKMemoryPoolPrompt {
public:
  static constexpr uint32_t kAlertSwapFailure = 310;
  static constexpr uint32_t kAlertTempFolder = 0x0400013Cu;  // string 316, two inserts
  static constexpr uint32_t kAlertRestart = 0x80000137u;

  // The alerts' owner (may be null).
  explicit PKAppMemoryPoolPrompt(HWND owner) : m_owner(owner) {}

  void ShowSwapFailure() override;
  void ShowTempFolderFailure(const char* folder, const char* reason) override;
  bool EditMemorySettings(PKAppPreferences& record) override;
  void ShowRestartNotice() override;

private:
  HWND m_owner;
};

}  // namespace PKTOOL
