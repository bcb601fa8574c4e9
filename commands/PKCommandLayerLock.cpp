/*
 * Reads the new lock state from the current layer, then applies it to the selected layers one by
 * one. Each real change is bracketed by Begin and End on a property group, which Commit turns into
 * the undo step.
 */
#include "PKCommandLayerLock.h"

#include "KxAlert.h"
#include "PKActionPalette.h"
#include "PKCommandFactory.h"
#include "PKCommandHost.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerPropertyGroup.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kPanelOpenElsewhere = 0x800007f5u;
}  // namespace

PKCommandLayerLock::PKCommandLayerLock() { SetupFromTable(kNumber); }

int PKCommandLayerLock::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayerCommandScope scope(*this, context, page);
  PKPageEditViewBase* view = scope.view;
  PKLayerArray* list = scope.list;
  PKLayer* current = list ? list->GetCurrentLayer() : nullptr;
  if (!current) return 0;

  // One target for the whole selection, not a toggle per layer.
  const int lock = current->IsLocked() ? 0 : 1;
  PKLayerPropertyGroup group(17063);
  int counted = 0;
  int refused = 0;
  // Entry 0 is skipped unless the view is inside an entered group.
  const int first = view && view->enteredGroup ? 0 : 1;
  for (int i = first; i < list->GetCount(); ++i) {
    PKLayer* layer = list->GetLayer(i);
    if (!layer->IsSelected()) continue;
    ++counted;
    if (layer->GetTypeCode() == kLayerPanel && PKPageDocument::FindFrameWindow(page, layer, 0)) {
      refused = 1;
      continue;
    }
    // Layers already in the target state get no Begin and End, but still count for recording.
    if ((layer->IsLocked() ? 1 : 0) == lock) continue;
    group.Begin(layer);
    layer->SetLocked(lock);
    group.End(layer);
  }
  list->UpdateAllInheritedFlags();
  if (refused) {
    KxAlert alert;
    alert.SetAlertID(kPanelOpenElsewhere, 0);
    alert.doAlert(pkGetCommandHost()->GetMainWindow());
  }
  if (group.Commit(page, view))
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  // A run in which any panel was refused is not recorded, even if other layers changed.
  if (PKActionPalette::IsRecording() && counted > 0 && !refused) CreateAndRecordCommand(kNumber);
  return 1;
}

}  // namespace PKTOOL
