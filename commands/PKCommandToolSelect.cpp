/*
 * Shared helpers for the selection steps: they name a step from its record, clear the selection
 * undoably, convert millimetres and narrow a fresh selection. A derived step opens its undo step
 * first, selects, calls ApplyShrinkMode where it supports shrinking, then commits and calls
 * Refresh.
 */
#include "PKCommandToolSelect.h"

#include "KxArchive.h"
#include "KxLength.h"
#include "KxString.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataToolSelect.h"
#include "PKCommandStrings.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKSelectArea.h"
#include "PKSelectionUndoStep.h"
#include "PKToolHost.h"

namespace PKTOOL {

PKCommandToolSelect::PKCommandToolSelect(int32_t number) { Setup(-1, number, 0, 0, 0, kKindToolStep); }

int PKCommandToolSelect::IsEnabled() {
  PKCommandContext top;
  return pkGetCommandHost()->GetTopDocWindow(top) == PKCommandHost::kPageWindow;
}

PKCommandSettingsDataToolSelect* PKCommandToolSelect::SelectRecord() const {
  return dynamic_cast<PKCommandSettingsDataToolSelect*>(GetSettings());
}

void PKCommandToolSelect::SerializeSettings(KxArchive& ar) {
  PKCommandBase::SerializeSettings(ar);
  // Loading may bring another mode, so the name is rebuilt; storing changes nothing the name
  // depends on.
  if (ar.IsLoading()) UpdateText();
}

void PKCommandToolSelect::UpdateText() {
  const PKCommandSettingsDataToolSelect* record = SelectRecord();
  KxString text;
  // 18142 names a step that has no record of this type.
  LoadCommandString(text, record ? record->GetModeTextId() : 18142);
  SetText(text.GetStr());
}

int PKCommandToolSelect::ClearSelection(PKPageDocument* page) {
  // Made before Clear so that Commit can tell whether the selection changed; its answer becomes
  // the result.
  PKSelectionUndoStep step(page, 17131);
  page->GetSelectArea()->Clear(1);
  const int changed = step.Commit();
  Refresh(page);
  return changed;
}

int PKCommandToolSelect::ToPagePixels(const PKPageDocument& page, double mm) {
  const double base = page.GetPageInfo()->GetBaseResolution();
  return KxLength(mm, KxLength::kUnitMillimeter, base).GetAsPixel(base);
}

void PKCommandToolSelect::ApplyShrinkMode(PKPageDocument* page, const PKCommandSettingsDataToolSelect& record) {
  PKSelectArea* area = page->GetSelectArea();
  if (!record.shrinkMode || !area || area->IsEmpty()) return;
  // The growth is 0 unless its switch is on and its width is not 0; the width is recorded in
  // millimetres.
  const int expand = record.expandOn && record.expandWidth != 0 ? ToPagePixels(*page, record.expandWidth) : 0;
  try {
    pkGetToolHost()->ShrinkSelectionToLayer(page, record.shrinkMode, expand);
  } catch (...) {
    // The shape stays as it was selected.
  }
}

void PKCommandToolSelect::Refresh(PKPageDocument* page) {
  pkGetPageServices()->SetSelectionDisplayMode(page, 0, 1);
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes);
}

}  // namespace PKTOOL
