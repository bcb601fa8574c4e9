#include "PKCommandLayerMerge.h"

#include <memory>
#include <new>
#include <vector>

#include "KxAlert.h"
#include "KxException.h"
#include "KxString.h"
#include "KxTArray.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKAppHost.h"
#include "PKBitmapLayer.h"
#include "PKCommandContext.h"
#include "PKCommandDialogHost.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataLayerMerge.h"
#include "PKCommandStrings.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRestoreLayer.h"
#include "PKGuideLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerFactory.h"
#include "PKLayerKindTable.h"
#include "PKLayerUndoItems.h"
#include "PKLockLayerSettings.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKVectorLayer.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kDifferentKinds = 0x800007f0u;
constexpr uint32_t kNotContiguous = 0x800007f1u;
constexpr uint32_t kNotSeveral = 0x800007f2u;
constexpr uint32_t kLockedSelected = 0x80000829u;
constexpr uint32_t kNoClosedRulers = 0x80000805u;
constexpr uint32_t kAskLeaveOpenRulers = 0xd0000806u;

constexpr uint32_t kMergeName = 17067;

// An undo item of the merge's step; one that could not be made fails the merge.
void AddStep(PKDoItemMulti& group, PKDoItem* item) {
  if (!item) throw std::bad_alloc();
  group.AddChild(item);
}

// The run (entries low..high of the list, given top down) gives way to the
// merged result as one undo step: the result goes in above entry high,
// followed by the layers made to go with it (its ruler and frame-line layers,
// each placed at the result's index, so directly below it), and the run's
// layers go unless they are kept. A failure before any layer went puts the page back as it was, the
// run's selection too, and passes on. The result is then shown as current.
void ReplaceRun(PKPageDocument* page, PKPageEditViewBase* view, PKLayerArray* list, std::unique_ptr<PKLayer> made,
                std::vector<std::unique_ptr<PKLayer>> companions, const std::vector<PKLayer*>& run, int high,
                int keepSource, std::vector<std::unique_ptr<PKLayer>> spilled = {}) {
  PKLayer* result = made.get();
  auto group = std::make_unique<PKDoItemMulti>();
  KxString name;
  LoadCommandString(name, kMergeName);
  group->SetName(name.GetStr());
  std::vector<int> selected;
  for (PKLayer* layer : run) selected.push_back(layer->IsSelected());
  std::vector<PKLayer*> added;
  std::vector<PKLayer*> removed;
  try {
    for (PKLayer* layer : run) layer->SetSelected(0);
    const int at = page->InsertLayer(result, high + 1, 1);
    made.release();
    added.push_back(result);
    for (std::unique_ptr<PKLayer>& companion : companions) {
      const int below = list->IndexOf(result);
      page->InsertLayer(companion.get(), below >= 0 ? below : at, 0);
      added.push_back(companion.release());
    }
    for (auto it = added.rbegin(); it != added.rend(); ++it) AddStep(*group, CreateLayerAddedItem(page, *it, nullptr));
    // The further layers a full vector result spilled into, directly above it.
    for (size_t i = 0; i < spilled.size(); ++i) {
      PKLayer* more = spilled[i].get();
      more->SetFolderDepth(result->GetFolderDepth());
      page->InsertLayer(more, list->IndexOf(result) + 1 + int(i), 0);
      added.push_back(spilled[i].release());
      AddStep(*group, CreateLayerAddedItem(page, more, nullptr));
    }
    if (!keepSource) {
      for (PKLayer* layer : run) AddStep(*group, CreateLayerRemovedItem(page, layer, nullptr));
      for (PKLayer* layer : run) {
        if (!page->RemoveLayer(layer, 1)) {
          const int i = list->IndexOf(layer);
          if (i >= 0) list->RemoveAt(i, 1);
        }
        removed.push_back(layer);
      }
    }
    page->AddUndoItem(group.release(), view);
  } catch (...) {
    if (removed.empty()) {
      for (auto it = added.rbegin(); it != added.rend(); ++it) page->RemoveLayer(*it, 1);
      for (size_t i = 0; i < run.size(); ++i) run[i]->SetSelected(selected[i]);
    }
    throw;
  }
  PKLayerCommandScope::ShowNewLayer(page, view, list, result);
}

// A new ruler or frame-line layer (type) holding the rulers of the run's
// layers of that type (lowest first), to go below the merged result as its
// member: named after and as opaque as the topmost of them when the merge
// asked for its parameters, else the lowest; in the page's ruler colour. A
// result that cannot hold rulers gets a ruler layer of its own beside it.
std::unique_ptr<PKLayer> CollectRulers(PKLayer* result, const std::vector<PKLayer*>& sources, uint32_t type,
                                       bool asked, PKPageInfo* info) {
  PKLayer* named = asked ? sources.back() : sources.front();
  const bool attached = result->CanHoldRulers();
  std::unique_ptr<PKLayer> made(attached ? result->CreateAttachedRuler(type)
                                         : CreateLayer(type, -1, info));
  auto* rulers = dynamic_cast<PKRulerLayer*>(made.get());
  if (!rulers) throw std::bad_alloc();
  rulers->MergeFromLayers(sources, named->GetName().GetStr());
  rulers->SetMainColor(pkGetAppHost()->GetDefaultRulerColor() | 0xff000000u);
  rulers->SetOpacity(named->GetOpacity());
  rulers->SetRoleKind(attached ? result->GetRoleKind() : kLayerRuler);
  rulers->SetFolderDepth(result->GetFolderDepth() + (attached ? 1 : 0));
  return made;
}

// The rulers of the layers that are closed and that are not.
void CountClosedRulers(const std::vector<PKLayer*>& layers, int* closed, int* open) {
  *closed = *open = 0;
  for (PKLayer* layer : layers)
    if (auto* rulers = dynamic_cast<PKRulerLayer*>(layer))
      for (int i = 0; i < rulers->GetObjectCount(); ++i) ++(rulers->GetObjectAt(i)->IsClosed() ? *closed : *open);
}

// The result looks like the reference layer: its colours, the selection's
// opacity, the rulers' showing; it sits at the top layer's folder depth.
void TakeLook(PKBitmapLayer* result, const PKLayer* reference, const PKLayer* top, uint32_t resultType) {
  result->SetPaletteColor(reference->GetPaletteColor());
  if (resultType != kLayerReverse) {
    result->SetMainColor(reference->GetMainColor());
    result->SetSubColor(reference->GetSubColor());
    result->SetToneAreaColor(reference->GetToneAreaColor());
  }
  if (resultType == kLayerSelectArea) result->SetOpacity(reference->GetOpacity());
  if (top->CanHoldRulers()) {
    result->SetRulerAsLayer(reference->GetRulerAsLayer());
    result->SetRulerHidden(reference->GetRulerHidden());
  }
  result->SetFolderDepth(top->GetFolderDepth());
}

}  // namespace

PKCommandLayerMerge::PKCommandLayerMerge() { SetupFromTable(kNumber); }

PKCommandLayerMerge::PKCommandLayerMerge(int32_t number) { SetupFromTable(number); }

void PKCommandLayerMerge::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataLayerMerge()); }

int PKCommandLayerMerge::Refuse(uint32_t alertId) {
  pkCommandAlert(alertId);
  return 0;
}

int PKCommandLayerMerge::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayerCommandScope scope(*this, context, page);
  try {
    PKLayerArray* list = scope.list;
    list->UpdateAllInheritedFlags();
    int count = 0, low = -1, high = -1, owners = 0;
    for (int i = 1; i < list->GetCount(); ++i) {
      PKLayer* layer = list->GetLayer(i);
      if (!layer->IsSelected() && layer->GetInheritedSelected() != 1) continue;
      if (layer->IsLockedEffective()) return Refuse(kLockedSelected);
      ++count;
      owners += !layer->IsAttachedRuler();
      if (low < 0) low = i;
      high = i;
    }
    // A drawing layer with its own ruler is one layer, not a run to merge.
    if (low == high || owners < 2) return Refuse(kNotSeveral);
    if (count != high - low + 1) return Refuse(kNotContiguous);
    return MergeRun(page, 1, low, high);
  } catch (const KxException& error) {
    if (error.GetErrorCode() != 0) pkGetPageServices()->ShowError(error);
  } catch (const std::bad_alloc&) {
    pkGetPageServices()->ShowErrorCode(8);
  }
  return 0;
}

// The parameters of the result: from the dialog or the recorded step when
// asked (merge, or a run that needs converting), else the top layer's, named
// like the current layer's kind among the merged ones (reference: the layer
// whose look the result takes). 0 when the dialog was cancelled.
int PKCommandLayerMerge::ChooseResultValues(PKPageDocument* page, PKPageEditViewBase* view, bool asked,
                                            bool selectionResult, const std::vector<PKLayer*>& mergeList,
                                            PKLayer* top, PKLayer* current, PKNewLayerDialogValues& v,
                                            PKLayer*& reference) {
  using Record = PKCommandSettingsDataLayerMerge;
  const int32_t fittingMode = selectionResult ? Record::kModeSelection : Record::kModeDrawing;
  auto* record = dynamic_cast<PKCommandSettingsDataLayerMerge*>(GetSettings());
  const int32_t base = static_cast<int32_t>(page->GetPageInfo()->GetBaseResolution());
  if (asked) {
    int showDialog = ShouldShowDialog() || !record || record->mode != fittingMode;
    int usable = record && NeedsDialog() == 0 && record->mode == fittingMode;
    if (!showDialog && !FindLayerKindChoice(record->resolution, static_cast<int>(record->kind), base)) {
      showDialog = 1;
      usable = 0;
    }
    if (usable && record) record->ToDialog(v);
    if (showDialog) {
      v.preset = PKActionPalette::IsPlaying() && usable;
      if (!v.preset) v.name = current->GetName();
      const PKPageInfo* info = page->GetPageInfo();
      const int dialogMode = selectionResult ? PKCommandDialogHost::kModeMergeSelection : PKCommandDialogHost::kModeMerge;
      if (pkGetCommandDialogHost()->RunNewLayerDialog(info->GetPageWidth(), info->GetPageHeight(), base, dialogMode,
                                                      0, v) != IDOK) {
        if (PKActionPalette::IsPlaying()) pkGetCommandHost()->SetStopRequested(1);
        return 0;
      }
    } else {
      pkMakeUniqueLayerName(view, page, v.name);
    }
    return 1;
  }
  v.bitDepth = top->GetBitDepth();
  v.resolution = static_cast<int32_t>(top->GetResolution());
  v.typeCode = top->GetTypeCode();
  v.kind = selectionResult ? kUiKindSelectArea : kUiKindRasterV3;
  v.sketch = top->GetOutputAttribute() == 2;
  v.keepSource = 0;
  PKLayer* named = current;
  for (PKLayer* layer : mergeList)
    if (layer->GetTypeCode() == current->GetTypeCode()) {
      named = layer;
      break;
    }
  v.name = named->GetName();
  reference = named;
  v.threshold = top->GetThreshold();
  v.method = static_cast<uint32_t>(top->GetSubtractiveMethod());
  return 1;
}

// The action palette records the merge as a step with the values used.
void PKCommandLayerMerge::RecordMergeStep(const PKNewLayerDialogValues& v, uint32_t resultType, bool asked,
                                          int32_t base) {
  using Record = PKCommandSettingsDataLayerMerge;
  if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
    std::unique_ptr<PKCommandLayerMerge> step(NewOfSameClass());
    step->CreateSettingsRecord();
    auto* r = static_cast<PKCommandSettingsDataLayerMerge*>(step->GetSettings());
    r->mode = resultType == kLayerSelectArea ? Record::kModeSelection : Record::kModeDrawing;
    // Without the dialog the reduction was not chosen: the record keeps its own.
    const int32_t threshold = r->threshold;
    const uint32_t method = r->method;
    r->FromDialog(v);
    if (!asked) {
      r->threshold = threshold;
      r->method = method;
    }
    r->baseResolution = base;
    if (palette->RecordCommand(step.get())) step.release();
  }
}

int PKCommandLayerMerge::MergeRun(PKPageDocument* page, int merge, int low, int high) {
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  PKLayerArray* list = view && view->GetLayerArray() ? view->GetLayerArray() : page->GetActiveLayerArray();
  if (!list || low < 1 || high >= list->GetCount() || low > high) return 0;
  PKLayer* top = list->GetLayer(high);
  PKLayer* current = list->GetCurrentLayer() ? list->GetCurrentLayer() : top;

  int needsConversion = 0;
  for (int i = low; i <= high; ++i) {
    PKLayer* layer = list->GetLayer(i);
    if (layer->IsAttachedRuler()) continue;
    int can = 0, conversion = 0;
    CanMergeLayers(layer, top, can, conversion);
    if (!can) return Refuse(kDifferentKinds);
    needsConversion |= conversion;
  }
  if (top->GetTypeCode() == kLayerGuide) return MergeGuides(page, list, low, high);
  if (top->GetBaseKind() == kLayerRuler) return MergeRulers(page, list, merge, needsConversion, low, high);
  // Drawing, selection, guide and ruler results are built here; the others
  // are refused before anything changes.
  const bool selectionResult = top->GetBaseKind() == kLayerSelectArea;
  if (top->GetBaseKind() != kLayerRaster && !selectionResult) return Refuse(kDifferentKinds);

  // The run's rulers and frame lines go to new layers of their own kinds;
  // the others make the result. Each list is lowest first.
  std::vector<PKLayer*> mergeList, rulerList, frameList;
  for (int i = low; i <= high; ++i) {
    PKLayer* layer = list->GetLayer(i);
    const uint32_t type = layer->GetTypeCode();
    if (type == kLayerRuler)
      rulerList.push_back(layer);
    else if (type == kLayerFrameLine)
      frameList.push_back(layer);
    else
      mergeList.push_back(layer);
  }
  if (mergeList.empty()) return Refuse(kDifferentKinds);

  // The parameters of the result.
  const int32_t base = static_cast<int32_t>(page->GetPageInfo()->GetBaseResolution());
  const bool asked = merge || needsConversion;
  PKNewLayerDialogValues v;
  PKLayer* reference = top;
  if (!ChooseResultValues(page, view, asked, selectionResult, mergeList, top, current, v, reference)) return 0;
  // Reverse and selection results are 1-bit; a vector result traces the
  // lines of the merged layers.
  const uint32_t resultType = v.typeCode == kLayerRaster ? kLayerRasterV3 : v.typeCode;
  const bool oneBit = LayerTypeHas(resultType, kColMergesToOneBit);
  const bool vectorResult = resultType == kLayerVector;
  if (resultType != kLayerRasterV3 && !oneBit && !vectorResult) return Refuse(kDifferentKinds);
  if (oneBit) v.bitDepth = 1;

  KxWaitCursor wait;
  std::unique_ptr<PKLayer> made;
  // The further layers a full vector result spills into, owned here until inserted.
  std::vector<std::unique_ptr<PKLayer>> spilled;
  if (vectorResult) {
    made.reset(CreateLayer(kLayerVector, -1, page->GetPageInfo()));
    auto* strokes = dynamic_cast<PKVectorLayer*>(made.get());
    if (!strokes) throw std::bad_alloc();
    KxTArray<PKLayer*> sources;
    for (PKLayer* layer : mergeList) sources.Add(layer);
    PKVectorizeOptions options;
    options.maxLineWidth = v.maxLineWidth;
    options.samplingLevel = v.samplingLevel;
    options.white = v.white;
    KxTArray<PKLayer*> further;
    strokes->VectorizeFrom(sources, v.name.GetStr(), &options, &further, view);
    for (int i = 0; i < further.GetSize(); ++i) spilled.emplace_back(further[i]);
  } else {
    made.reset(page->AddLayer(0, 0, v.bitDepth, v.resolution, v.name.GetStr(), resultType,
                              !oneBit && v.sketch ? 2 : 1));
  }
  auto* result = dynamic_cast<PKBitmapLayer*>(made.get());
  if (!result || result->GetTypeCode() != resultType) throw std::bad_alloc();
  if (!vectorResult) {
    // Selection layers show themselves half transparent; they are composed
    // at full opacity, and their own settings come back afterwards.
    std::vector<std::unique_ptr<PKLockLayerSettings>> guards;
    if (resultType == kLayerSelectArea)
      for (PKLayer* layer : mergeList) {
        guards.push_back(std::make_unique<PKLockLayerSettings>(layer, 0, 0, 0));
        layer->SetOpacity(100, 1);
      }
    result->ComposeLayers(mergeList.data(), static_cast<int>(mergeList.size()), v.bitDepth, v.resolution,
                          v.name.GetStr(), 0);
  }
  if (!vectorResult && v.bitDepth == 8) pkSetLayerReduction(result, static_cast<int>(v.method), v.threshold);
  TakeLook(result, reference, top, resultType);
  if (PKActionPalette::IsRecording()) RecordMergeStep(v, resultType, asked, base);

  // The run, top down, before the list changes; its rulers and its frame
  // lines go to one new layer each below the result.
  std::vector<PKLayer*> run;
  for (int i = high; i >= low; --i) run.push_back(list->GetLayer(i));
  std::vector<std::unique_ptr<PKLayer>> companions;
  if (!rulerList.empty())
    companions.push_back(CollectRulers(result, rulerList, kLayerRuler, asked, page->GetPageInfo()));
  if (!frameList.empty())
    companions.push_back(CollectRulers(result, frameList, kLayerFrameLine, asked, page->GetPageInfo()));
  for (std::unique_ptr<PKLayer>& more : spilled) {
    more->SetMainColor(result->GetMainColor());
    more->SetSubColor(result->GetSubColor());
    more->SetToneAreaColor(result->GetToneAreaColor());
    more->SetPaletteColor(result->GetPaletteColor());
  }
  ReplaceRun(page, view, list, std::move(made), std::move(companions), run, high, v.keepSource, std::move(spilled));
  return 1;
}

int PKCommandLayerMerge::MergeGuides(PKPageDocument* page, PKLayerArray* list, int low, int high) {
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  std::vector<PKLayer*> run;  // top down
  for (int i = high; i >= low; --i) run.push_back(list->GetLayer(i));
  // The current layer names the result; a current layer outside the run
  // (the merge was asked for from elsewhere) leaves that to the run's top.
  PKLayer* current = list->GetCurrentLayer();
  const int currentIndex = current ? list->IndexOf(current) : -1;
  if (currentIndex < low || currentIndex > high) current = list->GetLayer(high);

  KxWaitCursor wait;
  std::unique_ptr<PKLayer> made(CreateLayer(current->GetTypeCode(), -1, page->GetPageInfo()));
  auto* result = dynamic_cast<PKGuideLayer*>(made.get());
  if (!result) throw std::bad_alloc();
  result->SetName(current->GetName());
  result->SetMainColor(current->GetMainColor());
  result->SetSubColor(current->GetSubColor());
  result->SetOpacity(current->GetOpacity());
  result->SetFolderDepth(list->GetLayer(high)->GetFolderDepth());
  // The guides of the run, lowest layer first; a guide that another layer
  // already put in the same place is kept once.
  for (auto it = run.rbegin(); it != run.rend(); ++it) {
    const auto* guides = dynamic_cast<const PKGuideLayer*>(*it);
    for (int g = 0; guides && g < guides->GetGuideCount(); ++g) {
      PKGuide guide = guides->GetGuide(g);
      bool known = false;
      for (int h = 0; h < result->GetGuideCount() && !known; ++h)
        known = result->GetGuide(h).position == guide.position &&
                result->GetGuide(h).orientation == guide.orientation;
      if (!known) result->AddGuide(guide);
    }
  }

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      std::unique_ptr<PKCommandLayerMerge> step(NewOfSameClass());
      step->CreateSettingsRecord();
      auto* r = static_cast<PKCommandSettingsDataLayerMerge*>(step->GetSettings());
      r->mode = PKCommandSettingsDataLayerMerge::kModeGuide;
      r->baseResolution = static_cast<int32_t>(page->GetPageInfo()->GetBaseResolution());
      if (palette->RecordCommand(step.get())) step.release();
    }
  }

  ReplaceRun(page, view, list, std::move(made), {}, run, high, 0);
  return 1;
}

int PKCommandLayerMerge::MergeRulers(PKPageDocument* page, PKLayerArray* list, int merge, int needsConversion,
                                     int low, int high) {
  using Record = PKCommandSettingsDataLayerMerge;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  PKLayer* current = list->GetCurrentLayer();
  const int currentIndex = current ? list->IndexOf(current) : -1;
  if (currentIndex < low || currentIndex > high) current = list->GetLayer(high);
  const int32_t base = static_cast<int32_t>(page->GetPageInfo()->GetBaseResolution());

  PKNewLayerDialogValues v;
  if (merge || needsConversion) {
    auto* record = dynamic_cast<Record*>(GetSettings());
    const int usable = record && NeedsDialog() == 0 && record->mode == Record::kModeRuler;
    if (usable) record->ToDialog(v);
    if (ShouldShowDialog() || !usable) {
      v.preset = PKActionPalette::IsPlaying() && usable;
      if (!v.preset) {
        v.name = current->GetName();
        v.kind = kUiKindRuler;
        v.typeCode = kLayerRuler;
      }
      const PKPageInfo* info = page->GetPageInfo();
      if (pkGetCommandDialogHost()->RunNewLayerDialog(info->GetPageWidth(), info->GetPageHeight(), base,
                                                      PKCommandDialogHost::kModeMergeRuler, 0, v) != IDOK) {
        if (PKActionPalette::IsPlaying()) pkGetCommandHost()->SetStopRequested(1);
        return 0;
      }
    } else {
      pkMakeUniqueLayerName(view, page, v.name);
    }
  } else {
    v.typeCode = current->GetTypeCode();
    v.kind = kUiKindRuler;
    v.name = current->GetName();
    v.keepSource = 0;
  }
  // The dialog offers plain and frame-line rulers only.
  if (!LayerTypeHas(v.typeCode, kColRulerMergeResult)) return Refuse(kDifferentKinds);
  std::vector<PKLayer*> sources;  // lowest first
  for (int i = low; i <= high; ++i) sources.push_back(list->GetLayer(i));
  // A frame-line layer takes closed rulers only: without any there is nothing
  // to make, and the open ones are left out only when the user agrees.
  if (LayerTypeHas(v.typeCode, kColClosedRulersOnly)) {
    int closed = 0, open = 0;
    CountClosedRulers(sources, &closed, &open);
    if (closed == 0) return Refuse(kNoClosedRulers);
    if (open > 0 && pkCommandAlert(kAskLeaveOpenRulers) != IDYES) {
      if (PKActionPalette::IsPlaying()) pkGetCommandHost()->SetStopRequested(1);
      return 0;
    }
  }

  KxWaitCursor wait;
  std::unique_ptr<PKLayer> made(CreateLayer(v.typeCode, -1, page->GetPageInfo()));
  auto* result = dynamic_cast<PKRulerLayer*>(made.get());
  if (!result) throw std::bad_alloc();
  result->MergeFromLayers(sources, v.name.GetStr());
  result->SetMainColor(current->GetMainColor());
  result->SetSubColor(current->GetSubColor());
  result->SetOpacity(current->GetOpacity());
  result->SetFolderDepth(list->GetLayer(high)->GetFolderDepth());

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      std::unique_ptr<PKCommandLayerMerge> step(NewOfSameClass());
      step->CreateSettingsRecord();
      auto* r = static_cast<Record*>(step->GetSettings());
      r->mode = Record::kModeRuler;
      r->keepSource = v.keepSource;
      r->typeCode = v.typeCode;
      r->name = v.name;
      r->kind = v.kind;
      r->baseResolution = base;
      if (palette->RecordCommand(step.get())) step.release();
    }
  }

  const std::vector<PKLayer*> run(sources.rbegin(), sources.rend());  // top down
  ReplaceRun(page, view, list, std::move(made), {}, run, high, v.keepSource);
  return 1;
}

int PKCommandLayerMerge::EditSettings() {
  auto* record = dynamic_cast<PKCommandSettingsDataLayerMerge*>(GetSettings());
  if (!record) return 2;
  if (record->mode == PKCommandSettingsDataLayerMerge::kModeGuide) return 1;
  PKNewLayerDialogValues v;
  record->ToDialog(v);
  v.preset = 1;
  using Record = PKCommandSettingsDataLayerMerge;
  const int mode = record->mode == Record::kModeSelection ? PKCommandDialogHost::kModeMergeSelection
                   : record->mode == Record::kModeRuler   ? PKCommandDialogHost::kModeMergeRuler
                                                          : PKCommandDialogHost::kModeMerge;
  const int answer =
      pkGetCommandDialogHost()->RunNewLayerDialog(KxLength(), KxLength(), record->baseResolution, mode, 0, v);
  if (answer != IDOK) return answer;
  record->FromDialog(v);
  SetRecordedFlag(1);
  return answer;
}

}  // namespace PKTOOL
