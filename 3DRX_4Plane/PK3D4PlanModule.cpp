#include "PK3D4PlanModule.h"

#include <string>

#include "win32/codepage.h"
#include "win32/kernel.h"
#include "win32/resources.h"
#include "win32/shell.h"

namespace PKTOOL {

namespace {

// The module's file in the program's own folder (ANSI), and that folder.
std::string ModuleFile(std::string* folder) {
  char self[4096];
  const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
  std::string path(self, n < sizeof self ? n : 0);
  path.resize(path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
  *folder = path;
  return path + "/" + k4PlanModuleName + ".so";
}

}  // namespace

uint32_t PK3D4PlanModule::Load() {
  Free();
  // Only the program's own copy, and only when no other user can change it or
  // its folder: loading it runs its code in the program.
  std::string folder;
  const std::string file = ModuleFile(&folder);
  if (folder.empty() || GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) return kNoModule;
  if (!pkIsModuleFileTrusted(pkAnsiToUtf8(file).c_str(), pkAnsiToUtf8(folder).c_str(), nullptr, 0))
    return kUntrusted;
  m_module = LoadLibraryA(file.c_str());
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
