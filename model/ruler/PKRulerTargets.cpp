/*
 * Finds the ruler layers that commands work on, starting from the current layer. The two target
 * searches answer a single layer and put it through the same check of type, visibility and lock,
 * while the collecting one gathers several and tests neither visibility nor lock itself.
 */
#include "PKRulerTargets.h"

#include "KxTArray.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKRulerLayer.h"

namespace PKTOOL {

namespace {

bool Usable(const PKLayer* layer) { return layer && layer->IsVisible() && !layer->IsLockedEffective(); }

PKRulerLayer* UsableRulerLayer(PKLayer* layer, bool frameLinesToo) {
  if (!layer) return nullptr;
  const uint32_t type = layer->GetTypeCode();
  if (frameLinesToo ? !LayerTypeHas(type, kColRulerEdits) : type != kLayerRuler) return nullptr;
  return Usable(layer) ? dynamic_cast<PKRulerLayer*>(layer) : nullptr;
}

}  // namespace

PKRulerLayer* pkFindNewRulerTarget(const PKLayerArray* list, PKLayer* current) {
  if (!current) return nullptr;
  if (current->GetTypeCode() == kLayerRuler) return UsableRulerLayer(current, false);
  if (!list || !current->CanHoldRulers()) return nullptr;
  KxTArray<PKLayer*> members;
  list->CollectFolderMembers(current, 0, members);
  // The first match decides: when it is hidden or locked the answer is null, with no later sibling
  // tried. Below a current layer at depth 1 only depth 2 counts, so a ruler layer at depth 3 is
  // passed over.
  for (PKLayer* member : members)
    if (member->GetTypeCode() == kLayerRuler && member->GetFolderDepth() == current->GetFolderDepth() + 1)
      return UsableRulerLayer(member, false);
  return nullptr;
}

PKRulerLayer* pkFindRulerPasteTarget(const PKLayerArray* list, PKLayer* current) {
  if (!current) return nullptr;
  const uint32_t type = current->GetTypeCode();
  if (LayerTypeHas(type, kColRulerEdits)) return UsableRulerLayer(current, true);
  if (!list || !current->CanHoldRulers()) return nullptr;
  KxTArray<PKLayer*> members;
  list->CollectFolderMembers(current, 0, members);
  // Only the first member is looked at, so a ruler layer that comes after another kind of layer is
  // not found.
  return members.GetCount() > 0 ? UsableRulerLayer(members[0], true) : nullptr;
}

std::vector<PKRulerLayer*> pkCollectRulerSources(const PKLayerArray* list, PKLayer* current) {
  std::vector<PKRulerLayer*> out;
  if (!list) return out;
  KxTArray<PKLayer*> layers;
  list->CollectRulerLayersOf(layers, current);
  for (PKLayer* layer : layers) {
    const uint32_t type = layer->GetTypeCode();
    if (!LayerTypeHas(type, kColRulerObjects)) continue;
    if (auto* ruler = dynamic_cast<PKRulerLayer*>(layer)) out.push_back(ruler);
  }
  return out;
}

}  // namespace PKTOOL
