/*
 * Provides the steps of cut and copy: pkFindClipboardSource checks that there is something to work
 * on, pkClipboardTargets picks the layers, and the copy and erase functions each handle one layer.
 * Nothing is kept here between calls; page, clipboard and selection are passed in.
 */
#include "PKClipboardCommandSupport.h"

#include "PKBitmapLayer.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerClipboard.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKLayerCommandSupport.h"
#include "PKPageInfo.h"
#include "PKRasterUndoRecorder.h"
#include "PKSelectArea.h"
#include "PKSelectedAreaOps.h"

namespace PKTOOL {

PKLayerClipboard* pkCommandClipboard() { return pkGetCommandHost()->GetLayerClipboard(); }

// On false, page and clipboard may already be filled while selection is untouched, so callers must
// go by the result. The context's mode is read only once a page was found.
bool pkFindClipboardSource(const PKCommandContext* context, PKClipboardSource& source) {
  source.page = pkCommandPage(context);
  source.clipboard = pkCommandClipboard();
  if (!source.page || !source.clipboard || context->mode == 3) return false;
  source.selection = source.page->GetSelectArea();
  return source.selection != nullptr;
}

std::vector<PKLayer*> pkClipboardTargets(PKLayerArray* list) {
  std::vector<PKLayer*> targets;
  // A null list starts at -1 and is tested before First() is called, giving an empty result. With
  // 5 entries and First() at 2, entries 4, 3 and 2 are visited.
  for (int i = list ? list->GetCount() - 1 : -1; list && i >= list->First(); --i) {
    PKLayer* layer = list->GetLayer(i);
    if (pkIsClipboardTarget(layer)) targets.push_back(layer);
  }
  return targets;
}

void pkStartClipboardCopy(PKLayerClipboard* clipboard, PKPageDocument* page, const KxRect& area) {
  clipboard->Reset(*page->GetPageInfo());
  clipboard->SetResolution(page->GetPageInfo()->GetBaseResolution());
  clipboard->SetArea(area);
}

PKLayer* pkCopySelectedArea(PKLayer* layer, PKSelectAreaBase* selection) {
  const uint32_t type = layer->GetTypeCode();
  if (LayerTypeHas(type, kColPageMark)) return nullptr;
  if (layer->IsBitmapLayerClass()) return static_cast<PKBitmapLayer*>(layer)->CopySelectedArea(selection);
  // The selection plays no part here: a layer that is not a bitmap layer is duplicated whole.
  return layer->Duplicate(1, layer->GetResolution(), nullptr, nullptr);
}

void pkEraseSelectedArea(PKPageDocument* page, PKLayer* layer, PKSelectAreaBase* selection, PKDoItemMulti* group) {
  // Leaves before a recorder exists, so a skipped layer puts nothing into group. The class test
  // also makes the cast below valid.
  if (!layer->KeepsImage() || !layer->IsBitmapLayerClass()) return;
  PKRasterUndoRecorder recorder(page, group);
  static_cast<PKBitmapLayer*>(layer)->EraseSelectedArea(selection, &recorder, nullptr);
}

bool pkIsClipboardTarget(const PKLayer* layer) { return layer->IsSelected() || layer->GetInheritedSelected(); }

}  // namespace PKTOOL
