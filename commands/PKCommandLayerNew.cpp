/*
 * Run does the work for the plain command and, steered by a Variant, for derived ones. It settles
 * the dialog form, decides whether recorded values can replace the dialog, and turns the resulting
 * values into a request for pkCreateNewLayerWithUndo. Only after that succeeds is a step recorded,
 * so a cancelled dialog or a failed creation leaves none. EditSettings runs the same dialog on the
 * record alone and touches no page.
 */
#include "PKCommandLayerNew.h"

#include <memory>

#include "KxTArray.h"
#include "PKActionPalette.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataLayerNewLayer.h"
#include "PKLayerCommandScope.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandSupport.h"
#include "PKCommandDialogHost.h"
#include "PKLayerKindTable.h"
#include "PKLayerUndoRecorders.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// With withReduction 0, threshold and method keep what v already held. The preset mark is set only
// here, so it tells values filled from a record from untouched ones.
void PresetFrom(const PKCommandSettingsDataLayerNewLayer& r, int withReduction, PKNewLayerDialogValues& v) {
  v.resolution = r.resolution;
  v.bitDepth = r.bitDepth;
  v.kind = r.layerKind;
  v.typeCode = r.typeCode;
  v.name = r.name;
  v.sketch = r.sketch;
  if (withReduction) {
    v.threshold = r.threshold;
    v.method = r.method;
  }
  v.preset = 1;
}

}  // namespace

PKCommandLayerNew::PKCommandLayerNew() { SetupFromTable(kNumber); }

PKCommandLayerNew::PKCommandLayerNew(int32_t number) { SetupFromTable(number); }

void PKCommandLayerNew::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataLayerNewLayer()); }

PKCommandSettingsDataLayerNewLayer* PKCommandLayerNew::Record() const {
  return dynamic_cast<PKCommandSettingsDataLayerNewLayer*>(GetSettings());
}

PKCommandLayerNew* PKCommandLayerNew::NewStep() const { return new PKCommandLayerNew(); }

int PKCommandLayerNew::Execute(PKCommandContext* context) { return Run(context, Variant()); }

int PKCommandLayerNew::Run(PKCommandContext* context, const Variant& variant) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayerCommandScope scope(*this, context, page);
  PKPageEditViewBase* view = scope.view;
  const int32_t base = static_cast<int32_t>(page->GetPageInfo()->GetBaseResolution());

  int32_t form = variant.form;
  if (variant.altFormRole) {
    // The view's current layer goes before the page's. Having the wanted role is not enough: the
    // layer must also hold rulers or be an attached one, otherwise the plain form stays.
    PKLayer* current = view ? view->GetCurrentLayer() : page->GetCurrentLayer();
    if (current && current->GetRoleKind() == variant.altFormRole &&
        (current->CanHoldRulers() || current->IsAttachedRuler()))
      form = variant.altForm;
  }

  PKCommandSettingsDataLayerNewLayer* record = Record();
  int showDialog = ShouldShowDialog();
  // showDialog decides whether the dialog opens, usable whether the record may fill it. A record
  // that fails a check below opens the dialog without its values.
  int usable = record && NeedsDialog() == 0;
  if (!showDialog && record) {
    if (variant.checkResolution &&
        !FindLayerKindChoice(record->resolution, static_cast<int>(record->layerKind), base)) {
      showDialog = 1;
      usable = 0;
    }
    // A mask replays without the dialog only inside an entered group when the searched list holds
    // no mask yet. No entered group, or a single mask found, brings up the dialog.
    if (variant.checkMask && record->layerKind == kUiKindMask) {
      PKLayer* group = view ? view->enteredGroup : nullptr;
      PKLayerArray* target = group && group->GetChildArray() ? group->GetChildArray()
                             : view                          ? view->GetLayerArray()
                                                             : nullptr;
      KxTArray<PKLayer*> masks;
      if (target) target->CollectByType(masks, kLayerMask);
      if (!group || masks.GetCount() > 0) {
        showDialog = 1;
        usable = 0;
      }
    }
  }
  // Needed before the branch below, which dereferences the record whenever no dialog is shown.
  if (!record) showDialog = 1;

  PKNewLayerDialogValues values;
  if (!showDialog) {
    PresetFrom(*record, 1, values);
    // The recorded name may already be in use on this page; a name from the dialog is taken as
    // entered.
    pkMakeUniqueLayerName(view, page, values.name);
  } else {
    if (PKActionPalette::IsPlaying() && usable && record) PresetFrom(*record, variant.presetReduction, values);
    const PKPageInfo* info = page->GetPageInfo();
    if (pkGetCommandDialogHost()->RunNewLayerDialog(info->GetPageWidth(), info->GetPageHeight(), base,
                                                  PKCommandDialogHost::kModeNewLayer, form, values) != IDOK)
      return Cancelled();
  }

  PKNewLayerRequest request;
  request.bitDepth = values.bitDepth;
  request.resolution = values.resolution;
  request.name = values.name;
  request.typeCode = values.typeCode;
  const uint32_t t = values.typeCode;
  const bool sketchType =
      variant.outputTypes != 0 &&
      (LayerTypeHas(t, kColPlainRaster) || (variant.outputTypes == 2 && t == kLayerFrameLine));
  // A sketch value of 1 gives attribute 2 and other values give 1; a type outside the variant's
  // output types gets -1.
  request.outputAttribute = sketchType ? (values.sketch == 1 ? 2 : 1) : -1;
  request.role = variant.role;
  request.leaveExclusionMode = variant.leaveExclusion && t == kLayerSelectArea;
  request.reduction = variant.reduction;
  request.method = static_cast<int32_t>(values.method);
  request.threshold = values.threshold;
  if (!pkCreateNewLayerWithUndo(page, request)) return 0;

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      // NewStep is virtual so that a derived command records a step of its own class, which
      // replays with its own variant.
      std::unique_ptr<PKCommandLayerNew> step(NewStep());
      step->CreateSettingsRecord();
      PKCommandSettingsDataLayerNewLayer* r = step->Record();
      r->bitDepth = values.bitDepth;
      r->resolution = values.resolution;
      r->layerKind = values.kind;
      r->typeCode = values.typeCode;
      r->name = values.name;
      r->sketch = values.sketch;
      if (variant.recordReduction) {
        r->threshold = values.threshold;
        r->method = values.method;
      }
      // EditSettings has no page to ask, so it hands this stored resolution to the dialog.
      r->pageResolution = base;
      if (variant.recordForm) r->dialogForm = form;
      // The palette owns the step once it answers nonzero; otherwise the unique_ptr deletes it.
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  return 1;
}

int PKCommandLayerNew::EditSettings() {
  PKCommandSettingsDataLayerNewLayer* record = Record();
  // 2 is the value of IDCANCEL, so a missing record looks like a cancelled dialog to the caller.
  if (!record) return 2;
  PKNewLayerDialogValues values;
  if (record->NeedsDialog() == 0) PresetFrom(*record, 1, values);
  const int answer = pkGetCommandDialogHost()->RunNewLayerDialog(KxLength(), KxLength(), record->pageResolution,
                                                               PKCommandDialogHost::kModeNewLayer, record->dialogForm,
                                                               values);
  if (answer != IDOK) return answer;
  // All values are written back together and only after OK, so cancelling leaves the record as it
  // was.
  record->resolution = values.resolution;
  record->bitDepth = values.bitDepth;
  record->layerKind = values.kind;
  record->typeCode = values.typeCode;
  record->name = values.name;
  record->sketch = values.sketch;
  record->threshold = values.threshold;
  record->method = values.method;
  SetRecordedFlag(1);
  return answer;
}

}  // namespace PKTOOL
