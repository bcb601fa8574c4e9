// What the layer commands share: their page and view, unique layer names, and
// making one new layer with its undo step.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "KxTArray.h"

namespace PKTOOL {

class PKDoItem;
class PKDoItemMulti;
class PKLayer;
class PKLayerArray;
class PKPageDocument;
class PKPageViewBase;
struct PKCommandContext;

// Shows the program's alert (owned by the main window) and answers the
// button that closed it.
int pkCommandAlert(uint32_t alertId);

// Whether the topmost document window is a page window: the action-only
// steps that work on the current page are offered only then.
int pkTopWindowIsPage();

// The context's page document; null for any other document or no context.
PKPageDocument* pkCommandPage(const PKCommandContext* context);

// Makes name differ from every layer name of the view's layer array (of the
// page's own array without a view): the name's base followed by " 2", " 3",
// ...; answers the number given, 0 when the name was free.
int pkMakeUniqueLayerName(PKPageViewBase* view, PKPageDocument* page, KxString& name);

// Colour reduction of an 8-bit drawing layer of the newer kind; other layers
// are left as they are.
void pkSetLayerReduction(PKLayer* layer, int method, int threshold);

// One new layer as a new-layer command makes it.
struct PKNewLayerRequest {
  int32_t bitDepth = 2;
  double resolution = 0.0;
  KxString name;
  uint32_t typeCode = 5;
  int32_t outputAttribute = -1;
  int32_t role = 0;
  int32_t leaveExclusionMode = 0;  // 1: the page leaves exclusion mode first, in the same undo step
  int32_t reduction = 0;           // 1: the reduction below is applied to a new drawing layer
  int32_t method = 3;
  int32_t threshold = 127;
};

// Creates the layer above the current one (PKPageDocument::NewLayer) and
// records it, its attached and member layers as one undo step named "new
// layer", then refreshes the page's views. Null when the page made no layer
// (its message shown); an exclusion-mode change already made then stays as an
// undo step of its own. A failure while recording takes the new layers out
// again, restores the mode and passes on.
PKLayer* pkCreateNewLayerWithUndo(PKPageDocument* page, const PKNewLayerRequest& request);

// The vector layers strokes spilled into, not yet in the page: whatever the
// list still holds is deleted with it (pkInsertSpilledLayers empties it).
struct PKSpilledLayers {
  KxTArray<PKLayer*> list;
  PKSpilledLayers() = default;
  PKSpilledLayers(const PKSpilledLayers&) = delete;
  PKSpilledLayers& operator=(const PKSpilledLayers&) = delete;
  ~PKSpilledLayers();
};

// The further vector layers that strokes spilled into when a vector layer
// was full (owned by the caller until then): into the page directly above
// layer, in their order and at its folder depth, not selected, each with a
// layer-added undo item in group; the list is emptied. A failure takes the
// inserted ones out again, deletes every layer of the list and passes on.
void pkInsertSpilledLayers(PKPageDocument* page, PKLayer* layer, KxTArray<PKLayer*>& spilled, PKDoItemMulti& group);

// Adds the undo item of strokes added to a vector layer (item may be null:
// nothing to take back in the layer itself) to the page's undo manager,
// together with the layers the strokes spilled into: the item alone when
// nothing spilled, else one step named like the item that holds it and the
// spilled layers, inserted above layer (pkInsertSpilledLayers). Takes the item.
void pkAddUndoWithSpilledLayers(PKPageDocument* page, PKPageViewBase* view, PKLayer* layer, PKDoItem* item,
                                KxTArray<PKLayer*>& spilled);

// Every layer of list that can hold rulers, shows them as layers and has no
// member left gets that setting cleared, each change a layer-property undo
// item added to group.
void ResetEmptyRulerHolders(PKLayerArray* list, PKDoItemMulti* group);

}  // namespace PKTOOL
