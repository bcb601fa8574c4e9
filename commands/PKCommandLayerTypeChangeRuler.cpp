// The ruler form of the layer type change: the rulers of a ruler layer drawn
// as lines into the drawing layer that holds it, or into a new raster or
// vector layer placed above the current one; the ruler layer goes unless it
// is kept.
#include <memory>
#include <new>
#include <vector>

#include "KxException.h"
#include "KxTArray.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKAppHost.h"
#include "PKCommandDialogHost.h"
#include "PKCommandHost.h"
#include "PKCommandLayerTypeChange.h"
#include "PKCommandSettingsDataLayerTypeChange.h"
#include "PKCommandStrings.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRestoreLayer.h"
#include "PKDoItemVectorLayer.h"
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
#include "PKRasterUndoRecorder.h"
#include "PKRulerLayer.h"
#include "PKRulerOutline.h"
#include "PKVector.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kConvertName = 17068;
constexpr uint32_t kRasterizeName = 17079;
constexpr int32_t kTargetHolder = kUiKindRaster, kTargetRaster = kUiKindRasterV3, kTargetVector = kUiKindVector;

// The vector engine's strokes of a vector layer, which its undo items keep;
// a layer that has drawn nothing yet is given its empty strokes.
PKVector* VectorStrokesOf(PKLayer* layer) {
  if (!layer || layer->GetTypeCode() != kLayerVector) return nullptr;
  if (!layer->GetVectorData()) layer->CreateVectorData();
  return dynamic_cast<PKVector*>(layer->GetVectorData());
}

// The layer pixels that lines of the given width along the rulers can touch.
KxRect RulerPixelBounds(const PKRulerLayer& rulers, const PKLayer& layer, const KxLength& width) {
  const double resolution = layer.GetResolution();
  const double widthPixels = width.GetAs(KxLength::kUnitInch) * resolution;
  const KxPoint at = layer.GetPositionInLayerPixels();
  KxRect bounds = const_cast<PKRulerLayer&>(rulers).GetRulerBounds();
  const int margin = static_cast<int>(widthPixels) + 2;
  auto px = [&](int v, int shift) { return static_cast<int>(v * resolution / 9600.0) - shift; };
  return KxRect(px(bounds.left, at.x) - margin, px(bounds.top, at.y) - margin, px(bounds.right, at.x) + margin,
                px(bounds.bottom, at.y) + margin);
}

// The rulers drawn into the layer's image, which lies at the layer's place on
// the page.
void DrawRulersInto(const PKRulerLayer& rulers, PKLayer& layer, const KxLength& width) {
  const double resolution = layer.GetResolution();
  const double widthPixels = width.GetAs(KxLength::kUnitInch) * resolution;
  const KxPoint at = layer.GetPositionInLayerPixels();
  pkDrawRulerOutlines(rulers, layer.GetImage(), resolution, widthPixels, 0xff000000u, 0, KxPointD(at.x, at.y));
}

// The rulers drawn as lines into the layer that holds them, by the ruler
// layer's own rasterising, as one undo step of that layer. The strokes it
// adds to a vector holder are kept before and after, so that they too can
// be taken back.
void RasterizeIntoHolder(PKPageDocument* page, PKPageEditViewBase* view, PKRulerLayer& rulers, PKLayer* holder,
                         const KxLength& width) {
  if (holder->GetTypeCode() == kLayerVector) {
    PKVector* strokes = VectorStrokesOf(holder);
    if (!strokes) return;
    auto item = std::make_unique<PKDoItemVectorLayer>(holder->GetId());
    pkNameUndoItem(item.get(), kRasterizeName);
    const KxRect area = strokes->PixelToVectorRect(RulerPixelBounds(rulers, *holder, width));
    item->SaveRect(PKDoItemVectorLayer::kBefore, &area, *strokes, area);
    // Strokes that do not fit into a full holder go on in new layers above it.
    PKSpilledLayers spilled;
    {
      struct Overflow {
        PKRulerLayer& rulers;
        ~Overflow() { rulers.SetStrokeOverflow(nullptr); }
      } overflow{rulers};
      rulers.SetStrokeOverflow(&spilled.list);
      if (!rulers.RasterizeIntoLayer(holder, view, width, nullptr)) return;
    }
    item->SaveRect(PKDoItemVectorLayer::kAfter, &area, *strokes, area);
    pkAddUndoWithSpilledLayers(page, view, holder, item->IsComplete() ? item.release() : nullptr, spilled.list);
    return;
  }
  auto step = std::make_unique<PKDoItemMulti>();
  pkNameUndoItem(step.get(), kRasterizeName);
  try {
    PKRasterUndoRecorder recorder(page, step.get());
    rulers.RasterizeIntoLayer(holder, view, width, &recorder);
  } catch (...) {
    // The recorder took the page's pixel backup for the holder; it follows
    // the current layer again.
    if (PKLayer* current = page->GetCurrentLayer(); current && current != holder) page->BackupLayer(current);
    throw;
  }
  if (PKLayer* current = page->GetCurrentLayer(); current && current != holder) page->BackupLayer(current);
  if (step->HasChildren()) page->AddUndoItem(step.release(), view);
}

}  // namespace

int PKCommandLayerTypeChange::ConvertRulerLayer(PKPageDocument* page, PKPageEditViewBase* view, PKLayerArray* list,
                                                PKLayer* layer) {
  using Record = PKCommandSettingsDataLayerTypeChange;
  auto* source = dynamic_cast<PKRulerLayer*>(layer);
  if (!source || source->GetObjectCount() == 0) return 0;
  PKLayer* holder = source->IsAttachedRuler() ? DrawableHolder(*list, source) : nullptr;
  const int locked = source->IsLockedEffective();
  const int32_t base = static_cast<int32_t>(page->GetPageInfo()->GetBaseResolution());

  // The parameters: the dialog, or the recorded step.
  auto* record = dynamic_cast<Record*>(GetSettings());
  int showDialog = ShouldShowDialog() || !record || record->mode != Record::kModeRuler;
  int usable = record && record->mode == Record::kModeRuler;
  if (!showDialog && ((static_cast<int32_t>(record->ruler.kind) == kTargetRaster &&
                       !FindLayerKindChoice(record->ruler.resolution, kTargetRaster, base)) ||
                      (locked && !record->ruler.keepSource) ||
                      (static_cast<int32_t>(record->ruler.kind) != kTargetRaster &&
                       static_cast<int32_t>(record->ruler.kind) != kTargetVector &&
                       static_cast<int32_t>(record->ruler.kind) != kTargetHolder))) {
    showDialog = 1;
    usable = 0;
  }
  PKRulerChangeDialogValues v;
  if (usable) {
    v.target = static_cast<int32_t>(record->ruler.kind);
    v.resolution = record->ruler.resolution;
    v.name = record->ruler.name;
    v.lineWidth = record->ruler.lineWidth;
    v.keepSource = record->ruler.keepSource;
    v.preset = PKActionPalette::IsPlaying() ? 1 : 0;
  }
  if (showDialog) {
    if (pkGetCommandDialogHost()->RunRulerChangeDialog(base, holder != nullptr, locked, v) != IDOK) {
      if (PKActionPalette::IsPlaying()) pkGetCommandHost()->SetStopRequested(1);
      return 0;
    }
  } else {
    pkMakeUniqueLayerName(view, page, v.name);
  }
  if (locked) v.keepSource = 1;

  KxWaitCursor wait;
  if (v.target == kTargetHolder) {
    // Into the holder, as that layer's own step.
    if (!holder) return 0;
    RasterizeIntoHolder(page, view, *source, holder, v.lineWidth);
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes);
    return 0;
  }
  if (v.target != kTargetRaster && v.target != kTargetVector) return 0;

  // A raster layer at the chosen resolution, or a vector layer at the
  // page's, which takes the rulers as strokes.
  const bool vector = v.target == kTargetVector;
  PKLayerProperties defaults;
  pkGetAppHost()->CopyLayerKindSettings(defaults, kTargetRaster);
  const double resolution = !vector && v.resolution > 0 ? v.resolution : base;
  std::unique_ptr<PKLayer> made(page->AddLayer(0, 0, defaults.bitDepth > 0 ? defaults.bitDepth : 2, resolution,
                                               v.name.GetStr(), vector ? kLayerVector : kLayerRasterV3, 1));
  if (!made || (!vector && !made->GetImage())) throw std::bad_alloc();
  PKLayer* result = made.get();
  // Strokes that do not fit into the new vector layer go on in further layers above it.
  PKSpilledLayers spilled;
  if (vector) {
    struct Overflow {
      PKRulerLayer* rulers;
      ~Overflow() { rulers->SetStrokeOverflow(nullptr); }
    } overflow{source};
    source->SetStrokeOverflow(&spilled.list);
    source->DrawIntoLayer(result, v.lineWidth, 0);
  } else {
    DrawRulersInto(*source, *result, v.lineWidth);
  }

  auto group = std::make_unique<PKDoItemMulti>();
  pkNameUndoItem(group.get(), kConvertName);
  std::vector<PKLayer*> added;
  bool removed = false;
  try {
    page->InsertLayer(result, page->PlaceLayerAboveCurrent(result), 1);
    made.release();
    added.push_back(result);
    if (std::unique_ptr<PKLayer> rulers(result->CreateAttachedRuler(kLayerRuler)); rulers) {
      page->InsertLayer(rulers.get(), list->IndexOf(result), 0);
      added.insert(added.begin(), rulers.release());
    }
    for (PKLayer* l : added) {
      PKDoItem* item = CreateLayerAddedItem(page, l, nullptr);
      if (!item) throw std::bad_alloc();
      group->AddChild(item);
    }
    pkInsertSpilledLayers(page, result, spilled.list, *group);
    if (!v.keepSource) {
      const bool attached = source->IsAttachedRuler() != 0;
      PKDoItem* item = CreateLayerRemovedItem(page, source, nullptr);
      if (!item) throw std::bad_alloc();
      group->AddChild(item);
      page->RemoveLayer(source, 1);
      removed = true;
      // A holder left without rulers stops showing them as layers.
      if (attached) ResetEmptyRulerHolders(list, group.get());
    }
    page->AddUndoItem(group.release(), view);
  } catch (...) {
    // Without its undo step nothing of the conversion stays.
    if (!removed)
      for (auto it = added.rbegin(); it != added.rend(); ++it) page->RemoveLayer(*it, 1);
    throw;
  }
  PKLayerCommandScope::ShowNewLayer(page, view, list, result);

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      auto step = std::make_unique<PKCommandLayerTypeChange>();
      step->CreateSettingsRecord();
      auto* r = static_cast<Record*>(step->GetSettings());
      r->mode = Record::kModeRuler;
      r->ruler.keepSource = v.keepSource;
      r->ruler.newLayer = 1;
      r->ruler.kind = static_cast<uint32_t>(v.target);
      r->ruler.resolution = static_cast<int32_t>(resolution);
      r->ruler.name = v.name;
      r->ruler.lineWidth = v.lineWidth;
      r->ruler.baseResolution = base;
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  return 1;
}

}  // namespace PKTOOL
