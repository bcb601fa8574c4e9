#include "PK3D4PlanModule.h"

#include "win32/kernel.h"

namespace PKTOOL {

uint32_t PK3D4PlanModule::Load() {
  Free();
  m_module = LoadLibraryA(k4PlanModuleName);
  if (!m_module) return kNoModule;
  m_open = reinterpret_cast<PFN_Open3D4PlanDlg>(GetProcAddress(m_module, k4PlanExportName));
  if (!m_open) {
    Free();
    return kNoExport;
  }
  return 0;
}

int PK3D4PlanModule::Open(HWND owner, PK3D4PlanParam* param) {
  if (!m_open || !param) return -1;
  return m_open(owner, param);
}

void PK3D4PlanModule::Free() {
  m_open = nullptr;
  if (m_module) FreeLibrary(m_module);
  m_module = nullptr;
}

}  // namespace PKTOOL
