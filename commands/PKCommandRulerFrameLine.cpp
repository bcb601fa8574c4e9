/*
 * Carries out the frame-border commands: dividing, expanding, setting the border width, merging,
 * making panels and drawing borders as pixels or strokes. Dividing, expanding and width setting
 * follow one path: ScanFrames gathers the usable layers, the values come from a dialog or recorded
 * step, EditFrames changes the layers under one undo step, and RecordStep stores the values used.
 * Merging and panel making leave the change to the page. Rasterising draws into the layer that
 * holds the frames, or passes an independent frame layer to the type-change command.
 */
#include "PKCommandRulerFrameLine.h"

#include <memory>

#include "KxAlert.h"
#include "KxTArray.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKAppHost.h"
#include "PKCommandDialogHost.h"
#include "PKCommandHost.h"
#include "PKCommandLayerTypeChange.h"
#include "PKCommandSettingsDataRulerFrameLine.h"
#include "PKCommandSettingsDataRulerFrameLineCFG.h"
#include "PKLayerUndoItems.h"
#include "PKLayerUndoRecorders.h"
#include "PKRulerObject.h"
#include "PKUndoManager.h"
#include "PKCommandStrings.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRestoreLayer.h"
#include "PKDoItemVectorLayer.h"
#include "PKFrameLineLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKRasterUndoRecorder.h"
#include "PKRulerEditStep.h"
#include "PKVector.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

using CFGRecord = PKCommandSettingsDataRulerFrameLineCFG;

constexpr uint32_t kSeparateName = 17039, kExpandName = 17040, kWidthName = 17049;
constexpr uint32_t kAlertAllOutside = 0x8000082F;
constexpr uint32_t kAlertNoneSeparable = 0x8000082D, kAskSomeNotSeparable = 0xC80007E7;
constexpr uint32_t kAlertNoneExpandable = 0x8000082C, kAskSomeNotExpandable = 0xC80007E6,
                   kAskSomeOutside = 0xC800082E;
constexpr uint32_t kNewLayerName = 17050;
constexpr uint32_t kRasterizeName = 17078;
constexpr uint32_t kAlertNoFrame = 0x800007E5;
constexpr uint32_t kAlertInPanelWindow = 0x80000820;
constexpr uint32_t kAlertSeveralLayers = 0x8000080A;
constexpr uint32_t kAlertNotFrameLayer = 0x8000080B;

// Answers the button pressed, so the asking alerts can be compared with IDOK; the others ignore
// the answer.
int ShowAlert(uint32_t id) {
  KxAlert message;
  message.SetAlertID(id, 0);
  return message.doAlert(::GetActiveWindow());
}

// The frame-line layers the frame commands work on: those belonging to the
// current layer, shown and not locked through their folders.
KxTArray<PKFrameLineLayer*> FrameLayers(PKLayerArray* list, PKLayer* current) {
  KxTArray<PKFrameLineLayer*> out;
  if (!list) return out;
  KxTArray<PKLayer*> layers;
  list->CollectRulerLayersOf(layers, current);
  for (PKLayer* layer : layers) {
    if (layer->GetTypeCode() != kLayerFrameLine) continue;
    // Frames on hidden or locked layers are left out here, so the commands treat them as not
    // selected.
    if (!layer->IsVisibleEffective() || layer->IsLockedEffective()) continue;
    if (auto* frames = dynamic_cast<PKFrameLineLayer*>(layer)) out.Add(frames);
  }
  return out;
}

int CountSelectedFrames(const KxTArray<PKFrameLineLayer*>& layers) {
  int n = 0;
  for (PKFrameLineLayer* layer : layers) n += layer->CountSelectedObjects();
  return n;
}

// What the frame scan finds among the selected frames: how many, how many
// unfit for working along their own edges (not four-sided, not convex, and for
// expanding also reaching beyond the page), how many beyond the page.
struct FrameScan {
  KxTArray<PKFrameLineLayer*> layers;
  int selected = 0, unfit = 0, outside = 0;
  int SomeUnfit() const { return unfit > 0; }
  // No usable layer counts as all unfit. With three frames selected and two unfit, SomeUnfit is
  // true and AllUnfit is false; with all three unfit, both are true.
  int AllUnfit() const { return layers.GetCount() == 0 || unfit >= selected; }
};

FrameScan ScanFrames(PKLayerArray* list, PKLayer* current, bool expanding) {
  FrameScan scan;
  scan.layers = FrameLayers(list, current);
  for (PKFrameLineLayer* layer : scan.layers) {
    if (layer->CountSelectedObjects() == 0) continue;
    scan.selected += layer->CountSelectedObjects();
    // The page test counts only for expanding. If one of three selected frames is a triangle
    // inside the page and another a rectangle reaching beyond it, expanding gives unfit 2 and
    // outside 1, while dividing gives unfit 1.
    scan.unfit += layer->CountUnsuitableRulers(1, 1, 1, expanding ? 1 : 0);
    // The second count leaves the shape tests off, so a badly shaped frame inside the page does
    // not count as outside. A frame beyond the page is in both totals.
    if (expanding) scan.outside += layer->CountUnsuitableRulers(1, 0, 0, 1);
  }
  return scan;
}

// Runs edit on every layer of the scan with selected frames, each inside its
// own ruler undo item; a layer edit answers whether it changed the layer,
// whose frame image is then drawn again. The changed layers make one undo
// step (with keepAlways even when none changed). Answers whether any changed.
template <typename Edit>
int EditFrames(PKPageDocument* page, const FrameScan& scan, uint32_t name, bool keepAlways, Edit edit) {
  auto group = std::make_unique<PKDoItemMulti>();
  pkNameUndoItem(group.get(), name);
  int changed = 0;
  for (PKFrameLineLayer* layer : scan.layers) {
    // The scan also lists layers without selected frames; they must not be edited or get an undo
    // item.
    if (layer->CountSelectedObjects() == 0) continue;
    // The edit runs inside EditRulerLayer, which hands back whether the change was kept and the
    // undo item for it.
    PKRulerEditStep step = EditRulerLayer(*page, *layer, 0, [&] { return edit(*layer); });
    if (!step.kept) continue;
    // Set before the item is looked at, so a kept change redraws the page even if it came without
    // an undo item.
    changed = 1;
    if (!step.item) continue;
    pkNameUndoItem(step.item.get(), name);
    group->AddChild(step.item.release());
  }
  // If the group is empty and not forced, or the page has no undo manager, the group is simply
  // freed with its pointer.
  if (group->HasChildren() || keepAlways)
    if (PKUndoManager* manager = page->GetUndoManager())
      manager->AddItem(group.release(), PKPageDocument::FindPageEditView(page));
  // The page image is invalidated only after a change, but overlay and palettes are refreshed in
  // either case.
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdateIf(changed, PageViewUpdate::Invalidate) |
                                                 PageViewUpdate::Relayout | PageViewUpdate::Palettes);
  return changed;
}

// Takes the step over from the caller. Unless the palette accepts it, the step is freed on return,
// so callers need not check whether recording is on.
void RecordStep(std::unique_ptr<PKCommandBase> step) {
  if (!PKActionPalette::IsRecording()) return;
  if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette())
    if (palette->RecordCommand(step.get())) step.release();
}

}  // namespace

// ---- Division ----

void PKCommandRulerFrameLineSeparate::CreateSettingsRecord() {
  SetSettings(new PKCommandSettingsDataRulerFrameLineSeparate());
}

int PKCommandRulerFrameLineSeparate::Execute(PKCommandContext* context) {
  using Record = PKCommandSettingsDataRulerFrameLineSeparate;
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  // The scan outlives the scope below and holds plain layer pointers it does not own. The layers
  // must therefore stay in place until EditFrames has run, including while the dialog is open.
  FrameScan scan;
  {
    PKLayerCommandScope scope(*this, context, page);
    scan = ScanFrames(scope.list, scope.Current(), false);
  }
  if (scan.selected == 0) {
    ShowAlert(kAlertNoFrame);
    return 0;
  }
  auto* record = dynamic_cast<Record*>(GetSettings());
  PKFrameLineSeparateValues v;
  if (record) {
    v.edgeMode = record->edgeMode;
    v.firstOn = record->firstOn;
    v.secondOn = record->secondOn;
    v.firstCount = record->firstCount;
    v.secondCount = record->secondCount;
  }
  if (!record || ShouldShowDialog()) {
    // The dialog is told to start from the recorded values only while an action plays.
    v.preset = record && PKActionPalette::IsPlaying() ? 1 : 0;
    if (pkGetCommandDialogHost()->RunFrameLineSeparateDialog(scan.SomeUnfit(), scan.AllUnfit(), v) != IDOK)
      return Cancelled();
  } else if (v.edgeMode == 1) {
    // Only edge mode 1 depends on the frames' shape. This test comes first because AllUnfit with
    // frames selected implies SomeUnfit, and the user would otherwise be asked to go on with
    // nothing to divide.
    if (scan.AllUnfit()) {
      ShowAlert(kAlertNoneSeparable);
      return 0;
    }
    // Reached with a mixed selection, such as one unfit frame among three; OK carries on with the
    // scan as it is.
    if (scan.SomeUnfit() && ShowAlert(kAskSomeNotSeparable) != IDOK) return Cancelled();
  }
  // A direction that is switched off counts as one part, so it does not divide. First on with 3
  // and second off with 4 gives 3 and 1.
  const int first = v.firstOn ? v.firstCount : 1, second = v.secondOn ? v.secondCount : 1;
  KxWaitCursor wait;
  // The result is not used: a division that changes no layer leaves no undo step, but it is still
  // recorded and answers 1.
  EditFrames(page, scan, kSeparateName, false, [&](PKFrameLineLayer& layer) {
    return layer.DivideSelectedRulers(first, second, v.edgeMode) != 0;
  });
  auto step = std::make_unique<PKCommandRulerFrameLineSeparate>();
  step->CreateSettingsRecord();
  auto* r = static_cast<Record*>(step->GetSettings());
  r->edgeMode = v.edgeMode;
  r->firstOn = v.firstOn;
  r->secondOn = v.secondOn;
  // The effective counts are stored, so a count belonging to a switched-off direction is replaced
  // by 1.
  r->firstCount = first;
  r->secondCount = second;
  RecordStep(std::move(step));
  return 1;
}

int PKCommandRulerFrameLineSeparate::EditSettings() {
  auto* record = dynamic_cast<PKCommandSettingsDataRulerFrameLineSeparate*>(GetSettings());
  if (!record) return 2;
  // The values follow the order of the fields in the struct; the closing 1 is the preset flag,
  // which makes the dialog start from the record.
  PKFrameLineSeparateValues v{record->edgeMode, record->firstOn, record->secondOn, record->firstCount,
                              record->secondCount, 1};
  // No frames are scanned when a step is edited, so both unfit flags are 0.
  const int answer = pkGetCommandDialogHost()->RunFrameLineSeparateDialog(0, 0, v);
  if (answer != IDOK) return answer;
  record->edgeMode = v.edgeMode;
  record->firstOn = v.firstOn;
  record->secondOn = v.secondOn;
  // Kept in line with Execute: a switched-off direction is stored as 1, whatever the dialog
  // returned.
  record->firstCount = v.firstOn ? v.firstCount : 1;
  record->secondCount = v.secondOn ? v.secondCount : 1;
  return IDOK;
}

// ---- Expansion ----

void PKCommandRulerFrameLineExpand::CreateSettingsRecord() {
  SetSettings(new PKCommandSettingsDataRulerFrameLineExpand());
}

int PKCommandRulerFrameLineExpand::Execute(PKCommandContext* context) {
  using Record = PKCommandSettingsDataRulerFrameLineExpand;
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  FrameScan scan;
  {
    PKLayerCommandScope scope(*this, context, page);
    scan = ScanFrames(scope.list, scope.Current(), true);
  }
  if (scan.selected == 0) {
    ShowAlert(kAlertNoFrame);
    return 0;
  }
  // Must follow the test for an empty selection, because 0 >= 0 would give the wrong alert. If all
  // selected frames reach beyond the page, the command stops in either edge mode, before any
  // dialog.
  if (scan.outside >= scan.selected) {
    ShowAlert(kAlertAllOutside);
    return 0;
  }
  auto* record = dynamic_cast<Record*>(GetSettings());
  PKFrameLineExpandValues v;
  if (record) {
    v.edgeMode = record->edgeMode;
    v.left = record->left;
    v.up = record->up;
    v.right = record->right;
    v.down = record->down;
  }
  if (!record || ShouldShowDialog()) {
    v.preset = record && PKActionPalette::IsPlaying() ? 1 : 0;
    // Outside of play, the values copied from the record are dropped again and the dialog opens
    // with the defaults.
    if (!v.preset) v = PKFrameLineExpandValues();
    if (pkGetCommandDialogHost()->RunFrameLineExpandDialog(scan.SomeUnfit(), scan.AllUnfit(), scan.outside > 0, v) !=
        IDOK)
      return Cancelled();
  } else {
    // The question is kept for mixed selections; when all frames are unfit, the refusal below is
    // shown without asking first.
    if (v.edgeMode == 1 && scan.SomeUnfit() && !scan.AllUnfit() && ShowAlert(kAskSomeNotExpandable) != IDOK)
      return Cancelled();
    if (v.edgeMode == 1 && scan.AllUnfit()) {
      ShowAlert(kAlertNoneExpandable);
      return 0;
    }
    // Edge mode 0 has no shape condition, so only frames beyond the page raise a question. In edge
    // mode 1 those frames are already part of the unfit count.
    if (v.edgeMode == 0 && scan.outside > 0 && ShowAlert(kAskSomeOutside) != IDOK) return Cancelled();
  }
  KxWaitCursor wait;
  EditFrames(page, scan, kExpandName, false, [&](PKFrameLineLayer& layer) {
    // The amounts go in as left, up, right, down; a mix-up of the order would compile but expand
    // the wrong sides.
    return layer.ExpandSelectedRulers(v.left, v.up, v.right, v.down, v.edgeMode) != 0;
  });
  auto step = std::make_unique<PKCommandRulerFrameLineExpand>();
  step->CreateSettingsRecord();
  auto* r = static_cast<Record*>(step->GetSettings());
  r->edgeMode = v.edgeMode;
  r->left = v.left;
  r->right = v.right;
  r->up = v.up;
  r->down = v.down;
  RecordStep(std::move(step));
  return 1;
}

int PKCommandRulerFrameLineExpand::EditSettings() {
  auto* record = dynamic_cast<PKCommandSettingsDataRulerFrameLineExpand*>(GetSettings());
  if (!record) return 2;
  // Same field order as the dialog values: edge mode, left, up, right, down, then the preset flag.
  PKFrameLineExpandValues v{record->edgeMode, record->left, record->up, record->right, record->down, 1};
  const int answer = pkGetCommandDialogHost()->RunFrameLineExpandDialog(0, 0, 0, v);
  if (answer != IDOK) return answer;
  record->edgeMode = v.edgeMode;
  record->left = v.left;
  record->up = v.up;
  record->right = v.right;
  record->down = v.down;
  return IDOK;
}

// ---- Border width ----

void PKCommandRulerFrameLineWidth::CreateSettingsRecord() {
  SetSettings(new PKCommandSettingsDataRulerFrameLineWidth());
}

int PKCommandRulerFrameLineWidth::Execute(PKCommandContext* context) {
  using Record = PKCommandSettingsDataRulerFrameLineWidth;
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  FrameScan scan;
  {
    PKLayerCommandScope scope(*this, context, page);
    scan = ScanFrames(scope.list, scope.Current(), false);
  }
  // Only the first layer with selected frames supplies the dialog's starting values, though the
  // new border goes to the selected frames of all scanned layers.
  PKFrameLineLayer* first = nullptr;
  for (PKFrameLineLayer* layer : scan.layers)
    if (layer->CountSelectedObjects() > 0) {
      first = layer;
      break;
    }
  if (!first) {
    ShowAlert(kAlertNoFrame);
    return 0;
  }
  // The selected frames' common border: -1 mm (0 for the flag) where they differ.
  const double base = page->GetPageInfo()->GetBaseResolution();
  double widthMm = 0, gapMm = 0;
  int doubleLine = 0;
  bool any = false;
  for (int i = 0; i < first->GetObjectCount(); ++i) {
    if (!first->IsObjectSelected(i)) continue;
    const PKRulerObject* frame = first->GetObjectAt(i);
    const double w = frame->GetWidth().GetAs(KxLength::kUnitMillimeter);
    const double g = frame->GetSecondWidth().GetAs(KxLength::kUnitMillimeter);
    const int d = frame->GetWidthMode() == 1 ? 1 : 0;
    // The first selected frame sets the values that the later ones are compared with.
    if (!any) {
      widthMm = w;
      gapMm = g;
      doubleLine = d;
      any = true;
      continue;
    }
    // Widths of 0.5, 0.5 and 0.8 mm end as -1. Once there, the value stays, since any later width
    // differs from -1 and sets it again.
    if (w != widthMm) widthMm = -1;
    if (g != gapMm) gapMm = -1;
    // One frame without the double line is enough to give 0, and a later double one cannot turn it
    // back.
    if (d != doubleLine) doubleLine = 0;
  }
  auto* record = dynamic_cast<Record*>(GetSettings());
  PKFrameLineWidthValues v;
  const bool playing = PKActionPalette::IsPlaying() != 0;
  // The record wins while an action plays or when no dialog is due. A dialog opened outside of
  // play starts from the frames' present border instead.
  if (record && (playing || !ShouldShowDialog())) {
    v.width = record->width;
    v.gap = record->gap;
    v.doubleLine = record->doubleLine;
  } else {
    v.width = KxLength(widthMm, KxLength::kUnitMillimeter, base);
    v.gap = KxLength(gapMm, KxLength::kUnitMillimeter, base);
    v.doubleLine = doubleLine;
  }
  if (!record || ShouldShowDialog())
    if (pkGetCommandDialogHost()->RunFrameLineWidthDialog(v) != IDOK) return Cancelled();

  KxWaitCursor wait;
  // The width command keeps its undo step even if no layer reports a change, unlike dividing and
  // expanding.
  EditFrames(page, scan, kWidthName, true, [&](PKFrameLineLayer& layer) {
    for (int i = 0; i < layer.GetObjectCount(); ++i)
      if (layer.IsObjectSelected(i)) layer.SetObjectWidths(i, v.width, v.doubleLine ? 1 : 0, v.gap);
    // Counts as a change for every layer visited, even if its frames already had this border.
    return true;
  });
  auto step = std::make_unique<PKCommandRulerFrameLineWidth>();
  step->CreateSettingsRecord();
  auto* r = static_cast<Record*>(step->GetSettings());
  // The values are stored as they were applied, not as read from the frames.
  r->width = v.width;
  r->gap = v.gap;
  r->doubleLine = v.doubleLine;
  RecordStep(std::move(step));
  return 1;
}

int PKCommandRulerFrameLineWidth::EditSettings() {
  auto* record = dynamic_cast<PKCommandSettingsDataRulerFrameLineWidth*>(GetSettings());
  if (!record) return 2;
  PKFrameLineWidthValues v{record->width, record->gap, record->doubleLine};
  const int answer = pkGetCommandDialogHost()->RunFrameLineWidthDialog(v);
  if (answer != IDOK) return answer;
  record->width = v.width;
  record->gap = v.gap;
  record->doubleLine = v.doubleLine;
  return IDOK;
}

// ---- Merge ----

int PKCommandRulerFrameLineMerge::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  // The page's answer is passed on unchanged, and a merge it refuses is not recorded.
  const int result = page->RulerFrameLineMerge();
  if (result) RecordWithoutSettings();
  return result;
}

// ---- Panel layers ----

void PKCommandRulerFrameLineCFG::CreateSettingsRecord() { SetSettings(new CFGRecord()); }

int PKCommandRulerFrameLineCFG::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  // The scope stays open for the whole run here, because its view is still needed for the name and
  // the undo step.
  PKLayerCommandScope scope(*this, context, page);
  // Panels are made on the page, not inside an opened panel.
  if (scope.view && scope.view->GetOpenedFrame()) {
    ShowAlert(kAlertInPanelWindow);
    return 0;
  }
  // FrameLayers has already dropped hidden and locked layers, so frames selected only there lead
  // to this alert too.
  if (CountSelectedFrames(FrameLayers(scope.list, scope.Current())) == 0) {
    ShowAlert(kAlertNoFrame);
    return 0;
  }
  const int32_t base = static_cast<int32_t>(page->GetPageInfo()->GetBaseResolution());
  auto* record = dynamic_cast<CFGRecord*>(GetSettings());
  const bool playing = PKActionPalette::IsPlaying() != 0;
  PKFrameLinePanelDialogValues v;
  if (record) {
    v.name = record->layerName;
    v.previewResolution = record->previewResolution;
    v.previewColour = record->previewColour;
    v.marginMm = record->marginMm;
    v.single = record->single;
  }
  if (!record || ShouldShowDialog()) {
    v.preset = record && playing ? 1 : 0;
    if (pkGetCommandDialogHost()->RunFrameLinePanelDialog(base, v) != IDOK) return Cancelled();
  } else {
    // A replay without the dialog could bring a name that is already in use, so it is made unique
    // before the panels are created.
    pkMakeUniqueLayerName(scope.view, page, v.name);
  }

  KxWaitCursor wait;
  const double standard = pkGetAppHost()->GetPageResolutionStandard();
  // The margin is converted with the application's standard page resolution, not with the page's
  // base resolution used for the dialog.
  const KxLength margin(v.marginMm, KxLength::kUnitMillimeter, standard);
  KxTArray<PKLayer*> made;
  // The page fills made with the new layers. A failed conversion ends the command before anything
  // is added to undo or recorded.
  if (!page->ConvertFrameRulersToPanels(v.single, margin, v.previewColour, v.previewResolution, v.name.GetStr(),
                                        made))
    return 0;
  auto group = std::make_unique<PKDoItemMulti>();
  pkNameUndoItem(group.get(), kNewLayerName);
  // Each new layer gets its own child in one group, so a single undo takes back all panels of the
  // run.
  for (PKLayer* layer : made)
    if (PKDoItem* item = CreateLayerAddedItem(page, layer, nullptr)) group->AddChild(item);
  if (group->HasChildren()) page->AddUndoItem(group.release(), scope.view);

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      auto step = std::make_unique<PKCommandRulerFrameLineCFG>();
      step->CreateSettingsRecord();
      auto* r = static_cast<CFGRecord*>(step->GetSettings());
      r->marginMm = v.marginMm;
      // This is the name after it was made unique or edited, not necessarily the one the replayed
      // step came with.
      r->layerName = v.name;
      r->previewResolution = v.previewResolution;
      r->previewColour = v.previewColour;
      r->single = v.single;
      // Stored so that EditSettings can open the dialog later without a page at hand.
      r->baseResolution = base;
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  return 1;
}

int PKCommandRulerFrameLineCFG::EditSettings() {
  auto* record = dynamic_cast<CFGRecord*>(GetSettings());
  if (!record) return 2;
  PKFrameLinePanelDialogValues v;
  v.name = record->layerName;
  v.previewResolution = record->previewResolution;
  v.previewColour = record->previewColour;
  v.marginMm = record->marginMm;
  v.single = record->single;
  v.preset = 1;
  const int answer = pkGetCommandDialogHost()->RunFrameLinePanelDialog(record->baseResolution, v);
  // Any answer but OK leaves the recorded step untouched.
  if (answer != IDOK) return answer;
  record->layerName = v.name;
  record->previewResolution = v.previewResolution;
  record->previewColour = v.previewColour;
  record->marginMm = v.marginMm;
  record->single = v.single;
  return IDOK;
}

// ---- Rasterising ----

int pkDrawFrameLinesIntoHolder(PKPageDocument* page, PKPageEditViewBase* view, PKFrameLineLayer* frames,
                               PKLayer* holder) {
  // The lock is tested here as well as in the command, so other callers are covered. A null view
  // is not refused, unlike the other three arguments.
  if (!page || !frames || !holder || holder->IsLockedEffective()) return 0;
  KxWaitCursor wait;
  int result = 0;
  if (holder->GetTypeCode() == kLayerVector) {
    // The strokes drawn into a vector holder come back off with the layer as it was.
    auto item = std::make_unique<PKDoItemRestoreLayer>();
    pkNameUndoItem(item.get(), kRasterizeName);
    // Must come before the drawing, because the strokes are added to the holder itself.
    item->SaveBefore(holder, holder->GetId(), holder->GetBaseKind(), nullptr, page);
    // Strokes that do not fit into a full holder go on in new layers above it.
    PKSpilledLayers spilled;
    {
      struct Overflow {
        PKFrameLineLayer* frames;
        // Runs even when the drawing throws; otherwise the frame layer would keep pointing at the
        // spill list, which ends with this branch.
        ~Overflow() { frames->SetStrokeOverflow(nullptr); }
      } overflow{frames};
      frames->SetStrokeOverflow(&spilled.list);
      // No pixel recorder is passed, since undo for a vector holder restores the whole layer.
      result = frames->RasterizeIntoLayer(holder, view, KxLength(), nullptr);
    }
    // With nothing drawn, the saved item is dropped unused and no undo step appears.
    if (!result) return 0;
    item->SaveAfter(holder, holder->GetId(), holder->GetBaseKind(), nullptr, page);
    // The undo step covers the holder together with any layers the strokes spilled into.
    pkAddUndoWithSpilledLayers(page, view, holder, item.release(), spilled.list);
  } else {
    auto step = std::make_unique<PKDoItemMulti>();
    pkNameUndoItem(step.get(), kRasterizeName);
    try {
      // The recorder lives only inside the try block, so it is gone before the page backup is set
      // again and before the step is checked for children.
      PKRasterUndoRecorder recorder(page, step.get());
      result = frames->RasterizeIntoLayer(holder, view, KxLength(), &recorder);
    } catch (...) {
      // The recorder took the page's pixel backup for the holder; it follows
      // the current layer again.
      if (PKLayer* current = page->GetCurrentLayer(); current && current != holder) page->BackupLayer(current);
      throw;
    }
    // Done before the result is looked at, so the backup follows the current layer again even when
    // nothing was drawn. If the holder is the current layer, the backup already belongs to it.
    if (PKLayer* current = page->GetCurrentLayer(); current && current != holder) page->BackupLayer(current);
    if (!result) return 0;
    // A drawing that left no recorded pixel change adds no empty undo step, yet still marks the
    // holder modified and answers the result.
    if (step->HasChildren()) page->AddUndoItem(step.release(), view);
  }
  holder->PushModify();
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes);
  return result;
}

int PKCommandRulerFrameLineRaster::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayer* layer = nullptr;
  PKLayer* holder = nullptr;
  PKPageEditViewBase* view = nullptr;
  {
    // The block ends the scope before the drawing starts; layer, holder and view are carried out
    // of it as plain pointers.
    PKLayerCommandScope scope(*this, context, page);
    view = scope.view;
    int selected = 0;
    if (scope.list)
      for (int i = scope.list->First(); i < scope.list->GetCount(); ++i)
        if (PKLayer* l = scope.list->GetLayer(i); l && l->IsSelected()) ++selected;
    // Only one layer is handled per run, so several selected layers are refused before the current
    // one is examined.
    if (selected > 1) {
      ShowAlert(kAlertSeveralLayers);
      return 0;
    }
    layer = scope.Current();
    if (!layer || layer->GetTypeCode() != kLayerFrameLine) {
      ShowAlert(kAlertNotFrameLayer);
      return 0;
    }
    // An attached frame layer is drawn into the layer that holds it; one standing alone has no
    // such target.
    if (!layer->IsAttachedRuler()) {
      // A frame-line layer of its own changes its type.
      PKCommandLayerTypeChange change;
      // Returns at once, so this command does not record a step of its own on this path.
      return change.Execute(context);
    }
    // For an attached frame layer the parent is the layer its borders are drawn into.
    holder = scope.list->GetParentFolder(layer);
  }
  if (!holder || holder->IsLockedEffective()) return 0;
  auto* frames = dynamic_cast<PKFrameLineLayer*>(layer);
  if (!frames) return 0;
  const int result = pkDrawFrameLinesIntoHolder(page, view, frames, holder);
  // Recorded only after something was drawn; a locked holder or an empty drawing leaves no step.
  if (result) RecordWithoutSettings();
  return result;
}

}  // namespace PKTOOL
