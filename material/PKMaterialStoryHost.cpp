#include "PKMaterialStoryHost.h"

#include "KxException.h"
#include "PKAppHost.h"
#include "PKDialogsWiring.h"
#include "PKMaterial.h"
#include "PKMaterialInternal.h"
#include "PKPageInfo.h"
#include "PKServices.h"
#include "PKWMaterialPalette.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr int kUserMaterialFolder = 5;
constexpr uint32_t kStringPageBackupFolder = 9016;

}  // namespace

void PKMaterialStoryHost::GetPageBackupFolder(KxFilePath& out) {
  out.Empty();
  PKAppHost* app = pkGetAppHost();
  if (!app) return;
  app->GetDataFolderPath(&out, kUserMaterialFolder);
  if (out.IsEmpty()) return;
  KxString name;
  LoadMaterialString(name, kStringPageBackupFolder);
  out += name;
}

int PKMaterialStoryHost::KeepPageAsMaterial(const KxFilePath& pageFile) {
  if (!pageFile.IsExistence()) return 0;
  KxFilePath folder;
  GetPageBackupFolder(folder);
  if (folder.IsEmpty()) return 0;
  try {
    if (!folder.IsExistence()) folder.CreateFolder2();
    PKMaterial material;
    return material.CreateFromFile(folder, pageFile, nullptr) == 0 ? 1 : 0;
  } catch (const KxException&) {
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int PKMaterialStoryHost::IsMaterialPaletteShown() {
  PKWMaterialPalette* palette = pkGetMaterialPaletteWindow();
  return palette && palette->IsShownUnshaded() ? 1 : 0;
}

int PKMaterialStoryHost::RegisterPageMaterial(const KxFilePath& pageFile) {
  PKWMaterialPalette* palette = pkGetMaterialPaletteWindow();
  return palette ? palette->RegisterFileHere(pageFile) : PKWMaterialPalette::kFolderRefused;
}

void PKMaterialStoryHost::RefreshMaterialPalette() {
  if (PKWMaterialPalette* palette = pkGetMaterialPaletteWindow()) palette->Refresh();
}

int PKMaterialStoryHost::MaterialDropHitTest(int screenX, int screenY) {
  PKWMaterialPalette* palette = pkGetMaterialPaletteWindow();
  if (!palette || !palette->IsShownUnshaded()) return 3;
  POINT at{screenX, screenY};
  ::ScreenToClient(palette->GetHandle(), &at);
  return palette->HitTest(at.x, at.y);
}

int PKMaterialStoryHost::RegisterLayersAsMaterial(const std::vector<PKLayer*>& layers, const PKPageInfo& info) {
  PKWMaterialPalette* palette = pkGetMaterialPaletteWindow();
  if (!palette) return kMaterialFolderRefuses;
  // The material keeps its own copy of the page's settings.
  PKPageInfo page(info);
  return palette->RegisterLayersHere(layers, &page);
}

}  // namespace PKTOOL
