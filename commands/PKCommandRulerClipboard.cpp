// The ruler clipboard commands: cut, copy and paste of ruler objects through
// the program's ruler clipboard (never the system clipboard).
#include <memory>
#include <new>
#include <vector>

#include "KxWaitCursor.h"
#include "PKCommandContext.h"
#include "PKCommandRulerCopy.h"
#include "PKCommandRulerCut.h"
#include "PKCommandRulerPaste.h"
#include "PKCommandStrings.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRuler.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKRulerClipboard.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKRulerTargets.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kCutName = 17404;
constexpr uint32_t kPasteName = 17406;

// Copies of the selected rulers of the layers, the last layer's last ruler
// first; with cut the rulers leave their layers, each layer's change one
// child of group.
void TakeSelectedRulers(const std::vector<PKRulerLayer*>& layers, bool cut, PKDoItemMulti* group) {
  PKRulerClipboard& clipboard = PKRulerClipboard::Instance();
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    PKRulerLayer* layer = *it;
    // Skipping here keeps layers without selected rulers from getting an undo child or a redraw.
    if (layer->CountSelectedObjects() == 0) continue;
    std::unique_ptr<PKDoItemRuler> item;
    if (cut) {
      item = std::make_unique<PKDoItemRuler>();
      // The state before must be saved while the layer still holds its rulers, so this precedes
      // the first removal. When copying, item stays null.
      item->SaveBefore(layer, nullptr);
    }
    int removed = 0;
    try {
      // Walking down from the last index means a removal does not shift the rulers still to be
      // visited: with three rulers, taking index 2 leaves 0 and 1 in place. Selected rulers A, B,
      // C are handed to the clipboard as C, B, A.
      for (int i = layer->GetObjectCount() - 1; i >= 0; --i) {
        PKRulerObject* object = layer->GetObjectAt(i);
        if (!object->IsSelected()) continue;
        std::unique_ptr<PKRulerObject> copy(object->Clone());
        // A ruler that cannot be cloned stays in its layer, so a cut does not lose it.
        if (!copy) continue;
        if (cut) {
          layer->RemoveObject(object);
          ++removed;
        }
        clipboard.Add(copy.release());
      }
    } catch (...) {
      // What left the layer is in the clipboard and keeps its undo step below.
      if (!removed) throw;
    }
    // When copying, removed is still 0 here, so the null item and null group below are never
    // touched.
    if (!removed) continue;
    layer->PushModify();
    layer->RebuildImage();
    // The group takes ownership of the item only when the after state was saved; otherwise the
    // item is freed at the end of the pass.
    if (item->SaveAfter(layer, nullptr)) group->AddChild(item.release());
  }
}

}  // namespace

PKCommandRulerCut::PKCommandRulerCut() { SetupFromTable(kNumber); }

int PKCommandRulerCut::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  KxWaitCursor wait;
  // The clipboard is emptied before the selection is looked at, so a cut with nothing selected
  // also leaves it empty and answers 0.
  PKRulerClipboard::Instance().Clear();
  int result = 0;
  {
    PKLayerCommandScope scope(*this, context, page);
    auto group = std::make_unique<PKDoItemMulti>();
    pkNameUndoItem(group.get(), kCutName);
    try {
      TakeSelectedRulers(pkCollectRulerSources(scope.list, scope.Current()), true, group.get());
    } catch (...) {
      // What was cut stays cut, with its undo step.
    }
    // Only a group with at least one changed layer becomes an undo step, and only then does the
    // command answer 1.
    if (group->HasChildren()) {
      page->AddUndoItem(group.release(), scope.view);
      result = 1;
    }
  }
  // The rulers are drawn over the page: the views lay out their overlay again.
  pkGetPageServices()->UpdatePageViews(
      page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
  if (result) RecordWithoutSettings();
  return result;
}

PKCommandRulerCopy::PKCommandRulerCopy() { SetupFromTable(kNumber); }

int PKCommandRulerCopy::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  KxWaitCursor wait;
  PKRulerClipboard::Instance().Clear();
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  // The view's own layer list comes before the page's active one; if both are missing, the helper
  // gets a null list and a null layer.
  PKLayerArray* list = view && view->GetLayerArray() ? view->GetLayerArray() : page->GetActiveLayerArray();
  try {
    TakeSelectedRulers(pkCollectRulerSources(list, list ? list->GetCurrentLayer() : nullptr), false, nullptr);
  } catch (...) {
    // Rulers copied before the failure remain in the clipboard, but the run answers 0 and is not
    // recorded.
    return 0;
  }
  RecordWithoutSettings();
  return 1;
}

PKCommandRulerPaste::PKCommandRulerPaste() { SetupFromTable(kNumber); }

int PKCommandRulerPaste::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayerCommandScope scope(*this, context, page);
  PKRulerClipboard& clipboard = PKRulerClipboard::Instance();
  if (!clipboard.HasItems()) return 0;
  KxWaitCursor wait;
  PKRulerLayer* target = pkFindRulerPasteTarget(scope.list, scope.Current());
  if (!target) return 0;
  // A frame-line layer takes closed rulers only, so open ones are passed over below. With two
  // closed rulers and one open line in the clipboard, at most two are pasted.
  const bool frameLines = target->GetTypeCode() == kLayerFrameLine;
  auto item = std::make_unique<PKDoItemRuler>();
  int result = 0;
  try {
    pkNameUndoItem(item.get(), kPasteName);
    item->SaveBefore(target, GetEditContext());
    int added = 0;
    for (int i = 0; i < clipboard.GetItemCount(); ++i) {
      const PKRulerObject* source = clipboard.GetItem(i);
      if (frameLines && !source->IsClosed()) continue;
      // The clipboard keeps its own objects and the layer gets clones, so the same content can be
      // pasted again.
      std::unique_ptr<PKRulerObject> copy(source->Clone());
      if (!copy) continue;
      if (target->AddObject(copy.release())) ++added;
    }
    // If every item was skipped or refused, the layer is not marked modified, no undo step is made
    // and the answer is 0.
    if (added) {
      target->PushModify();
      target->RebuildImage();
      if (item->SaveAfter(target, GetEditContext())) {
        page->AddUndoItem(item.release(), scope.view);
        result = 1;
      }
    }
  } catch (...) {
    // Nothing stays pasted without its undo step.
    if (item && item->GetBefore()) {
      target->RestoreRulerSet(*item->GetBefore());
      target->RebuildImage();
    }
    result = 0;
  }
  if (result) {
    pkGetPageServices()->UpdatePageViews(
        page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
    RecordWithoutSettings();
  }
  return result;
}

}  // namespace PKTOOL
