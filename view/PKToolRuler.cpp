// The tool base's ruler undo item: one step around a tool's change of a
// ruler layer, or the new layer a change made.
#include <memory>

#include "KxString.h"
#include "PKDoItemRestoreLayer.h"
#include "PKDoItemRuler.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerUndoItems.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKTool.h"
#include "PKUndoManager.h"

namespace PKTOOL {

void PKTool::BeginRulerChange(PKLayer* layer) {
  if (itemOpen && rulerItem) EndRulerChange(nullptr, 0);
  if (!layer) layer = GetCurrentLayer();
  PKPageDocument* page = GetPage();
  if (!page || !layer) return;
  PrepareDrawContext(page);
  auto item = std::make_unique<PKDoItemRuler>();
  KxString name;
  GetName(name, 1);
  item->SetName(name.GetStr());
  item->SaveBefore(layer, pendingContext);
  rulerItem = item.release();
  itemOpen = 1;
}

void PKTool::EndRulerChange(PKLayer* layer, int created) {
  if (!itemOpen || !rulerItem) return;
  std::unique_ptr<PKDoItemRuler> item(rulerItem);
  rulerItem = nullptr;
  itemOpen = 0;
  PKPageDocument* page = pendingContext ? pendingContext->document : GetPage();
  PKUndoManager* undo = page ? page->GetUndoManager() : nullptr;
  PKPageEditView* shown = view && view->GetDocument() == page ? view : nullptr;
  if (!layer) layer = GetCurrentLayer();
  if (created) {
    // The change made the layer: undoing it removes the layer whole.
    try {
      const char* name = item->GetName().GetStr();
      std::unique_ptr<PKDoItem> added(page && layer ? CreateLayerAddedItem(page, layer, name) : nullptr);
      if (added && undo) undo->AddItem(added.release(), shown);
    } catch (...) {
      // The layer stays; only its undo step is lost.
    }
  } else {
    // The after state is always the recorded layer's: a different layer's
    // objects would be put into it by a redo.
    if (page && (!layer || layer->GetId() != item->GetLayerId()))
      layer = page->GetLayers().FindById(item->GetLayerId());
    if (layer && item->SaveAfter(layer, pendingContext) && undo) undo->AddItem(item.release(), shown);
  }
  FreePendingContext();
}

}  // namespace PKTOOL
