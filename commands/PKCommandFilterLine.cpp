/*
 * Line edit and line width follow the same path here: Execute finds the layer, takes starting
 * values from the playing step or the last run, shows the dialog when needed and hands the
 * confirmed values to PKLineFilter. RunEngine wraps that call so the undo context is closed on
 * success and on failure, and RecordStep then offers a copy of the values to the palette. LastUsed
 * keeps one record per command between runs and is updated before the engine starts. EditSettings
 * changes a step's own record through the same dialog and touches neither a layer nor the last-run
 * values.
 */
#include "PKCommandFilterLine.h"

#include <memory>

#include "PKActionPalette.h"
#include "PKCommandContext.h"
#include "PKCommandDialogHost.h"
#include "PKCommandFactory.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataFilterLine.h"
#include "PKFillCommandSupport.h"
#include "PKLayer.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerTypes.h"
#include "PKLineFilter.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// A layer set in the context wins over the page's current one. Null comes back when neither gives
// a layer, and both Execute methods then return 0.
PKLayer* TargetLayer(PKCommandContext* context, PKPageDocument* page) {
  if (context && context->currentLayer) return context->currentLayer;
  return page ? page->GetCurrentLayer() : nullptr;
}

template <class Record>
void RecordStep(int32_t number, const Record& values) {
  if (!PKActionPalette::IsRecording()) return;
  PKActionPalette* palette = pkGetCommandHost()->GetActionPalette();
  if (!palette) return;
  // The unique_ptr owns the step until the palette accepts it: a refused step is deleted here, an
  // accepted one is released to the palette.
  std::unique_ptr<PKCommandBase> step(CreateCommand(number));
  if (!step) return;
  step->CreateSettingsRecord();
  if (step->GetSettings()) step->GetSettings()->CopyFrom(values);
  if (palette->RecordCommand(step.get())) step.release();
}

// Runs the engine inside the command's undo context and refreshes the views.
template <class Run>
int RunEngine(PKCommandBase& command, PKCommandContext* context, PKPageDocument* page, Run run) {
  command.OpenUndoContext(context);
  int result = 0;
  try {
    result = run();
  } catch (...) {
    // Closing before the rethrow keeps a failed run from leaving the undo context open.
    command.CloseUndoContext();
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate);
    throw;
  }
  command.CloseUndoContext();
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate);
  return result;
}

}  // namespace

// ---- Line edit --------------------------------------------------------------

PKCommandFilterModifyLine::PKCommandFilterModifyLine() { SetupFromTable(kNumber); }

void PKCommandFilterModifyLine::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataFilterModifyLine()); }

PKCommandSettingsDataFilterModifyLine& PKCommandFilterModifyLine::LastUsed() {
  static PKCommandSettingsDataFilterModifyLine last;
  return last;
}

int PKCommandFilterModifyLine::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  PKLayer* layer = TargetLayer(context, page);
  if (!page || !layer) return 0;
  const int vector = layer->GetTypeCode() == kLayerVector ? 1 : 0;
  const int white = (pkLayerDrawFlags(layer) & kDrawWhite) != 0 ? 1 : 0;
  auto* record = dynamic_cast<PKCommandSettingsDataFilterModifyLine*>(GetSettings());

  PKCommandSettingsDataFilterModifyLine values;
  int dialog = 1;
  if (PKActionPalette::IsPlaying() && record) {
    // A step made on a raster layer (vector 0) does not fit a vector layer (1), so its values are
    // dropped and the dialog opens with the last run's.
    const bool usable = record->NeedsDialog() == 0 && record->vector == vector;
    dialog = GetDialogFlag() != 0 || !usable;
    // A recorded white the layer cannot take is chosen again.
    if (!vector && !white && (record->referenceColor == 1 || record->drawColor == 1)) dialog = 1;
    values.CopyFrom(usable ? *record : LastUsed());
  } else {
    values.CopyFrom(LastUsed());
  }
  values.vector = vector;
  if (dialog && pkGetCommandDialogHost()->RunModifyLineDialog(vector, white, values) != IDOK) return Cancelled();
  // Set again because the dialog writes into values, and the engine and the stored copies must
  // carry the type of the layer at hand.
  values.vector = vector;
  // Stored before the engine runs, so the values are kept even when it throws; the recording below
  // is skipped in that case.
  LastUsed().CopyFrom(values);

  const int result = RunEngine(*this, context, page, [&] { return PKLineFilter(page).ModifyLines(layer, values); });
  RecordStep(GetNumber(), values);
  return result;
}

int PKCommandFilterModifyLine::EditSettings() {
  auto* record = dynamic_cast<PKCommandSettingsDataFilterModifyLine*>(GetSettings());
  if (!record) return 2;
  PKCommandSettingsDataFilterModifyLine values;
  if (record->NeedsDialog() == 0) values.CopyFrom(*record);
  values.vector = record->vector;
  // No layer is at hand here, so white is passed as 1 and the type comes from the record. A record
  // that still needs its dialog was not copied, and the dialog then starts from a new record's
  // defaults.
  const int answer = pkGetCommandDialogHost()->RunModifyLineDialog(record->vector, 1, values);
  if (answer != IDOK) return answer;
  values.vector = record->vector;
  record->CopyFrom(values);
  SetRecordedFlag(1);
  return answer;
}

// ---- Line width -------------------------------------------------------------

PKCommandFilterLineVolume::PKCommandFilterLineVolume() { SetupFromTable(kNumber); }

void PKCommandFilterLineVolume::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataFilterLineVolume()); }

PKCommandSettingsDataFilterLineVolume& PKCommandFilterLineVolume::LastUsed() {
  static PKCommandSettingsDataFilterLineVolume last;
  return last;
}

int PKCommandFilterLineVolume::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  PKLayer* layer = TargetLayer(context, page);
  if (!page || !layer) return 0;
  const int vector = layer->GetTypeCode() == kLayerVector ? 1 : 0;
  auto* record = dynamic_cast<PKCommandSettingsDataFilterLineVolume*>(GetSettings());

  PKCommandSettingsDataFilterLineVolume values;
  int dialog = 1;
  if (PKActionPalette::IsPlaying() && record) {
    // The recorded vector flag is not compared here; what counts is whether the layer takes the
    // method. Method 2 recorded on a vector layer, then played on a raster one, gives usable false
    // and opens the dialog with the last run's values.
    const bool usable = record->NeedsDialog() == 0 && (vector || record->method == 0 || record->method == 1);
    dialog = GetDialogFlag() != 0 || !usable;
    values.CopyFrom(usable ? *record : LastUsed());
  } else {
    values.CopyFrom(LastUsed());
  }
  values.vector = vector;
  if (dialog && pkGetCommandDialogHost()->RunLineVolumeDialog(vector, values) != IDOK) return Cancelled();
  values.vector = vector;
  LastUsed().CopyFrom(values);

  const int result =
      RunEngine(*this, context, page, [&] { return PKLineFilter(page).ChangeLineWidth(layer, values); });
  RecordStep(GetNumber(), values);
  return result;
}

int PKCommandFilterLineVolume::EditSettings() {
  auto* record = dynamic_cast<PKCommandSettingsDataFilterLineVolume*>(GetSettings());
  if (!record) return 2;
  PKCommandSettingsDataFilterLineVolume values;
  values.CopyFrom(*record);
  const int answer = pkGetCommandDialogHost()->RunLineVolumeDialog(record->vector, values);
  // Any answer but OK leaves the step's record and its recorded flag as they were.
  if (answer != IDOK) return answer;
  values.vector = record->vector;
  record->CopyFrom(values);
  SetRecordedFlag(1);
  return answer;
}

}  // namespace PKTOOL
