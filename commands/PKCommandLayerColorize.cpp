#include "PKCommandLayerColorize.h"

#include "PKAppHost.h"
#include "PKCommandFactory.h"
#include "PKActionPalette.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerKindTable.h"
#include "PKLayerPropertyGroup.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"

namespace PKTOOL {

namespace {

// Kinds drawn in their own fixed colours have no colour display to switch.
bool CanShowColor(const PKLayer* layer) {
  const uint32_t type = layer->GetTypeCode();
  if (layer->IsGroupLayer() || layer->IsRulerLayer()) return false;
  return !LayerTypeHas(type, kColFixedColours);
}

bool SharesWorkEntry(uint32_t baseKind) { return LayerTypeHas(baseKind, kColWorkLayerMirrors); }

}  // namespace

PKCommandLayerColorize::PKCommandLayerColorize() { SetupFromTable(kNumber); }

int PKCommandLayerColorize::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayerCommandScope scope(*this, context, page);
  PKPageEditViewBase* view = scope.view;
  PKLayerArray* list = scope.list;
  PKLayer* current = list ? list->GetCurrentLayer() : nullptr;
  if (!current) return 0;

  const int mode = current->GetColorMode() == 0 ? 1 : 0;
  PKLayerPropertyGroup group(17055);
  const int first = view && view->enteredGroup ? 0 : 1;
  for (int i = first; i < list->GetCount(); ++i) {
    PKLayer* layer = list->GetLayer(i);
    if (!layer->IsSelected() || !CanShowColor(layer) || layer->GetColorMode() == mode) continue;
    group.Begin(layer);
    if (layer->KeepsImage()) layer->SetColorMode(mode);
    if (SharesWorkEntry(layer->GetBaseKind()) && list->First() == 1 && list->GetCount() > 0) {
      PKLayer* work = list->GetLayer(0);
      if (work && work->KeepsImage()) work->SetColorMode(mode);
    }
    group.End(layer);
  }
  if (group.Commit(page, view)) {
    pkGetPageServices()->UpdatePageViews(
        page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
    pkGetAppHost()->RefreshPropertyPalette();
  }
  if (PKActionPalette::IsRecording()) CreateAndRecordCommand(kNumber);
  return 1;
}

}  // namespace PKTOOL
