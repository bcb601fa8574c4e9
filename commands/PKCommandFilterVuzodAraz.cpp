/*
 * Plays, records and edits the steps of one filter plug-in, whose settings travel as an opaque
 * KxHandle block between the step's record and the command host. Execute takes the module from the
 * context, while EditSettings looks it up by kNumber; both draw their first block from
 * StartingBlock. The host call changes the block in place, so path and block are stored in a
 * record only after that call succeeded.
 */
#include "PKCommandFilterVuzodAraz.h"

#include <memory>

#include "KxAlert.h"
#include "KxHandle.h"
#include "KxString.h"
#include "PKActionPalette.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataFilterVuzodAraz.h"
#include "PKCommandStrings.h"
#include "PKCommandFilterPlugIn.h"
#include "PKLPIModule.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKPageWindowBase.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

constexpr int kNoPageWindow = static_cast<int>(0x80000101);   // "页面窗口没打开不能设置。"
constexpr int kNoRasterLayer = static_cast<int>(0x80000102);  // "位图系图层没选择，不能设置。"

void Alert(int code) {
  KxAlert alert;
  alert.SetAlertID(KXALERT_FROM_CODE, code);
  alert.doAlert(pkGetCommandHost()->GetMainWindow());
}

// The record's block when the record is complete, else an empty block.
void StartingBlock(PKCommandSettingsDataFilterVuzodAraz* record, KxHandle& out) {
  if (record && !record->NeedsDialog()) out = record->block;
}

}  // namespace

PKCommandFilterVuzodAraz::PKCommandFilterVuzodAraz() { SetupFromTable(kNumber, 0, kKindFilterPlugIn); }

void PKCommandFilterVuzodAraz::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataFilterVuzodAraz()); }

// Null both when there is no settings record and when it is of another type; the callers treat the
// two alike.
PKCommandSettingsDataFilterVuzodAraz* PKCommandFilterVuzodAraz::Record() {
  return dynamic_cast<PKCommandSettingsDataFilterVuzodAraz*>(GetSettings());
}

int PKCommandFilterVuzodAraz::Execute(PKCommandContext* context) {
  PKLPIModule* module = context ? context->plugInModule : nullptr;
  // Past this check the context is known to be non-null, which the dereferences below rely on.
  if (!module || module->GetKindWord() != kNumber) return 0;
  PKCommandHost* host = pkGetCommandHost();
  const bool playing = PKActionPalette::IsPlaying() != 0;
  const int withDialog = ShouldShowDialog() || !Record();

  KxHandle block;
  // A run with the dialog outside playback hands over an empty block. In playback the recorded
  // block is used even with the dialog, so the dialog can open on the recorded settings.
  if (!withDialog || playing) StartingBlock(Record(), block);
  const int ran = host->ReplayFilterPlugIn(module, *context, &block, withDialog);

  if (ran && PKActionPalette::IsRecording()) {
    KxString name;
    int32_t menuId = 0;
    host->FindPlugIn(module->GetKindWord(), &name, &menuId);
    auto step = std::make_unique<PKCommandFilterVuzodAraz>();
    step->CreateSettingsRecord();
    PKCommandSettingsDataFilterVuzodAraz* record = step->Record();
    record->path = PKCommandSettingsDataFilterVuzodAraz::PathInBlock(block);
    // The record is new, so skipping an empty block leaves it without one.
    if (!block.IsEmpty()) record->block = block;
    step->SetNumber(module->GetKindWord());
    step->SetMenuId(menuId);
    KxString text;
    FormatCommandString(text, PKCommandFilterPlugIn::kStepTextId, name.GetStr());
    step->SetText(text.GetStr());
    // Ownership passes only when the palette accepts the step; with no palette or a refusal the
    // unique_ptr deletes it.
    if (PKActionPalette* palette = host->GetActionPalette())
      if (palette->RecordCommand(step.get())) step.release();
  }
  if (!ran && playing) {
    // A plug-in that did not run ends the playback; its page shows what is left.
    if (PKPageDocument* page = dynamic_cast<PKPageDocument*>(context->document))
      pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout |
                                                     PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
    kxThrowError(KXERR_USER_ABORT, KXALERT_FROM_CODE);
  }
  return ran;
}

int PKCommandFilterVuzodAraz::EditSettings() {
  PKCommandHost* host = pkGetCommandHost();
  PKLPIModule* module = host->FindPlugIn(kNumber, nullptr, nullptr);
  if (!module) return 2;
  // Also replaces a record of another type, so the pointer taken next can be used without a test.
  if (!Record()) CreateSettingsRecord();
  PKCommandSettingsDataFilterVuzodAraz* record = Record();
  KxHandle block;
  StartingBlock(record, block);

  PKPageWindowBase* window = PKPageWindowBase::GetFirst();
  if (!window || !window->document) {
    Alert(kNoPageWindow);
    return 2;
  }
  // The current layer of the edit view goes before the document's, which serves only when the
  // window has no view.
  PKLayer* layer = window->editView ? window->editView->GetCurrentLayer() : window->document->GetCurrentLayer();
  if (!layer || !layer->KeepsImage()) {
    Alert(kNoRasterLayer);
    return 2;
  }
  // Until the dialog is confirmed the record's path and block stay untouched.
  if (!host->EditFilterPlugInSettings(module, window->document, layer, &block)) return 2;
  record->path = PKCommandSettingsDataFilterVuzodAraz::PathInBlock(block);
  // Unlike the new record in Execute, this one may hold an older block, which has to go so that it
  // matches the path just stored.
  if (block.IsEmpty()) record->block.Free();
  else record->block = block;
  SetRecordedFlag(1);
  return 1;
}

}  // namespace PKTOOL
