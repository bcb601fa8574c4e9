/*
 * Selects the parts of a layer that match a colour or, on a grey layer, a density within a
 * tolerance. The values come from the dialog or the recorded step, are brought into range for the
 * layer's kind, and then drive one selection undo step over the layer and its visible frame-line
 * members. While the action palette records, the values used go into a new command object, not
 * into this one.
 */
#include "PKCommandSelectCurrentColor.h"

#include <memory>

#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKCommandContext.h"
#include "PKCommandDialogHost.h"
#include "PKCommandFactory.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataFill.h"
#include "PKCommandSettingsDataSelectColor.h"
#include "PKFillCommandSupport.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandSupport.h"
#include "PKLockLayerSettings.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKSelectArea.h"
#include "PKSelectionUndoStep.h"
#include "win32/user.h"

namespace PKTOOL {

// Shared by all instances: the last values used on a grey layer, offered again when the dialog
// next opens outside playback.
int32_t PKCommandSelectCurrentColor::s_lastDensity = 100;
int32_t PKCommandSelectCurrentColor::s_lastTolerance = 10;

PKCommandSelectCurrentColor::PKCommandSelectCurrentColor() { SetupFromTable(kNumber); }

void PKCommandSelectCurrentColor::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataSelectColor()); }

int PKCommandSelectCurrentColor::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  PKSelectArea* selection = page ? page->GetSelectArea() : nullptr;
  if (!selection) return 0;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  PKLayerArray* list = page->GetActiveLayerArray();
  // The context's layer comes first, then the view's current layer, then that of the page's active
  // list.
  PKLayer* layer = context->currentLayer ? context->currentLayer
                   : view && view->GetLayerArray() ? view->GetLayerArray()->GetCurrentLayer()
                   : list ? list->GetCurrentLayer() : nullptr;
  if (!layer) return 0;
  auto* record = dynamic_cast<PKCommandSettingsDataSelectColor*>(GetSettings());

  // The colour and mode: from the dialog, or from the recorded step.
  const uint32_t flags = pkLayerDrawFlags(layer);
  const bool grey = (flags & kDrawGrey) != 0;
  const bool playing = PKActionPalette::IsPlaying() && record;
  bool showDialog = ShouldShowDialog() || !record;
  // A recorded white on a layer without white is asked again.
  if (!grey && playing && !(flags & kDrawWhite) && record->colorIndex == 1) showDialog = true;
  PKFillDialogValues v;
  if (showDialog) {
    // In playback the dialog opens with the recorded values; otherwise it starts from the defaults
    // below.
    if (playing) record->ToValues(v);
    v.grey = grey ? 1 : 0;
    if (!playing) {
      v.mode = 0;
      v.colorIndex = 0;
      v.density = grey ? s_lastDensity : 100;
      v.tolerance = s_lastTolerance;
    }
    if (!grey) {
      v.blackAllowed = (flags & kDrawBlack) != 0;
      v.whiteAllowed = (flags & kDrawWhite) != 0;
      v.transparentAllowed = (flags & kDrawTransparent) != 0;
    }
    v.preset = 1;
    if (pkGetCommandDialogHost()->RunSelectColorDialog(v) != IDOK) return Cancelled();
  } else {
    // The record cannot be null here, since a missing one forces the dialog above.
    record->ToValues(v);
    v.grey = grey ? 1 : 0;
    v.colorWord = grey ? pkFillDensityWord(v.density) : pkFillColorWord(v.colorIndex);
  }
  if (v.mode < 0 || v.mode > 3) v.mode = 0;
  // Tolerance counts on grey layers only. The values are remembered before the layer check below,
  // so they stay even when the run then answers 0.
  if (grey) {
    s_lastDensity = v.density;
    s_lastTolerance = v.tolerance;
  } else {
    v.tolerance = 0;
  }
  // Only layers that keep a raster image have colours to select; a vector
  // layer's image only shows its strokes.
  if (!layer->KeepsImage() || layer->GetTypeCode() == kLayerVector || !layer->GetImage()) return 0;

  KxWaitCursor wait;
  // Percent to a 0 to 255 range, rounded down: 10 gives 2550 / 100 = 25, and 100 gives 255.
  const int toleranceByte = v.tolerance * 255 / 100;
  OpenUndoContext(context);
  try {
    // The step lives inside the try block, so it is destroyed before the undo context closes on
    // either path.
    PKSelectionUndoStep step(page, 17135);
    selection->SelectByLayerColor(layer, v.colorWord, toleranceByte, v.density, v.tolerance, v.mode, view);
    // The panel borders the layer holds as frame lines add to what was
    // selected on the layer itself.
    KxTArray<PKLayer*> members;
    if (list) list->CollectFolderMembers(layer, 0, members);
    for (int i = 0; i < members.GetCount(); ++i) {
      PKLayer* member = members[i];
      if (!member->IsVisibleEffective() || !member->IsFrameLineAsRaster() || !member->GetImage()) continue;
      PKLockLayerSettings guard(member, 0, 0, 0);
      member->SetResolution(member->GetImage()->GetResolution());
      // Mode 0 is turned into 1 so that a member adds to the layer's result instead of starting
      // afresh; modes 1 to 3 stay as they are.
      selection->SelectByLayerColor(member, v.colorWord, toleranceByte, v.density, v.tolerance,
                                    v.mode == 0 ? 1 : v.mode, view);
    }
    step.Commit();
  } catch (...) {
    CloseUndoContext();
    throw;
  }
  CloseUndoContext();

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      std::unique_ptr<PKCommandBase> stepCommand(CreateCommand(GetNumber()));
      stepCommand->CreateSettingsRecord();
      static_cast<PKCommandSettingsDataSelectColor*>(stepCommand->GetSettings())->FromValues(v);
      // The palette owns the command once it accepts it; if it refuses, the unique_ptr deletes it.
      if (palette->RecordCommand(stepCommand.get())) stepCommand.release();
    }
  }
  pkGetPageServices()->SetSelectionDisplayMode(page, 0, 1);
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Relayout | PageViewUpdate::Palettes);
  return 1;
}

// Answers 2 when there is no record to edit. Any dialog answer other than IDOK is passed back with
// the record and its flag untouched.
int PKCommandSelectCurrentColor::EditSettings() {
  auto* record = dynamic_cast<PKCommandSettingsDataSelectColor*>(GetSettings());
  if (!record) return 2;
  PKFillDialogValues v;
  record->ToValues(v);
  v.preset = 1;
  const int answer = pkGetCommandDialogHost()->RunSelectColorDialog(v);
  if (answer != IDOK) return answer;
  record->FromValues(v);
  SetRecordedFlag(1);
  return IDOK;
}

}  // namespace PKTOOL
