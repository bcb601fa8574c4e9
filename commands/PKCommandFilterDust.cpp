/*
 * Removes dust from the current layer with a size and two colours, taken from the last manual run
 * or from a recorded step. Execute first settles these values, then either lets the dialog change
 * and apply them or applies them directly with undo, and finally records what was used. Recorded
 * colours are checked against the layer before a replay without the dialog, because the step may
 * have been made on another kind of layer.
 */
#include "PKCommandFilterDust.h"

#include <memory>

#include "KxVOffscreen.h"
#include "PKActionPalette.h"
#include "PKCommandDialogHost.h"
#include "PKCommandFactory.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataFilterDust.h"
#include "PKCurrentLayerFilters.h"
#include "PKLayer.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

using Values = PKDustFilterDialogValues;

Values LastValues() {
  Values v;
  v.size = PKCommandFilterDust::s_lastSize;
  v.dustColour = PKCommandFilterDust::s_lastDustColour;
  v.drawColour = PKCommandFilterDust::s_lastDrawColour;
  v.preview = PKCommandFilterDust::s_lastPreview;
  return v;
}

// Whether recorded colours cannot be replayed on the layer: white on a layer
// that holds no white (8 or 1 bit), or anything but black specks made
// transparent on a vector layer.
bool ColoursUnsuitable(const PKLayer* layer, uint8_t dust, uint8_t draw) {
  // With no layer there is nothing to clash with, so the recorded values stand.
  if (!layer) return false;
  if (layer->GetTypeCode() == kLayerVector)
    return dust != KxVOffscreen::cbBlack2Bit || draw != KxVOffscreen::cbTransmit2Bit;
  const KxVOffscreen* image = const_cast<PKLayer*>(layer)->GetImage();
  // A layer without an image gets depth 0, which matches neither 8 nor 1 and so passes as
  // suitable.
  const int depth = image ? image->GetBitCount() : 0;
  return (depth == 8 || depth == 1) && (dust == KxVOffscreen::cbWhite2Bit || draw == KxVOffscreen::cbWhite2Bit);
}

}  // namespace

PKCommandFilterDust::PKCommandFilterDust() { SetupFromTable(kNumber); }

void PKCommandFilterDust::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataFilterDust()); }

int PKCommandFilterDust::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  const bool playing = PKActionPalette::IsPlaying() != 0;
  auto* record = dynamic_cast<PKCommandSettingsDataFilterDust*>(GetSettings());
  Values values = LastValues();
  bool dialog = ShouldShowDialog() || !record;
  if (playing && record) {
    // The colours are tested only when no dialog is due, since a dialog lets the user correct
    // them. On a clash the recorded size is dropped along with the colours.
    if (!dialog && ColoursUnsuitable(page ? page->GetCurrentLayer() : nullptr, record->dustColour, record->drawColour)) {
      dialog = true;  // from the last run's values, not the record's
    } else {
      values.size = record->size;
      values.dustColour = record->dustColour;
      values.drawColour = record->drawColour;
    }
  }

  if (dialog) {
    // The dialog applies the filter itself, as one undo step, on OK.
    if (pkGetCommandDialogHost()->RunDustFilterDialog(values, 0) != IDOK) return Cancelled();
    // Only manual runs update the remembered values, so playing a step does not alter what the
    // next dialog starts with.
    if (!playing) {
      s_lastSize = values.size;
      s_lastDustColour = values.dustColour;
      s_lastDrawColour = values.drawColour;
      s_lastPreview = values.preview;
    }
  } else {
    ApplyDustFilterWithUndo(page, values.size, values.dustColour, values.drawColour, 0);
  }

  // values now holds what actually ran, including changes made in the dialog, so this must stay
  // after both branches. The preview switch is left out of the step.
  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      std::unique_ptr<PKCommandBase> step(CreateCommand(GetNumber()));
      step->CreateSettingsRecord();
      if (auto* r = dynamic_cast<PKCommandSettingsDataFilterDust*>(step->GetSettings())) {
        r->size = values.size;
        r->dustColour = values.dustColour;
        r->drawColour = values.drawColour;
      }
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  return 1;
}

int PKCommandFilterDust::EditSettings() {
  auto* record = dynamic_cast<PKCommandSettingsDataFilterDust*>(GetSettings());
  if (!record) return 2;
  Values values = LastValues();
  values.size = record->size;
  values.dustColour = record->dustColour;
  values.drawColour = record->drawColour;
  // Preview is switched off for this settings-only run, and neither it nor the edited values reach
  // the remembered ones.
  values.preview = 0;
  const int answer = pkGetCommandDialogHost()->RunDustFilterDialog(values, 1);
  if (answer != IDOK) return answer;
  record->size = values.size;
  record->dustColour = values.dustColour;
  record->drawColour = values.drawColour;
  SetRecordedFlag(1);
  return answer;
}

}  // namespace PKTOOL
