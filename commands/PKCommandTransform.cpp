#include "PKCommandTransform.h"

#include "KxRect.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataTransform.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKSelectArea.h"
#include "PKSelectedAreaOps.h"
#include "PKToolHost.h"
#include "PKTransform.h"

namespace PKTOOL {

namespace {

enum : int { kModeScale = 2 };

// The starting frame's size: corner 2 less corner 0.
void StartSize(const PKTransform& transform, double& width, double& height) {
  width = transform.quad[2].x - transform.quad[0].x;
  height = transform.quad[2].y - transform.quad[0].y;
}

}  // namespace

int pkRenderSelectionTransform(PKPageDocument* page, KxRect& redrawRect) {
  PKSelectArea* area = page ? page->GetSelectArea() : nullptr;
  if (!area || area->transformState != 1) return 0;
  area->TransformMask();
  PKLayerArray* layers = page->GetActiveLayerArray();
  if (!layers) return 1;
  // Layers the transform did not start with answer 0 and stay as they are.
  for (int i = layers->First(); i < layers->GetCount(); ++i) {
    PKLayer* layer = layers->GetLayer(i);
    KxRect changed;
    if (!area->TransformLayer(layer, &changed, 0) || changed.IsRectEmpty()) continue;
    const KxRect rect = page->LayerRectToPage(changed, layer);
    if (redrawRect.IsRectEmpty()) redrawRect = rect;
    else redrawRect.UnionRect(redrawRect, rect);
  }
  return 1;
}

PKCommandTransform::PKCommandTransform() { SetupFromTable(kNumber, 0); }

void PKCommandTransform::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataTransform()); }

int PKCommandTransform::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  PKSelectArea* area = page ? page->GetSelectArea() : nullptr;
  if (!area) return 0;
  auto* record = dynamic_cast<PKCommandSettingsDataTransform*>(GetSettings());
  PKCommandSettingsDataTransform empty;
  if (!record) record = &empty;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  PKToolHost* tools = pkGetToolHost();
  double width = 0, height = 0;

  if (GetDialogFlag() == 1 || record->NeedsDialog()) {
    // A new interactive transform from the recorded frame: the user ends it.
    tools->SetTransformMode(view, kModeScale);
    const int started = area->BeginTransform(1, 1, 0, nullptr);
    tools->SetTransformOverlay(view, started);
    if (started && area->GetTransform()) {
      StartSize(*area->GetTransform(), width, height);
      record->ReplaySteps(*area->GetTransform(), *page, width, height);
      tools->UpdateToolTransform();
      if (PKActionPalette::IsPlaying()) pkGetCommandHost()->SetBusy(1);
    }
    return started;
  }

  // Silent replay: the steps go straight onto the selection and the layers
  // it covers, kept as the transform's one undo entry.
  if (!area->BeginTransform(1, 0, 1, nullptr)) return 0;
  PKTransform* transform = area->GetTransform();
  try {
    KxWaitCursor wait;
    StartSize(*transform, width, height);
    record->ReplaySteps(*transform, *page, width, height);
    KxRect redraw;
    pkRenderSelectionTransform(page, redraw);
    area->EndTemporary(1);
  } catch (...) {
    // The layers and the selection go back to where they were.
    area->EndTemporary(0);
    throw;
  }
  tools->SetTransformMode(view, 0);
  tools->SetTransformOverlay(view, 0);
  pkGetPageServices()->SetSelectionDisplayMode(page, 0, 1);
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes);
  return 1;
}

}  // namespace PKTOOL
