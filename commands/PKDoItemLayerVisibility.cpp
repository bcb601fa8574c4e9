/*
 * Shows or hides a set of layers again as recorded, for undo and redo alike. Apply writes one side
 * of each change and then raises the view updates once for the whole set.
 */
#include "PKDoItemLayerVisibility.h"

#include "PKEditContext.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"

namespace PKTOOL {

int PKDoItemLayerVisibility::RefersToLayer(int layerId) const {
  for (const Change& c : m_changes)
    if (c.layerId == layerId) return 1;
  return 0;
}

int PKDoItemLayerVisibility::Apply(PKEditContext* context, int after) {
  PKPageDocument* page = context ? context->document : nullptr;
  if (!page) return 0;
  PKLayerArray& layers = page->GetLayers();
  int applied = 0;
  for (const Change& c : m_changes) {
    PKLayer* layer = layers.FindById(c.layerId);
    // A layer that is gone is passed over and the others still get their value; the item answers 0
    // only when none was found.
    if (!layer) continue;
    layer->SetVisible(after ? c.after : c.before);
    layer->PushModify();
    applied = 1;
  }
  if (!applied) return 0;
  layers.UpdateAllInheritedFlagsDeep();
  context->invalidate = 1;
  context->relayout = 1;
  context->palettes = 1;
  context->changedRect.SetRectEmpty();
  context->wholeView = 1;
  return 1;
}

}  // namespace PKTOOL
