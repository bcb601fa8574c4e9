/*
 * Runs the page window's blur and sharpen operations, the tone inversion and the Gaussian blur,
 * and records each as a step. The first two kinds record a bare number, while the Gaussian blur
 * picks a range, lets the dialog change it or applies it directly, then stores the range that was
 * used. That range starts from the step's record in playback and otherwise from a static shared by
 * all runs.
 */
#include "PKCommandFilterBlur.h"

#include <memory>

#include "PKActionPalette.h"
#include "PKCommandContext.h"
#include "PKCommandDialogHost.h"
#include "PKCurrentLayerFilters.h"
#include "PKPageEditViewBase.h"
#include "PKCommandFactory.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataFilterGaussBlur.h"
#include "PKLayerCommandSupport.h"
#include "KxString.h"
#include "PKLayer.h"
#include "PKPageServices.h"
#include "win32/user.h"

namespace PKTOOL {

// ---- Blur and sharpen ---------------------------------------------------------

PKCommandFilterPageOperation::PKCommandFilterPageOperation(int32_t number, int operation, int strong)
    : m_operation(operation), m_strong(strong) {
  SetupFromTable(number);
}

int PKCommandFilterPageOperation::Execute(PKCommandContext* context) {
  // Without a context the host gets a null window; its outcome is not looked at, and the command
  // answers 1.
  pkGetCommandHost()->FilterPageWindowLayer(context ? context->window : nullptr, m_operation, m_strong);
  if (PKActionPalette::IsRecording()) CreateAndRecordCommand(GetNumber());
  return 1;
}

// ---- Tone inversion -------------------------------------------------------------

PKCommandFilterInvert::PKCommandFilterInvert() { SetupFromTable(kNumber); }

int PKCommandFilterInvert::Execute(PKCommandContext* context) {
  const int inverted = InvertCurrentLayer(pkCommandPage(context));
  if (PKActionPalette::IsRecording()) CreateAndRecordCommand(GetNumber());
  return inverted;
}

// ---- Gaussian blur -------------------------------------------------------------

PKCommandFilterGaussBlur::PKCommandFilterGaussBlur() { SetupFromTable(kNumber); }

void PKCommandFilterGaussBlur::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataFilterGaussBlur()); }

int PKCommandFilterGaussBlur::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  const bool playing = PKActionPalette::IsPlaying() != 0;
  auto* record = dynamic_cast<PKCommandSettingsDataFilterGaussBlur*>(GetSettings());
  // Playback without a record also falls back to the last range, and the test below then opens the
  // dialog.
  double range = playing && record ? record->blurRange : s_lastBlurRange;

  if (ShouldShowDialog() || !record) {
    // The dialog blurs the layer itself, as one undo step, on OK.
    if (pkGetCommandDialogHost()->RunGaussBlurDialog(range, page, 0) != IDOK) return Cancelled();
    // Playback leaves the remembered range alone: after playing a step changed to 5.0 in the
    // dialog, the next manual run still offers the earlier 2.0.
    if (!playing) s_lastBlurRange = range;
  } else {
    pkGetCommandDialogHost()->BlurCurrentLayer(page, range);
  }

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      std::unique_ptr<PKCommandBase> step(CreateCommand(GetNumber()));
      step->CreateSettingsRecord();
      if (auto* r = dynamic_cast<PKCommandSettingsDataFilterGaussBlur*>(step->GetSettings())) r->blurRange = range;
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  return 1;
}

int PKCommandFilterGaussBlur::EditSettings() {
  auto* record = dynamic_cast<PKCommandSettingsDataFilterGaussBlur*>(GetSettings());
  if (!record) return 2;
  // A record that needs its dialog starts from the last manual range instead of its own. The edit
  // changes only the record, never s_lastBlurRange.
  double range = record->NeedsDialog() == 0 ? record->blurRange : s_lastBlurRange;
  const int answer = pkGetCommandDialogHost()->RunGaussBlurDialog(range, nullptr, 1);
  if (answer != IDOK) return answer;
  record->blurRange = range;
  SetRecordedFlag(1);
  return answer;
}

}  // namespace PKTOOL
