#include "PKClipboardCommandSupport.h"

#include "PKBitmapLayer.h"
#include "PKCommandHost.h"
#include "PKLayer.h"
#include "PKLayerClipboard.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKRasterUndoRecorder.h"
#include "PKSelectAreaBase.h"

namespace PKTOOL {

PKLayerClipboard* pkCommandClipboard() { return pkGetCommandHost()->GetLayerClipboard(); }

void pkStartClipboardCopy(PKLayerClipboard* clipboard, PKPageDocument* page, const KxRect& area) {
  clipboard->Reset(*page->GetPageInfo());
  clipboard->SetResolution(page->GetPageInfo()->GetBaseResolution());
  clipboard->SetArea(area);
}

PKLayer* pkCopySelectedArea(PKLayer* layer, PKSelectAreaBase* selection) {
  const uint32_t type = layer->GetTypeCode();
  if (type == kLayerTombow || type == kLayerGrid) return nullptr;
  if (layer->IsBitmapLayerClass()) return static_cast<PKBitmapLayer*>(layer)->CopySelectedArea(selection);
  return layer->Duplicate(1, layer->GetResolution(), nullptr, nullptr);
}

void pkEraseSelectedArea(PKPageDocument* page, PKLayer* layer, PKSelectAreaBase* selection, PKDoItemMulti* group) {
  if (!layer->TestTypeBits(1) || !layer->IsBitmapLayerClass()) return;
  PKRasterUndoRecorder recorder(page, group);
  static_cast<PKBitmapLayer*>(layer)->EraseSelectedArea(selection, &recorder, nullptr);
}

bool pkIsClipboardTarget(const PKLayer* layer) { return layer->IsSelected() || layer->GetInheritedSelected(); }

}  // namespace PKTOOL
