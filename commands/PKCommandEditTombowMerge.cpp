/*
 * Switches a spread's crop marks to the merged state with a chosen centre gap. Execute settles the
 * gap through the dialog or the recorded step, and ApplyMerge changes the page info, updates the
 * views and stores the undo step. The dialog works with the full gap, while the record and the
 * page info hold half of it.
 */
#include "PKCommandEditTombowMerge.h"

#include <memory>

#include "PKActionPalette.h"
#include "PKCommandDialogHost.h"
#include "PKCommandFactory.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataEditTombowMerge.h"
#include "PKCommandStrings.h"
#include "PKDoItemTombowLayerSetting.h"
#include "PKDoItemTombowSettings.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKUndoManager.h"
#include "win32/user.h"

namespace PKTOOL {

PKCommandEditTombowMerge::PKCommandEditTombowMerge() { SetupFromTable(kNumber); }

void PKCommandEditTombowMerge::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataEditTombowMerge()); }

double PKCommandEditTombowMerge::BleedMm(const PKPageDocument& page) {
  return page.GetPageInfo()->GetEffectiveBleed().GetAs(KxLength::kUnitMillimeter);
}

void PKCommandEditTombowMerge::ApplyMerge(PKPageDocument* page, int merge, double halfGap, int32_t historyId) {
  PKPageInfo& info = *page->GetPageInfo();
  // The step records the whole crop-mark state before and after; without a
  // crop-mark layer there is nothing the step could show it on.
  std::unique_ptr<PKDoItemTombowLayerSetting> record;
  if (PKLayer* marks = page->GetLayers().GetByType(kLayerTombow, 0)) {
    record = std::make_unique<PKDoItemTombowLayerSetting>();
    record->SetNameById(static_cast<uint32_t>(historyId));
    // info refers to the page's live data, so the state before must be taken ahead of SetMerge and
    // the state after only once it has run.
    record->SetBefore(marks->GetId(), info);
  }
  info.SetMerge(merge, halfGap);
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Relayout);
  if (record) {
    record->SetAfter(info);
    if (PKUndoManager* undo = page->GetUndoManager()) {
      // The undo item takes over the record here. On a page without an undo manager the smart
      // pointer frees it instead.
      auto* item = new PKDoItemTombowSettings(page, record.release());
      pkNameUndoItem(item, static_cast<uint32_t>(historyId));
      undo->AddItem(item, PKPageDocument::FindPageEditView(page));
    }
  }
  page->PushModify();
}

int PKCommandEditTombowMerge::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  const PKPageInfo& info = *page->GetPageInfo();
  // A single page or a spread that is already merged ends here with 0, before any dialog opens.
  if (!info.IsSpread() || info.GetMerge() == 1) return 0;
  const double bleed = BleedMm(*page);
  auto* record = dynamic_cast<PKCommandSettingsDataEditTombowMerge*>(GetSettings());

  double halfGap = record ? record->halfGap : 0.0;
  // A recorded gap wider than this page's bleed allows is asked again.
  const bool playing = PKActionPalette::IsPlaying() && record;
  // With a bleed of 5 mm, a recorded half gap of 3 plays silently; with a bleed of 2 mm the dialog
  // opens, showing the full gap of 6.
  if (!playing || GetDialogFlag() || halfGap > bleed) {
    double gap = playing ? halfGap * 2.0 : 0.0;
    if (pkGetCommandDialogHost()->RunTombowMergeDialog(bleed, gap) != IDOK) return Cancelled();
    halfGap = gap / 2.0;
  }

  ApplyMerge(page, 1, halfGap, 17105);

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      std::unique_ptr<PKCommandBase> step(CreateCommand(GetNumber()));
      step->CreateSettingsRecord();
      auto* stepRecord = static_cast<PKCommandSettingsDataEditTombowMerge*>(step->GetSettings());
      stepRecord->halfGap = halfGap;
      stepRecord->bleed = bleed;
      // An accepted step belongs to the palette; a refused one is deleted with the smart pointer.
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  return 1;
}

int PKCommandEditTombowMerge::EditSettings() {
  auto* record = dynamic_cast<PKCommandSettingsDataEditTombowMerge*>(GetSettings());
  if (!record) return 2;
  double gap = record->halfGap * 2.0;
  // No page is at hand here, so the limit is the bleed stored with the step. Execute compares the
  // gap with the real page's bleed when the step is played.
  if (pkGetCommandDialogHost()->RunTombowMergeDialog(record->bleed, gap) != IDOK) return IDCANCEL;
  record->halfGap = gap / 2.0;
  SetRecordedFlag(1);
  return IDOK;
}

}  // namespace PKTOOL
