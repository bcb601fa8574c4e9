// Registering the selected layers of a page as material in the folder the
// material palette has selected.
#include <vector>

#include "KxTArray.h"
#include "KxWaitCursor.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKStoryHost.h"

namespace PKTOOL {
namespace {

constexpr uint32_t kAlertNoMaterialPalette = 0x80000103u;
constexpr uint32_t kAlertFolderTakesNoMaterials = 0x8000251Fu;
constexpr uint32_t kAlertSomeKindsRefused = 0x8000251Cu;

// 1 when a folder holding the layer is selected too: that folder brings it.
bool BroughtByFolder(const PKLayerArray& array, const PKLayer* layer) {
  KxTArray<PKLayer*> folders;
  array.CollectAncestorFolders(layer, folders);
  for (int i = 0; i < folders.GetCount(); ++i)
    if (folders[i]->IsSelected()) return true;
  return false;
}

}  // namespace

int PKPageDocument::RegisterSelectedLayersAsMaterial() {
  PKStoryHost* host = pkGetStoryHost();
  if (!host->IsMaterialPaletteShown()) {
    host->Alert(kAlertNoMaterialPalette);
    return 0;
  }
  KxWaitCursor wait(1);
  const PKLayerArray& array = *GetActiveLayerArray();
  // The selection first: registering may not change it under the walk.
  std::vector<PKLayer*> selected;
  for (int n = array.CountSelected(0) - 1; n >= 0; --n)
    if (PKLayer* layer = array.GetSelectedAt(n, 0)) selected.push_back(layer);
  bool refused = false;
  for (PKLayer* layer : selected) {
    if (BroughtByFolder(array, layer)) continue;
    KxTArray<PKLayer*> members;
    array.CollectFolderMembers(layer, 1, members);
    std::vector<PKLayer*> layers;
    for (int i = 0; i < members.GetCount(); ++i) layers.push_back(members[i]);
    switch (host->RegisterLayersAsMaterial(layers, m_pageInfo)) {
      case PKStoryHost::kMaterialSomeRefused:
        refused = true;
        break;
      case PKStoryHost::kMaterialFolderRefuses:
        host->Alert(kAlertFolderTakesNoMaterials);
        return 0;
      default:
        break;
    }
  }
  if (refused) {
    host->Alert(kAlertSomeKindsRefused);
    return 0;
  }
  host->RefreshMaterialPalette();
  return 1;
}

}  // namespace PKTOOL
