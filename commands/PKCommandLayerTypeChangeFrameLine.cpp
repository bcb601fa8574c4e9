// The frame-line form of the layer type change: the frames of a frame-line
// layer drawn as lines into the drawing layer that holds it, or made into
// any of a new raster or vector layer of their lines, a ruler layer with
// copies of the frame rulers and panel layers around the frames; the
// frame-line layer goes unless it is kept. One undo step.
#include <algorithm>
#include <memory>
#include <new>
#include <tuple>
#include <vector>

#include "KxException.h"
#include "KxTArray.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKAppHost.h"
#include "PKCommandDialogHost.h"
#include "PKCommandHost.h"
#include "PKCommandLayerTypeChange.h"
#include "PKCommandRulerFrameLine.h"
#include "PKCommandSettingsDataLayerTypeChange.h"
#include "PKCommandStrings.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRestoreLayer.h"
#include "PKFrameLineLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerFactory.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKLayerUndoItems.h"
#include "PKLayerUndoRecorders.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kConvertName = 17068;
constexpr int32_t kTargetHolder = kUiKindRaster, kTargetRaster = kUiKindRasterV3, kTargetVector = kUiKindVector;

// A run that cannot go on: the system's last error when one is set, else
// nothing shown; the undo items made so far are not added.
[[noreturn]] void FailRun() {
  const int code = static_cast<int>(qzGetLastError());
  throw KxException(code, KXALERT_FROM_CODE);
}

// The record's fields and the dialog's that match them, in the same order (the
// image kind is converted apart).
auto RecordFields(auto& r) {
  return std::tie(r.keepSource, r.makeImage, r.makeRulerLayer, r.makePanels, r.margin, r.onePanel, r.imageResolution,
                  r.imageBitDepth, r.panelColor, r.panelResolution, r.imageName, r.rulerName, r.panelName);
}
auto DialogFields(auto& v) {
  return std::tie(v.keepSource, v.makeImage, v.makeRulerLayer, v.makePanels, v.marginMm, v.onePanel, v.imageResolution,
                  v.imageBitDepth, v.panelColor, v.panelResolution, v.imageName, v.rulerName, v.panelName);
}

void FromRecord(const PKCommandSettingsDataLayerTypeChange::FrameLine& r, PKFrameLineChangeDialogValues& v) {
  DialogFields(v) = RecordFields(r);
  v.imageKind = static_cast<int32_t>(r.imageKind);
}

void ToRecord(const PKFrameLineChangeDialogValues& v, PKCommandSettingsDataLayerTypeChange::FrameLine& r) {
  RecordFields(r) = DialogFields(v);
  r.imageKind = static_cast<uint32_t>(v.imageKind);
}

}  // namespace

int PKCommandLayerTypeChange::ConvertFrameLineLayer(PKPageDocument* page, PKPageEditViewBase* view,
                                                    PKLayerArray* list, PKLayer* layer) {
  using Record = PKCommandSettingsDataLayerTypeChange;
  auto* frames = dynamic_cast<PKFrameLineLayer*>(layer);
  if (!frames || frames->GetObjectCount() == 0) return 0;
  PKLayer* holder = frames->IsFrameLineAsRaster() ? DrawableHolder(*list, frames) : nullptr;
  // Panels are made on the page only, from frames of their own.
  const int panelsBarred = (view && view->GetOpenedFrame()) || frames->IsAttachedRuler() ? 1 : 0;
  const int locked = frames->IsLockedEffective() ? 1 : 0;
  const int32_t base = static_cast<int32_t>(page->GetPageInfo()->GetBaseResolution());

  // The parameters: the dialog, or the recorded step.
  auto* record = dynamic_cast<Record*>(GetSettings());
  int showDialog = ShouldShowDialog() || !record || record->mode != Record::kModeFrameLine;
  int usable = record && record->mode == Record::kModeFrameLine;
  if (!showDialog) {
    const Record::FrameLine& r = record->frameLine;
    const bool imageOffered = !(r.makeImage && r.imageKind == uint32_t(kTargetRaster)) ||
                              FindLayerKindChoice(r.imageResolution, kTargetRaster, base);
    const bool panelsOffered = !r.makePanels || FindLayerKindChoice(r.panelResolution, kUiKindPanel, base);
    if ((locked && !r.keepSource) || !imageOffered || !panelsOffered) {
      showDialog = 1;
      usable = 0;
    }
  }
  PKFrameLineChangeDialogValues v;
  if (usable) FromRecord(record->frameLine, v);
  if (showDialog) {
    v.preset = usable && PKActionPalette::IsPlaying() ? 1 : 0;
    if (pkGetCommandDialogHost()->RunFrameLineChangeDialog(base, panelsBarred, holder != nullptr, locked, v) !=
        IDOK) {
      if (PKActionPalette::IsPlaying()) pkGetCommandHost()->SetStopRequested(1);
      return 0;
    }
  } else {
    pkMakeUniqueLayerName(view, page, v.imageName);
    pkMakeUniqueLayerName(view, page, v.rulerName);
    pkMakeUniqueLayerName(view, page, v.panelName);
  }
  if (locked) v.keepSource = 1;
  if (panelsBarred) v.makePanels = 0;

  KxWaitCursor wait;
  if (v.makeImage && v.imageKind == kTargetHolder) {
    // Into the holder, as that layer's own step; nothing is recorded.
    if (holder) pkDrawFrameLinesIntoHolder(page, view, frames, holder);
    return 0;
  }
  if (v.makeImage && v.imageKind != kTargetRaster && v.imageKind != kTargetVector) return 0;

  const KxLength margin(v.marginMm, KxLength::kUnitMillimeter, pkGetAppHost()->GetPageResolutionStandard());
  const int formerIndex = list->IndexOf(frames);
  const bool vectorImage = v.imageKind == kTargetVector;
  auto group = std::make_unique<PKDoItemMulti>();
  pkNameUndoItem(group.get(), kConvertName);
  std::vector<PKLayer*> added;  // in the page, in the order they went in
  PKLayer* shown = nullptr;     // the layer made current at the end
  bool removed = false;
  KxTArray<PKLayer*> panels;    // the page's panels, made before they are listed in added
  auto addedItem = [&](PKLayer* l) {
    PKDoItem* item = CreateLayerAddedItem(page, l, nullptr);
    if (!item) throw std::bad_alloc();
    group->AddChild(item);
  };
  try {
    if (v.makePanels) {
      // One panel per frame also holds that frame's lines when an image is asked for.
      const int drawInto = v.makeImage && !v.onePanel ? 1 : 0;
      qzSetLastError(0);
      const int made = page->ConvertFrameRulersToPanels(
          v.onePanel, margin, v.panelColor, v.panelResolution, v.panelName.GetStr(), drawInto,
          vectorImage ? kTargetVector : kTargetRaster, v.imageResolution, v.imageName.GetStr(), panels);
      // A failed creation has taken its panels out again.
      if (!made) FailRun();
      for (PKLayer* panel : panels) {
        added.push_back(panel);
        addedItem(panel);
        shown = panel;
      }
    }
    if (v.makeImage && (!v.makePanels || v.onePanel)) {
      std::unique_ptr<PKLayer> image(page->AddLayer(0, 0, v.imageBitDepth > 0 ? v.imageBitDepth : 2,
                                                    vectorImage ? base : v.imageResolution, v.imageName.GetStr(),
                                                    vectorImage ? kLayerVector : kLayerRasterV3, 1));
      if (!image || (!vectorImage && !image->GetImage())) FailRun();
      PKLayer* result = image.get();
      // Strokes that do not fit into the new vector layer go on in further layers above it.
      PKSpilledLayers spilled;
      {
        struct Overflow {
          PKFrameLineLayer* frames;
          ~Overflow() { frames->SetStrokeOverflow(nullptr); }
        } overflow{frames};
        if (vectorImage) frames->SetStrokeOverflow(&spilled.list);
        frames->RenderIntoLayer(result);
      }
      page->InsertLayer(result, page->PlaceLayerAboveCurrent(result), 1);
      image.release();
      added.push_back(result);
      if (std::unique_ptr<PKLayer> rulers(result->CreateAttachedRuler(kLayerRuler)); rulers) {
        rulers->SetFolderDepth(result->GetFolderDepth() + 1);
        page->InsertLayer(rulers.get(), list->IndexOf(result), 0);
        added.push_back(rulers.get());
        addedItem(rulers.release());
      }
      addedItem(result);
      pkInsertSpilledLayers(page, result, spilled.list, *group);
      shown = result;
    }
    if (v.makeRulerLayer) {
      std::unique_ptr<PKLayer> made(CreateLayer(kLayerRuler, -1, page->GetPageInfo()));
      auto* rulers = dynamic_cast<PKRulerLayer*>(made.get());
      if (!rulers) FailRun();
      rulers->Initialize(v.rulerName.GetStr());
      rulers->SetFolderDepth(frames->GetFolderDepth());
      frames->CopyObjectsTo(rulers);
      page->InsertLayer(rulers, formerIndex + 1, 1);
      made.release();
      added.push_back(rulers);
      addedItem(rulers);
      shown = rulers;
    }
    if (!v.keepSource) {
      PKDoItem* item = CreateLayerRemovedItem(page, frames, nullptr);
      if (!item) throw std::bad_alloc();
      group->AddChild(item);
      page->RemoveLayer(frames, 1);
      removed = true;
    }
    if (!group->HasChildren()) FailRun();
    page->AddUndoItem(group.release(), view);
  } catch (...) {
    // Without its undo step nothing of the conversion stays.
    if (!removed) {
      for (auto it = added.rbegin(); it != added.rend(); ++it) page->RemoveLayer(*it, 1);
      for (int i = panels.GetCount() - 1; i >= 0; --i)
        if (std::find(added.begin(), added.end(), panels[i]) == added.end()) page->RemoveLayer(panels[i], 1);
    }
    throw;
  }
  if (shown) PKLayerCommandScope::ShowNewLayer(page, view, list, shown);
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout |
                                                 PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      auto step = std::make_unique<PKCommandLayerTypeChange>();
      step->CreateSettingsRecord();
      auto* r = static_cast<Record*>(step->GetSettings());
      r->mode = Record::kModeFrameLine;
      ToRecord(v, r->frameLine);
      r->frameLine.baseResolution = base;
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  return 1;
}

int PKCommandLayerTypeChange::EditFrameLineSettings(PKCommandSettingsDataLayerTypeChange& record) {
  PKFrameLineChangeDialogValues v;
  FromRecord(record.frameLine, v);
  v.preset = 1;
  const int answer = pkGetCommandDialogHost()->RunFrameLineChangeDialog(record.frameLine.baseResolution, 0, 0, 0, v);
  if (answer != IDOK) return answer;
  const int32_t base = record.frameLine.baseResolution;
  ToRecord(v, record.frameLine);
  record.frameLine.baseResolution = base;
  SetRecordedFlag(1);
  return answer;
}

}  // namespace PKTOOL
