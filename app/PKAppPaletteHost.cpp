#include "PKAppPaletteHost.h"

#include <cstdint>

#include "PKApp.h"
#include "kxwWindowState.h"

namespace PKTOOL {

PKPaletteWindow* PKAppPaletteHost::CreatePalette(int) {
  // No palette subsystem is part of the program yet.
  return nullptr;
}

HWND PKAppPaletteHost::GetMainFrame() const { return m_app.GetMainWindow(); }

HWND PKAppPaletteHost::GetMDIClient() const { return kxwGetClientWnd(); }

KxFilePath PKAppPaletteHost::GetPaletteFolder() const {
  KxFilePath folder;
  m_app.GetPreferenceFolder(&folder, PKAppFolders::kPrefPalette);
  return folder;
}

int PKAppPaletteHost::IsInitialized() const { return m_app.IsInitialized(); }

bool PKAppPaletteHost::GetPropertyPalettePosition(POINT& leftTop) const {
  POINT p = m_app.GetPropertyPalettePosition(0);
  if (p.x == INT32_MAX && p.y == INT32_MAX) return false;
  leftTop = p;
  return true;
}

}  // namespace PKTOOL
