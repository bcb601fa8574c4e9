// The main program's side of the four-plane view module: the module is loaded from the
// program's own folder (never the library search path) for one call, its one export is looked up and called, and
// the module is freed again (after the caller has deleted what the call handed back).
#pragma once

#include "PK3D4PlanParam.h"
#include "win32/base.h"

namespace PKTOOL {

class PK3D4PlanModule {
public:
  // Alert codes of the two ways loading can fail.
  static constexpr uint32_t kNoModule = 0x80000848;  // string 2120
  static constexpr uint32_t kNoExport = 0x80000849;  // string 2121
  // The module or its folder can be changed by another user: not loaded.
  static constexpr uint32_t kUntrusted = 0x80000847;  // string 2119

  PK3D4PlanModule() = default;
  ~PK3D4PlanModule() { Free(); }
  PK3D4PlanModule(const PK3D4PlanModule&) = delete;
  PK3D4PlanModule& operator=(const PK3D4PlanModule&) = delete;

  // 0 when the module and its export were found; kNoModule, kUntrusted, or kNoExport
  // with the module freed again.
  uint32_t Load();
  bool IsLoaded() const { return m_open != nullptr; }
  // The export's answer: 1 OK, 2 Cancel, anything else a failure.
  int Open(HWND owner, PK3D4PlanParam* param);
  void Free();

private:
  HMODULE m_module = nullptr;
  PFN_Open3D4PlanDlg m_open = nullptr;
};

}  // namespace PKTOOL
