#include "PKAppPaletteHost.h"

#include <cstdint>

#include "PKApp.h"
#include "PKAppRelaydeskAccount.h"
#include "PKMaterialPalette.h"
#include "PKDocWindow.h"
#include "PKLayerPaletteProvider.h"
#include "PKServices.h"
#include "PKToolPaletteProvider.h"
#include "PKWActionPalette.h"
#include "kxwWindowState.h"

namespace PKTOOL {

PKAppPaletteHost::PKAppPaletteHost(PKApp& app) : m_app(app) {}

PKAppPaletteHost::~PKAppPaletteHost() = default;

PKPaletteWindow* PKAppPaletteHost::CreatePalette(int slot) {
  switch (slot) {
    case kAction:
      return CreateActionPaletteWindow();
    case kToolOption:
    case kTool:
    case kCustomTool:
    case kTone:
    case kColor:
    case kHistory:
    case kNavigator:
    case kProperty:
    case kTransform:
      // The palettes' library sits above the application: its windows come
      // through the registry, when it is wired.
      return pkServices().toolPalettes ? pkServices().toolPalettes->CreatePalette(slot) : nullptr;
    case kLayer:
      return pkServices().layerPalette ? pkServices().layerPalette->CreatePalette() : nullptr;
    case kMaterial: {
      PKPaletteWindow* palette = pkServices().makeMaterialPalette ? pkServices().makeMaterialPalette() : nullptr;
      // The exchange reads the account and the checks' settings from the
      // preferences, through the object the web pages read them with.
      if (auto* material = dynamic_cast<PKMaterialPalette*>(palette))
        material->SetNetworkPreferences(pkGetNetworkPreferences());
      return palette;
    }
    default:
      // The other palette subsystems are not part of the program yet.
      return nullptr;
  }
}

HWND PKAppPaletteHost::GetMainFrame() const { return m_app.GetMainWindow(); }

HWND PKAppPaletteHost::GetMDIClient() const { return kxwGetClientWnd(); }

KxFilePath PKAppPaletteHost::GetPaletteFolder() const {
  KxFilePath folder;
  m_app.GetPreferenceFolder(&folder, PKAppFolders::kPrefPalette);
  return folder;
}

uint32_t PKAppPaletteHost::GetTopDocumentKind() const {
  PKDocWindow* top = m_app.FindTopDocWindow(0);
  return top ? top->kind : 0;
}

int PKAppPaletteHost::IsInitialized() const { return m_app.IsInitialized(); }

bool PKAppPaletteHost::GetPropertyPalettePosition(POINT& leftTop) const {
  POINT p = m_app.GetPropertyPalettePosition(0);
  if (p.x == INT32_MAX && p.y == INT32_MAX) return false;
  leftTop = p;
  return true;
}

}  // namespace PKTOOL
