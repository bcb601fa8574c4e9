/*
 * Draws the selected rulers as lines of a given width into the current layer or a new raster or
 * vector layer. Execute first settles the values, from the dialog or a played step, then draws
 * through DrawInto, adds the undo step and refreshes the views. When an action is being recorded,
 * it finally stores the values used in a fresh command object. EditSettings changes a recorded
 * step through the same dialog without drawing.
 */
#include "PKCommandRulerDrawLine.h"

#include <algorithm>
#include <memory>
#include <new>

#include "KxTArray.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKAppHost.h"
#include "PKCommandDialogHost.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataRulerDrawLine.h"
#include "PKCommandStrings.h"
#include "PKDoItemRestoreLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerKindTable.h"
#include "PKLayerProperties.h"
#include "PKLayerTypes.h"
#include "PKLayerUndoItems.h"
#include "PKLayerUndoRecorders.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKRasterChangeStep.h"
#include "PKRulerLayer.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

using Record = PKCommandSettingsDataRulerDrawLine;

constexpr uint32_t kHistoryName = 17044;
constexpr double kRulerUnits = 9600.0;

// The ruler layers of the current layer that draw: with a new layer those
// shown through their folders, into the current layer those whose own flag
// shows them.
KxTArray<PKRulerLayer*> DrawingRulerLayers(PKLayerArray* list, PKLayer* current, bool throughFolders) {
  KxTArray<PKRulerLayer*> out;
  if (!list) return out;
  KxTArray<PKLayer*> layers;
  list->CollectRulerLayersOf(layers, current);
  for (PKLayer* layer : layers) {
    // The collected list can hold other kinds, so both the base kind and the cast are checked
    // before a layer is taken.
    if (layer->GetBaseKind() != kLayerRuler) continue;
    if (throughFolders ? !layer->IsVisibleEffective() : !layer->IsVisible()) continue;
    if (auto* rulers = dynamic_cast<PKRulerLayer*>(layer)) out.Add(rulers);
  }
  return out;
}

// The selected rulers of the layers drawn into target; answers the layer
// pixels touched (ruler bounds grown by the line width). Strokes that do not
// fit into a full vector target go on in new layers appended to spilled.
KxRect DrawInto(const KxTArray<PKRulerLayer*>& rulers, PKLayer* target, const KxLength& width,
                KxTArray<PKLayer*>* spilled) {
  KxRect bounds;
  bool any = false;
  for (PKRulerLayer* layer : rulers) {
    struct Overflow {
      // The destructor unhooks the spill list even when drawing throws, so the ruler layer does
      // not keep a pointer to a list that belongs to the caller.
      PKRulerLayer* layer;
      ~Overflow() { layer->SetStrokeOverflow(nullptr); }
    } overflow{layer};
    layer->SetStrokeOverflow(spilled);
    layer->DrawIntoLayer(target, width, 1);
    if (layer->GetObjectCount() == 0) continue;
    const KxRect r = layer->GetRulerBounds();
    // The first rectangle replaces the default one, which would otherwise be merged into the
    // union.
    if (!any) bounds = r;
    bounds = KxRect(std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                    std::max(bounds.bottom, r.bottom));
    any = true;
  }
  if (!any) return KxRect();
  const double resolution = target->GetResolution();
  const KxPoint at = target->GetPositionInLayerPixels();
  const int grow = width.GetAsPixel(resolution);
  // Ruler coordinates count 9600 to the resolution's unit of length, and the cast cuts off the
  // fraction: 4810 at resolution 600 is 300.625 and gives 300.
  auto px = [&](int v) { return static_cast<int>(v * resolution * (1.0 / kRulerUnits)); };
  // Page pixels become layer pixels by taking off the layer's position. With left 4810, right
  // 9610, resolution 600, position 100 and a 5 pixel width, left is 300 - 100 - 5 = 195 and right
  // is 600 - 100 + 5 + 1 = 506. The extra 1 makes up for the fraction cut off at the far edges.
  return KxRect(px(bounds.left) - at.x - grow, px(bounds.top) - at.y - grow, px(bounds.right) - at.x + grow + 1,
                px(bounds.bottom) - at.y + grow + 1);
}

}  // namespace

// Looks at the layer type only; a lock is the caller's to test. A null layer answers 0.
int PKCommandRulerDrawLine::TakesDrawing(const PKLayer* layer) {
  return layer && LayerTypeHas(layer->GetTypeCode(), kColPaintTarget) ? 1 : 0;
}

void PKCommandRulerDrawLine::CreateSettingsRecord() { SetSettings(new Record()); }

int PKCommandRulerDrawLine::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayerCommandScope scope(*this, context, page);
  PKLayer* current = scope.Current();
  // A missing, unsuitable or locked current layer leaves only a new layer as target. When this is
  // 0, current is known to be non-null, which the drawing into the current layer relies on.
  const int newLayerForced = TakesDrawing(current) && !current->IsLockedEffective() ? 0 : 1;
  const int32_t base = static_cast<int32_t>(page->GetPageInfo()->GetBaseResolution());

  // The values: from the dialog, or from the recorded step.
  auto* record = dynamic_cast<Record*>(GetSettings());
  const bool playing = PKActionPalette::IsPlaying() != 0;
  // Without a record the dialog is always shown, so the tests below may use record whenever
  // showDialog is still 0.
  bool showDialog = !record || ShouldShowDialog();
  // A step's values are used only while an action plays; otherwise the dialog values start from
  // their defaults.
  bool ownDefaults = !record || !playing;
  if (!showDialog && record->GetTarget() == Record::kTargetCurrent && newLayerForced) {
    showDialog = true;
    ownDefaults = true;
  }
  // A recorded resolution the page does not offer is chosen again.
  if (!showDialog && record->GetTarget() == Record::kTargetRaster &&
      !FindLayerKindChoice(record->layerResolution, Record::kTargetRaster, base))
    showDialog = true;
  // In the resolution case above ownDefaults is left alone, so during play the dialog still opens
  // with the step's other values.
  PKRulerChangeDialogValues v;
  if (record && !ownDefaults) {
    v.target = record->GetTarget();
    v.resolution = record->layerResolution;
    v.name = record->layerName;
    v.lineWidth = record->lineWidth;
    v.preset = 1;
  }
  if (showDialog) {
    if (pkGetCommandDialogHost()->RunRulerDrawLineDialog(base, newLayerForced, v) != IDOK) return Cancelled();
  } else {
    // The dialog is skipped on this path, so a recorded name must be made unique here before a
    // layer is made with it.
    pkMakeUniqueLayerName(scope.view, page, v.name);
  }
  if (v.lineWidth.GetAs(KxLength::kUnitMillimeter) <= 0.0) return 0;
  const bool newLayer = v.target == Record::kTargetRaster || v.target == Record::kTargetVector;
  // The dialog or step may still ask for the current layer; this check stops before a null or
  // locked layer is drawn into.
  if (!newLayer && newLayerForced) return 0;

  KxWaitCursor wait;
  if (newLayer) {
    const uint32_t type = v.target == Record::kTargetRaster ? kLayerRasterV3 : kLayerVector;
    PKLayerProperties defaults;
    pkGetAppHost()->CopyLayerKindSettings(defaults, Record::kTargetRaster);
    // Only a raster target with a positive resolution uses the chosen value: 0, or a vector
    // target, falls back to the page's base resolution.
    const double resolution = v.target == Record::kTargetRaster && v.resolution > 0 ? v.resolution : base;
    std::unique_ptr<PKLayer> made(page->AddLayer(0, 0, defaults.bitDepth > 0 ? defaults.bitDepth : 2, resolution,
                                                 v.name.GetStr(), type, type == kLayerVector ? -1 : 1));
    // A raster layer without its image counts as a failed creation. Nothing has been inserted yet,
    // so the page's layers are unchanged by the throw.
    if (!made || (type != kLayerVector && !made->GetImage())) throw std::bad_alloc();
    PKSpilledLayers spilled;
    DrawInto(DrawingRulerLayers(scope.list, current, true), made.get(), v.lineWidth, &spilled.list);
    PKLayer* result = made.get();
    page->InsertLayer(result, page->PlaceLayerAboveCurrent(result), 1);
    // The page owns the layer once it is inserted. Releasing only afterwards lets the pointer free
    // the layer if the insertion throws.
    made.release();
    KxString name;
    LoadCommandString(name, kHistoryName);
    PKDoItem* item = CreateLayerAddedItem(page, result, name.GetStr());
    if (!item) {
      // A layer that cannot be undone must not stay in the page, so it is taken out again before
      // the failure is passed on.
      page->RemoveLayer(result, 1);
      throw std::bad_alloc();
    }
    try {
      pkAddUndoWithSpilledLayers(page, scope.view, result, item, spilled.list);
    } catch (...) {
      page->RemoveLayer(result, 1);
      throw;
    }
    PKLayerCommandScope::ShowNewLayer(page, scope.view, scope.list, result);
  } else {
    if (!page->HasSelectedRulers()) return 0;
    const KxTArray<PKRulerLayer*> rulers = DrawingRulerLayers(scope.list, current, false);
    if (current->GetTypeCode() == kLayerVector) {
      // Strokes come back on undo with the layer as it was.
      auto item = std::make_unique<PKDoItemRestoreLayer>();
      KxString name;
      LoadCommandString(name, kHistoryName);
      item->SetName(name.GetStr());
      // The whole layer is saved before the first stroke, since the drawing changes it in place.
      item->SaveBefore(current, current->GetId(), current->GetBaseKind(), scope.list, page);
      PKSpilledLayers spilled;
      DrawInto(rulers, current, v.lineWidth, &spilled.list);
      item->SaveAfter(current, current->GetId(), current->GetBaseKind(), scope.list, page);
      pkAddUndoWithSpilledLayers(page, scope.view, current, item.release(), spilled.list);
    } else {
      PKRasterChangeStep step(page, current, kHistoryName);
      // The drawing runs while the argument is evaluated, after step was constructed and before
      // Commit gets the touched rectangle.
      step.Commit(DrawInto(rulers, current, v.lineWidth, nullptr), scope.view);
    }
    current->PushModify();
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes);
  }

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      auto step = std::make_unique<PKCommandRulerDrawLine>();
      step->CreateSettingsRecord();
      auto* r = static_cast<Record*>(step->GetSettings());
      r->SetTarget(v.target);
      // The resolution really used is recorded: a raster choice of 0 at base 600 is stored as 600.
      r->layerResolution = v.target == Record::kTargetRaster && v.resolution > 0 ? v.resolution : base;
      r->layerName = v.name;
      r->lineWidth = v.lineWidth;
      // The palette owns the step only if it accepts it; a refused step is freed with the pointer.
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  return 1;
}

int PKCommandRulerDrawLine::EditSettings() {
  auto* record = dynamic_cast<Record*>(GetSettings());
  if (!record) return 2;
  PKRulerChangeDialogValues v;
  v.target = record->GetTarget();
  v.resolution = record->layerResolution;
  v.name = record->layerName;
  v.lineWidth = record->lineWidth;
  v.preset = 1;
  const int answer = pkGetCommandDialogHost()->RunRulerDrawLineDialog(record->baseResolution, 0, v);
  if (answer != IDOK) return answer;
  // The record is written only after OK, so cancelling leaves the step as it was.
  record->SetTarget(v.target);
  record->layerResolution = v.resolution;
  record->layerName = v.name;
  record->lineWidth = v.lineWidth;
  SetRecordedFlag(1);
  return answer;
}

}  // namespace PKTOOL
