#include "PKCommandLayerTypeChange.h"

#include <memory>
#include <new>
#include <vector>

#include "KxAlert.h"
#include "KxException.h"
#include "KxTArray.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKBitmapLayer.h"
#include "PKCommandContext.h"
#include "PKCommandDialogHost.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataLayerTypeChange.h"
#include "PKCommandStrings.h"
#include "PKConvertLayerInfo.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRestoreLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerFactory.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKLayerUndoItems.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKRulerLayer.h"
#include "PKVectorLayer.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kUnchanged = 0x8000080cu;
constexpr uint32_t kLastDrawingLayerStays = 0x800007fbu;

int CountDrawingLayers(const PKLayerArray& list) {
  int n = 0;
  for (int i = list.First(); i < list.GetCount(); ++i)
    if (list.GetLayer(i) && list.GetLayer(i)->GetBaseKind() == kLayerRaster) ++n;
  return n;
}

}  // namespace

PKLayer* PKCommandLayerTypeChange::DrawableHolder(const PKLayerArray& list, PKLayer* held) {
  PKLayer* holder = list.GetParentFolder(held);
  if (!holder || holder->IsLockedEffective() || !LayerTypeHas(holder->GetTypeCode(), kColTakesRulerLine))
    return nullptr;
  // A vector layer takes the lines as strokes, the others into their image.
  return holder->GetTypeCode() == kLayerVector || holder->GetImage() ? holder : nullptr;
}

PKLayer* pkConvertLayerForTypeChange(PKPageDocument* page, PKLayer* source, const PKNewLayerDialogValues& v,
                                     KxTArray<PKLayer*>* extras, PKPageViewBase* /*view: the page finds its own*/) {
  // Reverse, selection and mask layers are 1-bit images of what the source
  // shows; vector and tone results need the vectoriser and the screen tones.
  const uint32_t type = v.typeCode;
  if (page && source && type == kLayerRuler && source->GetTypeCode() == kLayerVector) {
    // A vector layer's strokes become curve rulers of a new ruler layer.
    _CONVERTLAYERINFO info;
    info.source = source;
    info.type = kLayerRuler;
    info.name = v.name;
    return page->ConvertLayer(info);
  }
  if (page && source && type == kLayerVector) {
    // The source's lines traced into strokes of a new vector layer by the page.
    PKVectorizeOptions options;
    options.maxLineWidth = v.maxLineWidth;
    options.samplingLevel = v.samplingLevel;
    options.white = v.white;
    _CONVERTLAYERINFO info;
    info.source = source;
    info.type = kLayerVector;
    info.name = v.name;
    info.vectorize = &options;
    info.extraLayers = extras;
    return page->ConvertLayer(info);
  }
  const bool oneBit = LayerTypeHas(type, kColOneBit);
  if (!page || !source || (type != kLayerRasterV3 && !oneBit)) return nullptr;
  const int depth = oneBit ? 1 : v.bitDepth;
  const double resolution = v.resolution > 0 ? v.resolution : page->GetPageInfo()->GetBaseResolution();
  std::unique_ptr<PKLayer> made(
      page->AddLayer(0, 0, depth, resolution, v.name.GetStr(), type, !oneBit && v.sketch ? 2 : 1));
  auto* result = dynamic_cast<PKBitmapLayer*>(made.get());
  if (!result || result->GetTypeCode() != type) return nullptr;
  PKLayer* sources[] = {source};
  result->ComposeLayers(sources, 1, depth, resolution, v.name.GetStr(), 0);
  result->SetMainColor(source->GetMainColor());
  result->SetSubColor(source->GetSubColor());
  result->SetPaletteColor(source->GetPaletteColor());
  return made.release();
}

PKCommandLayerTypeChange::PKCommandLayerTypeChange() { SetupFromTable(kNumber); }

void PKCommandLayerTypeChange::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataLayerTypeChange()); }

int PKCommandLayerTypeChange::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayerCommandScope scope(*this, context, page);
  try {
    PKLayerArray* list = scope.list;
    if (!list || list->CountSelected(0) > 1) return 0;
    PKLayer* source = scope.Current();
    if (!source) return 0;
    const uint32_t base = source->GetBaseKind();
    if (LayerTypeHas(base, kColDrawingRole)) return ConvertDrawingLayer(page, scope.view, list, source);
    if (source->GetTypeCode() == kLayerRuler) return ConvertRulerLayer(page, scope.view, list, source);
    if (source->GetTypeCode() == kLayerFrameLine) return ConvertFrameLineLayer(page, scope.view, list, source);
    return 0;
  } catch (const KxException& error) {
    if (error.GetErrorCode() != 0) pkGetPageServices()->ShowError(error);
  } catch (const std::bad_alloc&) {
    pkGetPageServices()->ShowErrorCode(8);
  }
  return 0;
}

int PKCommandLayerTypeChange::ConvertDrawingLayer(PKPageDocument* page, PKPageEditViewBase* view, PKLayerArray* list,
                                                  PKLayer* source) {
  using Record = PKCommandSettingsDataLayerTypeChange;
  const int drawingLayers = CountDrawingLayers(*list);
  const int mustKeep = source->IsLockedEffective() || (source->GetBaseKind() == kLayerRaster && drawingLayers == 1);
  const int32_t base = static_cast<int32_t>(page->GetPageInfo()->GetBaseResolution());

  // The parameters: the dialog, or the recorded step.
  auto* record = dynamic_cast<Record*>(GetSettings());
  int showDialog = ShouldShowDialog() || !record || record->mode != Record::kModeDrawing;
  int usable = record && record->mode == Record::kModeDrawing;
  if (!showDialog && (!FindLayerKindChoice(record->resolution, static_cast<int>(record->kind), base) ||
                      (mustKeep && !record->keepSource))) {
    showDialog = 1;
    usable = 0;
  }
  PKNewLayerDialogValues v;
  if (usable) record->ToDialog(v);
  v.name = source->GetName();
  if (showDialog) {
    v.preset = PKActionPalette::IsPlaying() && usable ? 1 : 0;
    const PKPageInfo* info = page->GetPageInfo();
    if (pkGetCommandDialogHost()->RunNewLayerDialog(info->GetPageWidth(), info->GetPageHeight(), base,
                                                    PKCommandDialogHost::kModeTypeChange, mustKeep, v) != IDOK) {
      if (PKActionPalette::IsPlaying()) pkGetCommandHost()->SetStopRequested(1);
      return 0;
    }
    if (mustKeep) v.keepSource = 1;
  }

  // Nothing would change: the same kind, depth, resolution and output.
  const uint32_t sourceType = source->GetTypeCode();
  const bool sameKind = v.typeCode == sourceType;
  const bool unchanged = sameKind && (LayerTypeHas(sourceType, kColArea) ||
                                     (v.bitDepth == source->GetBitDepth() &&
                                      v.resolution == static_cast<int32_t>(source->GetResolution()) &&
                                      (v.sketch != 0) == (source->GetOutputAttribute() == 2)));
  if (unchanged) {
    pkCommandAlert(kUnchanged);
    return 0;
  }

  KxWaitCursor wait;
  KxTArray<PKLayer*> extraList;
  std::unique_ptr<PKLayer> made(pkConvertLayerForTypeChange(page, source, v, &extraList, view));
  // The further layers a full vector layer spilled into, owned here until inserted.
  std::vector<std::unique_ptr<PKLayer>> extras;
  for (int i = 0; i < extraList.GetSize(); ++i) extras.emplace_back(extraList[i]);
  if (!made) return 0;
  PKLayer* result = made.get();
  result->SetFolderDepth(source->GetFolderDepth());
  if (result->GetTypeCode() == kLayerRasterV3 && v.bitDepth == 8)
    pkSetLayerReduction(result, static_cast<int>(v.method), v.threshold);

  KxTArray<PKLayer*> members;
  list->CollectFolderMembers(source, 0, members);  // top down
  std::vector<PKLayer*> added;  // the new layer last
  std::vector<PKLayer*> removed;
  auto group = std::make_unique<PKDoItemMulti>();
  pkNameUndoItem(group.get(), 17068);
  bool inserted = false;
  try {
    page->InsertLayer(result, page->PlaceLayerAboveCurrent(result), 1);
    made.release();
    inserted = true;
    if (v.keepSource || members.GetCount() == 0) {
      std::unique_ptr<PKLayer> ruler(result->CreateAttachedRuler(kLayerRuler));
      if (ruler) {
        ruler->SetFolderDepth(result->GetFolderDepth() + 1);
        page->InsertLayer(ruler.get(), list->IndexOf(result), 0);
        added.push_back(ruler.release());
      }
    } else {
      // Copies of the source's rulers, below the new layer in their order.
      for (int i = members.GetCount() - 1; i >= 0; --i) {
        std::unique_ptr<PKLayer> copy(members[i]->CloneForDocument(1, members[i]->GetResolution(), nullptr, nullptr));
        if (!copy) throw std::bad_alloc();
        page->InsertLayer(copy.get(), list->IndexOf(result), 0);
        added.push_back(copy.release());
      }
    }
    added.push_back(result);
    // Further layers of a vector result, above it in their order.
    for (size_t i = 0; i < extras.size(); ++i) {
      extras[i]->SetFolderDepth(result->GetFolderDepth());
      page->InsertLayer(extras[i].get(), list->IndexOf(result) + 1 + int(i), 0);
      added.push_back(extras[i].release());
    }
    for (PKLayer* layer : added) {
      PKDoItem* item = CreateLayerAddedItem(page, layer, nullptr);
      if (!item) throw std::bad_alloc();
      group->AddChild(item);
    }
    if (!v.keepSource) {
      if (drawingLayers > 1 || result->GetBaseKind() != kLayerSelectArea || source->GetBaseKind() == kLayerSelectArea) {
        std::vector<PKLayer*> going{source};
        for (int i = 0; i < members.GetCount(); ++i) going.push_back(members[i]);
        for (auto it = going.rbegin(); it != going.rend(); ++it) {
          PKDoItem* item = CreateLayerRemovedItem(page, *it, nullptr);
          if (!item) throw std::bad_alloc();
          group->AddChild(item);
        }
        for (auto it = going.rbegin(); it != going.rend(); ++it) {
          removed.push_back(*it);
          page->RemoveLayer(*it, 1);
        }
      } else {
        pkCommandAlert(kLastDrawingLayerStays);
      }
    }
    page->AddUndoItem(group.release(), view);
  } catch (...) {
    // Without its undo step nothing of the conversion stays.
    if (removed.empty()) {
      for (auto it = added.rbegin(); it != added.rend(); ++it)
        if (*it != result) page->RemoveLayer(*it, 1);
      if (inserted) page->RemoveLayer(result, 1);
    }
    throw;
  }
  PKLayerCommandScope::ShowNewLayer(page, view, list, result);

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      auto step = std::make_unique<PKCommandLayerTypeChange>();
      step->CreateSettingsRecord();
      auto* r = static_cast<Record*>(step->GetSettings());
      r->FromDialog(v);
      r->mode = Record::kModeDrawing;
      r->toneMode = 1;
      r->baseResolution = base;
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  return 1;
}

int PKCommandLayerTypeChange::EditSettings() {
  using Record = PKCommandSettingsDataLayerTypeChange;
  auto* record = dynamic_cast<Record*>(GetSettings());
  if (!record) return 2;
  if (record->mode == Record::kModeRuler) {
    PKRulerChangeDialogValues v;
    v.target = static_cast<int32_t>(record->ruler.kind);
    v.resolution = record->ruler.resolution;
    v.name = record->ruler.name;
    v.lineWidth = record->ruler.lineWidth;
    v.keepSource = record->ruler.keepSource;
    v.preset = 1;
    const int answer = pkGetCommandDialogHost()->RunRulerChangeDialog(record->ruler.baseResolution, 1, 0, v);
    if (answer != IDOK) return answer;
    record->ruler.kind = static_cast<uint32_t>(v.target);
    record->ruler.newLayer = v.target == kUiKindRaster ? 0 : 1;  // drawn into the holder
    record->ruler.resolution = v.resolution;
    record->ruler.name = v.name;
    record->ruler.lineWidth = v.lineWidth;
    record->ruler.keepSource = v.keepSource;
    SetRecordedFlag(1);
    return answer;
  }
  if (record->mode == Record::kModeFrameLine) return EditFrameLineSettings(*record);
  if (record->mode != Record::kModeDrawing) return 2;
  PKNewLayerDialogValues v;
  record->ToDialog(v);
  v.preset = 1;
  const int answer = pkGetCommandDialogHost()->RunNewLayerDialog(KxLength(), KxLength(), record->baseResolution,
                                                                 PKCommandDialogHost::kModeTypeChange, 0, v);
  if (answer != IDOK) return answer;
  const int32_t base = record->baseResolution;
  record->FromDialog(v);
  record->toneMode = 1;
  record->baseResolution = base;
  SetRecordedFlag(1);
  return answer;
}

}  // namespace PKTOOL
