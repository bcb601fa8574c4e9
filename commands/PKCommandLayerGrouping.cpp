/*
 * Turns the selected run of layers into one group layer. Execute first scans the list and refuses
 * unsuitable selections, then settles the parameters through PKGroupLayerDialogValues, and only
 * after that changes the page. ToDialog and FromDialog carry values between that struct and the
 * settings record, which playback, recording and EditSettings all use. The undo item is filled
 * after the group is in the list, and a failure while filling it dissolves the group again.
 */
#include "PKCommandLayerGrouping.h"

#include <memory>
#include <new>

#include "KxAlert.h"
#include "KxException.h"
#include "KxLength.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKAppHost.h"
#include "PKCommandContext.h"
#include "PKCommandDialogHost.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataLayerGrouping.h"
#include "PKCommandStrings.h"
#include "PKDoItemGroupLayer.h"
#include "PKGroupLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageLayerBuilders.h"
#include "PKPageServices.h"
#include "kxThrowError.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kHoldsGroup = 0x800007d5u;
constexpr uint32_t kDifferentKinds = 0x800007d6u;
constexpr uint32_t kNotContiguous = 0x800007d7u;
constexpr uint32_t kNothingSelected = 0x800007d8u;
constexpr uint32_t kLockedSelected = 0x800007dcu;

// Returns 0, Execute's result for nothing done, so a check can alert and leave in one statement.
int Refuse(uint32_t alertId) {
  pkCommandAlert(alertId);
  return 0;
}

// Sets preset to 1, which EditSettings keeps; Execute overwrites it after the call.
void ToDialog(const PKCommandSettingsDataLayerGrouping& record, PKGroupLayerDialogValues& v) {
  v.preset = 1;
  v.resolution = record.resolution;
  v.previewColor = record.previewColor;
  v.imageRange = record.imageRange;
  v.kind = record.kind;
  v.name = record.name;
  v.margin = record.margin;
}

// Page size, preset and the two allowed flags are not copied back: they belong to one run of the
// dialog, not to the step.
void FromDialog(const PKGroupLayerDialogValues& v, PKCommandSettingsDataLayerGrouping& record) {
  record.resolution = v.resolution;
  record.previewColor = v.previewColor;
  record.imageRange = v.imageRange;
  record.kind = v.kind;
  record.name = v.name;
  record.margin = v.margin;
}

}  // namespace

PKCommandLayerGrouping::PKCommandLayerGrouping() { SetupFromTable(kNumber); }

void PKCommandLayerGrouping::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataLayerGrouping()); }

int PKCommandLayerGrouping::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayerCommandScope scope(*this, context, page);
  try {
    PKLayerArray* list = scope.list;
    PKPageEditViewBase* view = scope.view;
    if (!list) return 0;
    // The scan below reads inherited selection, so these flags must be current before it starts.
    list->UpdateAllInheritedFlags();

    // The run of taking-part layers: one kind, none locked, no panel group.
    int count = 0, rulers = 0, low = -1, high = -1;
    uint32_t kind = 0;
    // Starts at entry 1 at the lowest, so entry 0 never takes part.
    for (int i = list->First() > 0 ? list->First() : 1; i < list->GetCount(); ++i) {
      PKLayer* layer = list->GetLayer(i);
      if (!layer || (!layer->IsSelected() && layer->GetInheritedSelected() != 1)) continue;
      const bool ruler = layer->IsAttachedRuler();
      if (layer->GetTypeCode() == kLayerPanel || (layer->GetBaseKind() != kLayerRaster && !ruler))
        return Refuse(kHoldsGroup);
      if (layer->IsLockedEffective()) return Refuse(kLockedSelected);
      // A ruler counts with the kind of the layer that holds it, so a drawing layer and its ruler
      // do not fail the one-kind check.
      PKLayer* holder = ruler ? list->GetParentFolder(layer) : layer;
      const uint32_t k = holder ? holder->GetBaseKind() : 0;
      if (count == 0) {
        kind = k;
        low = i;
      } else if (k != kind) {
        return Refuse(kDifferentKinds);
      }
      high = i;
      ++count;
      rulers += ruler ? 1 : 0;
    }
    // Must come before the gap check: with nothing found low and high are both -1, the span works
    // out as 1, and the user would get the wrong alert.
    if (count == 0) return Refuse(kNothingSelected);
    // Entries 3, 4 and 6 give a count of 3 but a span of 6 - 3 + 1 = 4, so the gap at 5 is
    // refused.
    if (count != high - low + 1) return Refuse(kNotContiguous);
    if (rulers == count) return Refuse(kHoldsGroup);

    PKLayer* entered = view ? view->enteredGroup : nullptr;
    // Inside an entered group only the compressed kind is allowed, even for one layer. Outside, a
    // panel is allowed, and a compressed group needs two entries; a held ruler that takes part
    // counts as one.
    const int compressedAllowed = entered || count >= 2 ? 1 : 0;
    const int panelAllowed = entered ? 0 : 1;

    // The parameters: the dialog, or the recorded step.
    auto* record = dynamic_cast<PKCommandSettingsDataLayerGrouping*>(GetSettings());
    const PKPageInfo* info = page->GetPageInfo();
    PKGroupLayerDialogValues v;
    v.width = info->GetPageWidth();
    v.height = info->GetPageHeight();
    v.compressedAllowed = compressedAllowed;
    v.panelAllowed = panelAllowed;
    const PKCommandSettingsDataLayerGrouping defaults;
    // A missing record forces the dialog, so the branch without it can dereference record.
    int showDialog = ShouldShowDialog() || !record;
    // Worked out before the permission check below, so a step that check sends to the dialog keeps
    // preset 0 and starts from the defaults.
    int preset = showDialog && record && PKActionPalette::IsPlaying();
    if (!showDialog) {
      const int permitted =
          record->kind == PKCommandSettingsDataLayerGrouping::kKindPanel ? panelAllowed : compressedAllowed;
      // A step this page cannot take as recorded asks again, unpreset.
      if (!permitted) showDialog = 1;
    }
    ToDialog(preset || !showDialog ? *record : defaults, v);
    v.preset = preset;
    if (showDialog) {
      if (pkGetCommandDialogHost()->RunGroupLayerDialog(v) != IDOK) {
        // Cancelling during playback also asks the host to stop, not just this step.
        if (PKActionPalette::IsPlaying()) pkGetCommandHost()->SetStopRequested(1);
        return 0;
      }
    } else {
      // Without the dialog nobody can correct a name clash, so the recorded name is made unique
      // here.
      pkMakeUniqueLayerName(view, page, v.name);
    }

    // The group takes the run, bottom first.
    PKGroupingRequest request;
    request.array = list;
    for (int i = low; i <= high; ++i) request.ids.Add(list->GetLayer(i)->GetId());
    request.previewColor = v.previewColor;
    request.resolution = v.resolution;
    request.name = v.name;
    request.kind = v.kind;
    request.imageRange = v.imageRange;
    request.margin = KxLength(v.margin, KxLength::kUnitMillimeter, pkGetAppHost()->GetPageResolutionStandard());
    // Allocated before the group is created, so running out of memory here leaves no grouping to
    // take back.
    auto item = std::make_unique<PKDoItemGroupLayer>();
    KxWaitCursor wait;
    PKLayer* group = page->CreateGroupLayer(request);
    if (!group) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
    group->SetSelected(1);
    list->InsertLayerAt(group, group->IsActive(), low, 0);
    try {
      item->SetMode(PKDoItemGroupLayer::kModeGrouped);
      pkNameUndoItem(item.get(), 17069);
      item->SetParentId(entered ? entered->GetId() : -1);
      item->SaveGroup(group, list);
    } catch (...) {
      // Without its undo step the grouping is taken back.
      static_cast<PKGroupLayer*>(group)->Ungroup(list);
      delete group;
      throw;
    }
    page->AddUndoItem(item.release(), view);
    PKLayerCommandScope::ShowNewLayer(page, view, list, group);

    if (PKActionPalette::IsRecording()) {
      if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
        auto step = std::make_unique<PKCommandLayerGrouping>();
        step->CreateSettingsRecord();
        FromDialog(v, *static_cast<PKCommandSettingsDataLayerGrouping*>(step->GetSettings()));
        // The palette owns the step only if it accepts it; otherwise the unique_ptr deletes it.
        if (palette->RecordCommand(step.get())) step.release();
      }
    }
    return 1;
  } catch (const KxException& error) {
    // An exception with error code 0 ends the command without a message.
    if (error.GetErrorCode() != 0) pkGetPageServices()->ShowError(error);
  } catch (const std::bad_alloc&) {
    pkGetPageServices()->ShowErrorCode(8);
  }
  return 0;
}

int PKCommandLayerGrouping::EditSettings() {
  auto* record = dynamic_cast<PKCommandSettingsDataLayerGrouping*>(GetSettings());
  if (!record) return 2;
  PKGroupLayerDialogValues v;
  // No page is involved when a recorded step is edited, so the dialog gets a zero page size.
  v.width = KxLength(0, KxLength::kUnitMillimeter);
  v.height = KxLength(0, KxLength::kUnitMillimeter);
  ToDialog(*record, v);
  const int answer = pkGetCommandDialogHost()->RunGroupLayerDialog(v);
  // Any answer but OK leaves the record and its recorded flag untouched.
  if (answer != IDOK) return answer;
  FromDialog(v, *record);
  SetRecordedFlag(1);
  return answer;
}

}  // namespace PKTOOL
