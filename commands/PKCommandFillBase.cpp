/*
 * Finds the target layer, edits the stored fill record and records finished fills for the commands
 * derived from it. Recording builds a fresh command, so the running command's own record stays
 * untouched.
 */
#include "PKCommandFillBase.h"

#include <memory>

#include "PKActionPalette.h"
#include "PKCommandFactory.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataFill.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "win32/user.h"

namespace PKTOOL {

int PKCommandFillBase::EditSettings() {
  auto* record = dynamic_cast<PKCommandSettingsDataFill*>(GetSettings());
  if (!record) return 2;
  const int answer = record->EditInDialog();
  if (answer == IDOK) SetRecordedFlag(1);
  return answer;
}

PKLayer* PKCommandFillBase::FindFillLayer(PKPageDocument* page, PKPageEditViewBase** viewOut) {
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  if (viewOut) *viewOut = view;
  // Without a view that has a list, page itself is dereferenced, so callers must pass a real page.
  PKLayerArray* list = view && view->GetLayerArray() ? view->GetLayerArray() : page->GetActiveLayerArray();
  return list ? list->GetCurrentLayer() : nullptr;
}

void PKCommandFillBase::RecordFillValues(const PKFillDialogValues& values) {
  if (!PKActionPalette::IsRecording()) return;
  PKActionPalette* palette = pkGetCommandHost()->GetActionPalette();
  if (!palette) return;
  std::unique_ptr<PKCommandBase> step(CreateCommand(GetNumber()));
  step->CreateSettingsRecord();
  // The unchecked cast relies on the command of this number creating a fill record.
  static_cast<PKCommandSettingsDataFill*>(step->GetSettings())->FromValues(values);
  // Ownership moves to the palette only when it accepts the step; otherwise the unique_ptr frees
  // it.
  if (palette->RecordCommand(step.get())) step.release();
}

}  // namespace PKTOOL
