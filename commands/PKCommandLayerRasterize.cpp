/*
 * Execute checks the current layer, settles whether the source stays, and calls Rasterize, which
 * composes the source into a new drawing layer. Rasterize inserts that layer with its ruler,
 * gathers the undo items in one group and removes the source last. It throws on failure after
 * taking its insertions out again, and Execute turns the exception into an alert and 0. The answer
 * about keeping the source is what a recorded step stores.
 */
#include "PKCommandLayerRasterize.h"

#include <memory>
#include <new>
#include <vector>

#include "KxAlert.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKBitmapLayer.h"
#include "PKCommandAlerts.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataLayerRasterize.h"
#include "PKCommandStrings.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRestoreLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerTypes.h"
#include "PKLayerUndoItems.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

namespace {
// The values of IDYES and IDCANCEL, which the alert answers with and the record stores unchanged.
constexpr int kAnswerYes = 6;
constexpr int kAnswerCancel = 2;

PKCommandSettingsDataAnswer* RecordOf(const PKCommandBase& command) {
  return dynamic_cast<PKCommandSettingsDataAnswer*>(command.GetSettings());
}

int AskKeepSource() {
  KxAlert alert;
  alert.SetAlertID(PKCommandLayerRasterize::kAlertKeepSource, 0);
  return alert.doAlert(pkGetCommandHost()->GetMainWindow());
}
}  // namespace

PKCommandLayerRasterize::PKCommandLayerRasterize() { Setup(-1, 0, 0, 0); }

void PKCommandLayerRasterize::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataLayerRasterize()); }

// Both tests use the effective state, so a folder that hides or locks the layer is meant to count
// too.
bool PKCommandLayerRasterize::Accepts(const PKLayer& layer) const {
  return layer.IsVisibleEffective() && !layer.IsLockedEffective();
}

int PKCommandLayerRasterize::EditSettings() {
  PKCommandSettingsDataAnswer* record = RecordOf(*this);
  if (!record) return 2;
  const int answer = AskKeepSource();
  if (answer != kAnswerCancel) {
    // Cancelling keeps the earlier answer, so a cancel is never stored by this method.
    record->answer = answer;
    SetRecordedFlag(1);
  }
  return answer;
}

int PKCommandLayerRasterize::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayerArray* list = nullptr;
  PKLayer* source = nullptr;
  {
    // Only the checks need the view's list; Rasterize opens its own scope.
    PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
    // Falls back to the page's active list when there is no view or the view has no list.
    list = view && view->GetLayerArray() ? view->GetLayerArray() : page->GetActiveLayerArray();
  }
  if (!list) return 0;
  int selected = 0;
  for (int i = 1; i < list->GetCount(); ++i) selected += list->GetLayer(i)->IsSelected() != 0;
  // One selected layer or none is accepted, since the work is done on the current layer either
  // way.
  if (selected > 1) return 0;
  source = list->GetCurrentLayer();
  if (!source || !Accepts(*source)) return 0;

  PKCommandSettingsDataAnswer* record = RecordOf(*this);
  int answer = 0;
  // The stored answer is used only in playback, with the step's dialog switched off and a record
  // that is complete; otherwise the user is asked.
  if (PKActionPalette::IsPlaying() && GetDialogFlag() == 0 && record && !record->NeedsDialog()) answer = record->answer;
  else answer = AskKeepSource();
  if (answer == kAnswerCancel) return Cancelled();
  // Any answer other than yes or cancel removes the source.
  const int keep = answer == kAnswerYes;

  try {
    if (!Rasterize(context, source, keep)) return 0;
  } catch (...) {
    pkShowCaughtCommandFailure(pkGetCommandHost()->GetMainWindow());
    return 0;
  }
  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      // NewStep lets a derived command record a step of its own class.
      std::unique_ptr<PKCommandLayerRasterize> step(NewStep());
      step->CreateSettingsRecord();
      RecordOf(*step)->answer = answer;
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  return 1;
}

int PKCommandLayerRasterize::Rasterize(PKCommandContext* context, PKLayer* source, int keep) {
  PKPageDocument* page = pkCommandPage(context);
  PKLayerCommandScope scope(*this, context, page);
  PKPageEditViewBase* view = scope.view;
  PKLayerArray* list = scope.list;
  const double base = page->GetPageInfo()->GetBaseResolution();
  qzSetLastError(0);

  KxWaitCursor wait;
  std::unique_ptr<PKLayer> made(
      page->AddLayer(0, 0, 2, base, source->GetName().GetStr(), kLayerRasterV3, 1 /* finished */));
  auto* result = dynamic_cast<PKBitmapLayer*>(made.get());
  // Covers both a failed AddLayer and a layer that is no bitmap layer; the page's list has not
  // been touched yet.
  if (!result) return 0;
  PKLayer* const sources[] = {source};
  result->ComposeLayers(sources, 1, 2, base, source->GetName().GetStr(), 1);

  auto group = std::make_unique<PKDoItemMulti>();
  KxString name;
  LoadCommandString(name, 17068);
  group->SetName(name.GetStr());
  std::vector<PKLayer*> added;  // the new layer, then its ruler
  try {
    const int at = page->PlaceLayerAboveCurrent(result);
    page->InsertLayer(result, at, 1);
    // Ownership is given up only after the insertion returned. From here on, added is what the
    // catch block uses to take the layer out again.
    made.release();
    added.push_back(result);
    std::unique_ptr<PKLayer> ruler(result->CreateAttachedRuler(kLayerRuler));
    if (ruler) {
      // The ruler belongs under the result, so it sits one level deeper: a result at depth 1 gets
      // a ruler at depth 2.
      ruler->SetFolderDepth(result->GetFolderDepth() + 1);
      page->InsertLayer(ruler.get(), at, 0);
      added.push_back(ruler.release());
    }
    // The items go in reverse order of insertion, the ruler before the layer it is attached to.
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
      PKDoItem* item = CreateLayerAddedItem(page, *it, nullptr);
      if (!item) throw std::bad_alloc();
      group->AddChild(item);
    }
    if (!keep) {
      // Made while the source is still in the list, because the item has to capture its state and
      // place.
      PKDoItem* item = CreateLayerRemovedItem(page, source, nullptr);
      if (!item) throw std::bad_alloc();
      group->AddChild(item);
    }
    page->AddUndoItem(group.release(), view);
  } catch (...) {
    // Nothing of the page changes without its undo step.
    for (auto it = added.rbegin(); it != added.rend(); ++it) page->RemoveLayer(*it, 1);
    throw;
  }
  // The step holds the source's state already; now it goes.
  if (!keep && !page->RemoveLayer(source, 1)) {
    const int i = list->IndexOf(source);
    if (i >= 0) list->RemoveAt(i, 1);
  }

  PKLayerCommandScope::ShowNewLayer(page, view, list, result);
  return 1;
}

}  // namespace PKTOOL
