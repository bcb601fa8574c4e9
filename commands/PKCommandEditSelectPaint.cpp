/*
 * Asks for a colour and mode, or takes them from the recorded step, and fills the layer through
 * the selection inside one undo context. Two static values carry the last choice from one run to
 * the next, while a played step starts from its own record.
 */
#include "PKCommandEditSelectPaint.h"

#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKCommandContext.h"
#include "PKCommandDialogHost.h"
#include "PKCommandSettingsDataEditSelectPaint.h"
#include "PKFillCommandSupport.h"
#include "PKLayer.h"
#include "PKLayerCommandSupport.h"
#include "PKPageServices.h"
#include "PKSelectedAreaOps.h"
#include "win32/user.h"

namespace PKTOOL {

int32_t PKCommandEditSelectPaint::s_lastDensity = 100;
int32_t PKCommandEditSelectPaint::s_lastMode = 0;

PKCommandEditSelectPaint::PKCommandEditSelectPaint() { SetupFromTable(kNumber); }

void PKCommandEditSelectPaint::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataEditSelectPaint()); }

int PKCommandEditSelectPaint::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayer* layer = FindFillLayer(page);
  if (!layer) return 0;
  auto* record = dynamic_cast<PKCommandSettingsDataEditSelectPaint*>(GetSettings());

  // The colour: from the dialog (starting from the step played, else from
  // the last run) or from the recorded step.
  PKFillDialogValues recorded, values;
  if (record) record->ToValues(recorded);
  const bool playing = PKActionPalette::IsPlaying() && record;
  values.density = playing ? recorded.density : s_lastDensity;
  values.mode = playing ? recorded.mode : s_lastMode;
  // The colour index is not remembered between runs; outside playback it starts at 0.
  values.colorIndex = playing ? recorded.colorIndex : 0;
  if (pkChooseFillValues(layer, ShouldShowDialog() || !record, record ? &recorded : nullptr, values) != IDOK)
    return Cancelled();
  const bool grey = values.grey != 0;
  // Only a grey choice updates the density, so a fill in black, white or transparent keeps the
  // last grey value for later. Both values are stored before the fill and stay even if it throws.
  if (grey) s_lastDensity = values.density;
  s_lastMode = values.mode;

  KxWaitCursor wait;
  OpenUndoContext(context);
  try {
    pkFillSelectionWithUndo(page, layer, values.colorWord, values.mode, 17136);
  } catch (...) {
    // Closes the context before the exception leaves, so that it does not stay open after a failed
    // fill.
    CloseUndoContext();
    throw;
  }
  CloseUndoContext();
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes);

  RecordFillValues(values);
  return 1;
}

}  // namespace PKTOOL
