/*
 * Connects story editing with the material library, by passing requests to the material palette
 * window or by working on material folders directly. The palette is looked up again in each call
 * that needs it because it may be absent; such a call then answers with a refusal code, 0 or 3, or
 * does nothing. Page backups and balloon materials go to two subfolders found through
 * GetUserSubFolder, where an empty path means that no folder could be named. Library exceptions
 * become plain results where a page is backed up and where balloon materials are listed or opened.
 */
#include "PKMaterialStoryHost.h"

#include <memory>

#include "KxException.h"
#include "PKAppHost.h"
#include "PKDialogsWiring.h"
#include "PKLayer.h"
#include "PKLayerLinkDocument.h"
#include "PKLayerTypes.h"
#include "PKMaterialPalette.h"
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
constexpr uint32_t kStringBalloonFolder = 2104;

// Leaves out empty when there is no application host or no user material folder, so callers test
// IsEmpty instead of a return value. The folder itself is not created here.
void GetUserSubFolder(KxFilePath& out, uint32_t nameId) {
  out.Empty();
  PKAppHost* app = pkGetAppHost();
  if (!app) return;
  app->GetDataFolderPath(&out, kUserMaterialFolder);
  // Without this test the name would be appended to an empty path and give a relative folder.
  if (out.IsEmpty()) return;
  KxString name;
  LoadMaterialString(name, nameId);
  out += name;
}

}  // namespace

void PKMaterialStoryHost::GetPageBackupFolder(KxFilePath& out) { GetUserSubFolder(out, kStringPageBackupFolder); }

void PKMaterialStoryHost::GetBalloonMaterialFolder(KxFilePath& out) { GetUserSubFolder(out, kStringBalloonFolder); }

// CreateFromFile reports success as 0, which is turned into 1 here. A missing page file, an
// unknown folder, a library exception and exhausted memory all give 0, so the caller has a single
// failure value to handle.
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
  // The hit test works in the palette's client coordinates, while the drop point arrives in screen
  // coordinates.
  POINT at{screenX, screenY};
  ::ScreenToClient(palette->GetHandle(), &at);
  return palette->HitTestPane(at.x, at.y);
}

int PKMaterialStoryHost::RegisterLayersAsMaterial(const std::vector<PKLayer*>& layers, const PKPageInfo& info) {
  PKWMaterialPalette* palette = pkGetMaterialPaletteWindow();
  if (!palette) return kMaterialFolderRefuses;
  // The material keeps its own copy of the page's settings.
  PKPageInfo page(info);
  return palette->RegisterLayersHere(layers, &page);
}

int PKMaterialStoryHost::RegisterBalloonMaterial(PKLayer* balloon) {
  PKWMaterialPalette* palette = pkGetMaterialPaletteWindow();
  KxFilePath folder;
  GetBalloonMaterialFolder(folder);
  if (!palette || folder.IsEmpty()) return kMaterialFolderRefuses;
  return palette->RegisterLayerMaterial(balloon, folder, 1);
}

void PKMaterialStoryHost::CollectBalloonMaterials(std::vector<BalloonMaterial>& out) {
  PKMaterialPalette* palette = pkGetMaterialPalette();
  if (!palette) return;
  std::vector<PKMaterial*> found;
  try {
    palette->CollectMaterials(found, kMaterialLayer | kMaterialLayerLink, kLayerTextGroup);
  } catch (const KxException&) {
    // A damaged material ends the walk; what was found before it is listed.
  }
  // The found materials belong to this function: name and folder are copied into the entry before
  // the material is deleted.
  for (PKMaterial* material : found) {
    BalloonMaterial entry;
    entry.name = material->GetName();
    material->GetFolderPath(entry.folder);
    out.push_back(entry);
    delete material;
  }
}

// The returned layer passes to the caller and must outlive the local material and document. Null
// stands for a folder that does not open, a library exception, or content other than one balloon.
PKLayer* PKMaterialStoryHost::OpenBalloonMaterial(const KxFilePath& folder, PKPageInfo* page) {
  PKMaterial material;
  std::vector<PKLayer*> layers;
  try {
    if (!material.Open(folder)) return nullptr;
    if (material.GetKind() == kMaterialLayer) {
      if (PKLayer* layer = material.OpenLayer(page)) layers.push_back(layer);
    } else if (material.GetKind() == kMaterialLayerLink) {
      // The link document keeps what it read: its single layer is copied out.
      std::unique_ptr<PKDocument> document(material.OpenDocument());
      auto* link = dynamic_cast<PKLayerLinkDocument*>(document.get());
      // Leaving here frees nothing by hand: layers is still empty and the document is held by its
      // unique_ptr. A link document with two layers ends here even if both are balloons.
      if (!link || link->GetCount() != 1 || link->GetLayer(0)->GetTypeCode() != kLayerTextGroup) return nullptr;
      link->SetPageInfo(page);
      PKLayer* only = link->GetLayer(0);
      if (PKLayer* copy = only->Duplicate(1, only->GetResolution(), nullptr, nullptr)) layers.push_back(copy);
    }
  } catch (const KxException&) {
    for (PKLayer* layer : layers) delete layer;
    return nullptr;
  }
  // Exactly one layer, and a balloon.
  if (layers.size() == 1 && layers[0]->GetTypeCode() == kLayerTextGroup) return layers[0];
  // Reached with a layer of another type, or with an empty list when nothing could be opened.
  for (PKLayer* layer : layers) delete layer;
  return nullptr;
}

}  // namespace PKTOOL
