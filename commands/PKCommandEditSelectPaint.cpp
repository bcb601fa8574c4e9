#include "PKCommandEditSelectPaint.h"

#include <memory>

#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKCommandContext.h"
#include "PKCommandDialogHost.h"
#include "PKCommandFactory.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataEditSelectPaint.h"
#include "PKFillCommandSupport.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "win32/user.h"

namespace PKTOOL {

int32_t PKCommandEditSelectPaint::s_lastDensity = 100;
int32_t PKCommandEditSelectPaint::s_lastMode = 0;

PKCommandEditSelectPaint::PKCommandEditSelectPaint() { Setup(17136, kNumber, kCategoryEdit, 31007); }

void PKCommandEditSelectPaint::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataEditSelectPaint()); }

int PKCommandEditSelectPaint::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  PKLayerArray* list = view && view->GetLayerArray() ? view->GetLayerArray() : page->GetActiveLayerArray();
  PKLayer* layer = list ? list->GetCurrentLayer() : nullptr;
  if (!layer) return 0;
  auto* record = dynamic_cast<PKCommandSettingsDataEditSelectPaint*>(GetSettings());

  // The colour: from the dialog or the recorded step.
  const uint32_t flags = pkLayerDrawFlags(layer);
  const bool grey = (flags & kDrawGrey) != 0;
  const bool playing = PKActionPalette::IsPlaying() && record;
  bool dialog = ShouldShowDialog() || !record;
  // A recorded white on a layer without white asks again.
  if (!grey && playing && !(flags & kDrawWhite) && record->colorIndex == 1) dialog = true;
  PKFillDialogValues values;
  values.grey = grey ? 1 : 0;
  if (dialog) {
    if (!grey) {
      values.blackAllowed = (flags & kDrawBlack) != 0;
      values.whiteAllowed = (flags & kDrawWhite) != 0;
      values.transparentAllowed = (flags & kDrawTransparent) != 0;
    }
    values.preset = 1;
    values.density = playing ? record->density : s_lastDensity;
    values.mode = playing ? record->mode : s_lastMode;
    values.colorIndex = playing ? record->colorIndex : 0;
    if (pkGetCommandDialogHost()->RunFillDialog(values) != IDOK) return Cancelled();
  } else {
    values.density = record->density;
    values.mode = record->mode;
    values.colorIndex = record->colorIndex;
    values.colorWord = grey ? pkFillDensityWord(values.density) : pkFillColorWord(values.colorIndex);
  }
  if (grey) s_lastDensity = values.density;
  s_lastMode = values.mode;

  KxWaitCursor wait;
  OpenUndoContext(context);
  try {
    pkFillSelectionWithUndo(page, layer, values.colorWord, values.mode, 17136);
  } catch (...) {
    CloseUndoContext();
    throw;
  }
  CloseUndoContext();
  pkGetPageServices()->UpdatePageViews(page, 1, 0, 1, 0);

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      std::unique_ptr<PKCommandBase> recorded(CreateCommand(GetNumber()));
      recorded->CreateSettingsRecord();
      auto* r = static_cast<PKCommandSettingsDataEditSelectPaint*>(recorded->GetSettings());
      r->grey = values.grey;
      r->density = grey ? values.density : 100;
      r->colorIndex = grey ? 0 : values.colorIndex;
      r->mode = values.mode;
      if (palette->RecordCommand(recorded.get())) recorded.release();
    }
  }
  return 1;
}

int PKCommandEditSelectPaint::EditSettings() {
  auto* record = dynamic_cast<PKCommandSettingsDataEditSelectPaint*>(GetSettings());
  if (!record) return 2;
  PKFillDialogValues values;
  values.grey = record->grey;
  values.preset = 1;
  values.density = record->density;
  values.mode = record->mode;
  values.colorIndex = record->colorIndex;
  const int answer = pkGetCommandDialogHost()->RunFillDialog(values);
  if (answer != IDOK) return answer;
  record->density = values.density;
  record->mode = values.mode;
  record->colorIndex = values.colorIndex;
  SetRecordedFlag(1);
  return answer;
}

}  // namespace PKTOOL
