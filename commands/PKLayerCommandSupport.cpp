#include "PKLayerCommandSupport.h"

#include <memory>
#include <new>
#include <vector>

#include "KxAlert.h"
#include "KxTArray.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKCommandStrings.h"
#include "PKDoItemLayerProperty.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRestoreLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerNames.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKRasterV3Layer.h"

namespace PKTOOL {

int pkCommandAlert(uint32_t alertId) {
  KxAlert alert;
  alert.SetAlertID(alertId, 0);
  return alert.doAlert(pkGetCommandHost()->GetMainWindow());
}

int pkTopWindowIsPage() {
  PKCommandContext context;
  return pkGetCommandHost()->GetTopDocWindow(context) == PKCommandHost::kPageWindow ? 1 : 0;
}

PKPageDocument* pkCommandPage(const PKCommandContext* context) {
  return context ? dynamic_cast<PKPageDocument*>(context->document) : nullptr;
}

int pkMakeUniqueLayerName(PKPageViewBase* view, PKPageDocument* page, KxString& name) {
  PKLayerArray* layers = view && view->GetLayerArray() ? view->GetLayerArray()
                         : page                        ? &page->GetLayers()
                                                       : nullptr;
  return pkMakeUniqueLayerName(layers, name);
}

void pkSetLayerReduction(PKLayer* layer, int method, int threshold) {
  auto* raster = dynamic_cast<PKRasterV3Layer*>(layer);
  if (!raster || raster->GetBitDepth() != 8) return;
  raster->SetSubtractiveMethod(method, threshold);
  raster->SetRedrawRequired(1);
}

void ResetEmptyRulerHolders(PKLayerArray* list, PKDoItemMulti* group) {
  if (!list || !group) return;
  for (int i = list->GetCount() - 1; i >= list->First(); --i) {
    PKLayer* layer = list->GetLayer(i);
    if (!layer->CanHoldRulers() || layer->GetRulerAsLayer() != 1 || list->CountFolderMembers(layer, 0) != 0)
      continue;
    auto item = std::make_unique<PKDoItemLayerProperty>();
    PKLayerProperties properties;
    PKDoItemLayerProperty::Read(*layer, properties);
    item->SetBefore(layer->GetId(), properties);
    layer->SetRulerAsLayer(0);
    properties.rulerAsLayer = 0;
    item->SetAfter(properties);
    group->AddChild(item.release());
  }
}

}  // namespace PKTOOL
