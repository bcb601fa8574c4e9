/*
 * Reads the current layer's properties, lets the dialog or a recorded step change a copy, and
 * writes the copy back through ApplyProperties. The properties are then read again, and this third
 * set is what the undo item and the choice of view updates rely on. If adding the undo item
 * throws, the first set is written back. When recording, the step is made from the requested
 * values rather than from those read back.
 */
#include "PKCommandLayerProperty.h"

#include <memory>

#include "KxString.h"
#include "PKActionPalette.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataLayerProperty.h"
#include "PKCommandStrings.h"
#include "PKDoItemLayerProperty.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKCommandDialogHost.h"
#include "PKLayerKindTable.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKRasterV3Layer.h"
#include "PKToneLayer.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Writes the editable properties into the layer (resolution and depth are
// shown, never applied).
void ApplyProperties(PKLayer* layer, PKLayerArray* list, const PKLayerProperties& p) {
  layer->SetName(p.name.GetStr());
  layer->SetOpacity(p.opacity, 1);
  layer->SetToneAreaOpacity(p.toneAreaOpacity, 1);
  // Layers that keep no image have no colour mode to set, so the requested one is dropped for
  // them.
  if (layer->KeepsImage()) layer->SetColorMode(p.colorMode);
  layer->SetMainColor(p.mainColor);
  layer->SetSubColor(p.subColor);
  layer->SetToneAreaColor(p.toneAreaColor);
  layer->SetPaletteColor(p.paletteColor);
  layer->SetLocked(p.lock);
  layer->SetOutputAttribute(p.outputAttribute);

  auto* raster = dynamic_cast<PKRasterV3Layer*>(layer);
  const bool eightBitRaster = raster && raster->GetBitDepth() == 8;
  // Tone type is set for tone layers and for 8-bit rasters that use subtractive method 3; for
  // others the value is ignored.
  if (layer->GetTypeCode() == kLayerTone || (eightBitRaster && raster->GetSubtractiveMethod() == 3))
    layer->SetToneType(p.toneType);
  // raster is known to be non-null here, since eightBitRaster is true only after a successful
  // cast.
  if (eightBitRaster) raster->SetSubtractiveMethod(p.subtractiveMethod, p.threshold);
  if (layer->CanHoldRulers()) {
    layer->SetRulerAsLayer(p.rulerAsLayer);
    layer->SetRulerHidden(p.rulerHidden);
  }
  const uint32_t base = layer->GetBaseKind();
  // When the list's ordinary entries start at 1, entry 0 is a work layer. For the kinds flagged in
  // the table it takes over opacity, colour mode and colours, but not name, lock, palette colour
  // or ruler settings. The test against layer avoids writing the same layer twice.
  if (LayerTypeHas(base, kColPropertiesReachWorkLayer) && list && list->First() == 1 && list->GetCount() > 0) {
    PKLayer* work = list->GetLayer(0);
    if (work && work != layer) {
      work->SetOpacity(p.opacity, 1);
      work->SetToneAreaOpacity(p.toneAreaOpacity, 1);
      if (work->KeepsImage()) work->SetColorMode(p.colorMode);
      work->SetMainColor(p.mainColor);
      work->SetSubColor(p.subColor);
      work->SetToneAreaColor(p.toneAreaColor);
    }
  }
  layer->MarkModified();
}

}  // namespace

PKCommandLayerProperty::PKCommandLayerProperty() { SetupFromTable(kNumber); }

void PKCommandLayerProperty::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataLayerProperty()); }

int PKCommandLayerProperty::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayerCommandScope scope(*this, context, page);
  PKPageEditViewBase* view = scope.view;
  PKLayerArray* list = scope.list;
  PKLayer* layer = list ? list->GetCurrentLayer() : nullptr;
  if (!layer) return 0;

  auto* record = dynamic_cast<PKCommandSettingsDataLayerProperty*>(GetSettings());
  // A missing record forces the dialog, so the else branch below can use the record unchecked.
  const int showDialog = ShouldShowDialog() || !record;
  PKLayerProperties before;
  layer->GetProperties(before);
  // Starting from the layer's own values means that properties a recorded step leaves out stay as
  // they are.
  PKLayerProperties after = before;
  if (showDialog) {
    if (PKActionPalette::IsPlaying() && record && NeedsDialog() == 0) record->ApplyTo(after);
    const int uiKind = GetLayerUiKind(layer);
    // Clears bit 1 and sets bit 0 whatever the table says: flags 6 become 5. For a panel layer
    // that has a frame window, the next line clears bit 2 as well, and 5 becomes 1.
    uint32_t options = (GetLayerKindFlags(uiKind, layer->GetBitDepth()) & ~2u) | 1u;
    if (layer->GetTypeCode() == kLayerPanel && PKPageDocument::FindFrameWindow(page, layer, 0)) options &= ~6u;
    const int base = static_cast<int>(page->GetPageInfo()->GetBaseResolution());
    if (pkGetCommandDialogHost()->RunLayerPropertyDialog(base, options, uiKind, after) != IDOK) return Cancelled();
  } else {
    record->ApplyTo(after);
  }

  ApplyProperties(layer, list, after);
  PKLayerProperties applied;
  // The layer may not take over every requested value, for instance a tone type on an unsuited
  // layer, so the result is read back instead of trusting after.
  layer->GetProperties(applied);
  auto item = std::make_unique<PKDoItemLayerProperty>();
  KxString name;
  LoadCommandString(name, 17056);
  item->SetName(name.GetStr());
  // The item refers to the layer by its id, not by pointer.
  item->SetBefore(layer->GetId(), before);
  item->SetAfter(applied);
  try {
    page->AddUndoItem(item.release(), view);
  } catch (...) {
    // Not recorded: the layer goes back to how it was.
    ApplyProperties(layer, list, before);
    throw;
  }

  // These differences are visible in the palettes. Colour reduction is judged separately below.
  const bool changed = before.name.Compare(applied.name) != 0 || before.opacity != applied.opacity ||
                       before.toneAreaOpacity != applied.toneAreaOpacity || before.colorMode != applied.colorMode ||
                       before.mainColor != applied.mainColor || before.subColor != applied.subColor ||
                       before.toneAreaColor != applied.toneAreaColor || before.paletteColor != applied.paletteColor ||
                       before.lock != applied.lock || before.rulerAsLayer != applied.rulerAsLayer ||
                       before.rulerHidden != applied.rulerHidden || before.toneType != applied.toneType;
  // Only differences that alter the drawn page count here. Main and sub colour matter in colour
  // mode 1 and the tone area colour in tone type 1, so a new main colour in mode 0 refreshes the
  // palettes but does not redraw the page.
  bool display = before.opacity != applied.opacity || before.toneAreaOpacity != applied.toneAreaOpacity ||
                 before.colorMode != applied.colorMode || before.toneType != applied.toneType ||
                 (applied.colorMode == 1 &&
                  (before.mainColor != applied.mainColor || before.subColor != applied.subColor)) ||
                 (applied.toneType == 1 && before.toneAreaColor != applied.toneAreaColor);
  const bool reduction =
      before.subtractiveMethod != applied.subtractiveMethod || before.threshold != applied.threshold;
  // A changed method or threshold alters the image itself. On its own it redraws the views and
  // updates the property palette, but leaves the other palettes alone.
  if (reduction) display = true;
  pkGetPageServices()->UpdatePageViews(page,
                                       PageViewUpdateIf(display, PageViewUpdate::Invalidate) |
                                           PageViewUpdateIf(display, PageViewUpdate::Relayout) |
                                           PageViewUpdateIf(changed, PageViewUpdate::Palettes) |
                                           PageViewUpdateIf(changed || reduction, PageViewUpdate::PropertyPalette));

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      auto step = std::make_unique<PKCommandLayerProperty>();
      step->CreateSettingsRecord();
      auto* r = static_cast<PKCommandSettingsDataLayerProperty*>(step->GetSettings());
      // The changes are marked against before so that the step can tell edited properties from
      // untouched ones when it plays on another layer.
      r->MarkChanges(before, after);
      r->SetValues(after);
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  return 1;
}

}  // namespace PKTOOL
