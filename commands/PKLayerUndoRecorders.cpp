#include "PKLayerUndoRecorders.h"

#include <memory>

#include "KxString.h"
#include "PKActionPalette.h"
#include "PKAppHost.h"
#include "PKCommandHost.h"
#include "PKCommandLayerProperty.h"
#include "PKCommandSettingsDataLayerProperty.h"
#include "PKCommandStrings.h"
#include "PKDoItemLayerProperty.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"

namespace PKTOOL {

int SetLayerOpacityWithUndo(PKPageDocument* page, PKLayer* layer, int opacityBefore, int toneAreaOpacityBefore,
                            int opacity, int toneAreaOpacity) {
  if (!page || !layer) return 0;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  PKLayerProperties before;
  layer->GetProperties(before);
  before.opacity = opacityBefore;
  before.toneAreaOpacity = toneAreaOpacityBefore;
  layer->SetOpacity(opacity, 1);
  layer->SetToneAreaOpacity(toneAreaOpacity, 1);
  const uint32_t base = layer->GetBaseKind();
  PKLayerArray* list = view ? view->GetLayerArray() : nullptr;
  if ((base == kLayerRaster || base == kLayerMask || base == kLayerSelectArea) && list && list->First() == 1 &&
      list->GetCount() > 0 && list->GetLayer(0) != layer) {
    list->GetLayer(0)->SetOpacity(opacity, 1);
    list->GetLayer(0)->SetToneAreaOpacity(toneAreaOpacity, 1);
  }
  layer->MarkModified();
  PKLayerProperties after;
  layer->GetProperties(after);
  try {
    auto item = std::make_unique<PKDoItemLayerProperty>();
    KxString name;
    LoadCommandString(name, 17057);
    item->SetName(name.GetStr());
    item->SetBefore(layer->GetId(), before);
    item->SetAfter(after);
    page->AddUndoItem(item.release(), view);
  } catch (...) {
    return 0;
  }
  pkGetAppHost()->RefreshPropertyPalette();
  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      auto step = std::make_unique<PKCommandLayerProperty>();
      step->CreateSettingsRecord();
      auto* r = static_cast<PKCommandSettingsDataLayerProperty*>(step->GetSettings());
      r->MarkChanges(before, after);
      r->SetValues(after);
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  return 1;
}

}  // namespace PKTOOL
