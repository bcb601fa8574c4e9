// Layer changes of a page recorded as undo steps: the layer palette's opacity
// slider, its drags and drops and the text dialog commit their changes through
// here, the new-layer commands make their layer here, and the line commands
// put the layers their strokes spilled into. Each change becomes one entry of
// the page's history (and, for the opacity while recording, a layer property
// step).
#pragma once

#include <cstdint>
#include <vector>

#include "KxGeometryFwd.h"
#include "KxString.h"
#include "KxTArray.h"

namespace PKTOOL {

class PKDoItem;
class PKDoItemMulti;
class PKLayer;
class PKPageDocument;
class PKPageViewBase;
class PKText;
class PKTextLayer;

// Gives the layer (and, for drawing, mask and selection layers, the view's
// work layer) the new opacities in percent and records the change from the
// old ones. 1 when the undo item went in; 0 when it could not be made, the
// layer keeping the new values.
int SetLayerOpacityWithUndo(PKPageDocument* page, PKLayer* layer, int opacityBefore, int toneAreaOpacityBefore,
                            int opacity, int toneAreaOpacity);

// The visibility of the page's layers, by id, as ReadLayerVisibility takes it.
struct PKLayerVisibilityState {
  int32_t layerId;
  int32_t visible;
};
void ReadLayerVisibility(const PKPageDocument* page, std::vector<PKLayerVisibilityState>& out);
// The layer palette's eye column changed the visibility of some layers since
// before was read: one undo step that gives them back their visibility (and
// redoes the new one). 1 when it went in; 0 when no layer changed or the
// step could not be made (the layers keep their new visibility).
int RecordLayerVisibilityChange(PKPageDocument* page, const std::vector<PKLayerVisibilityState>& before);

// The layer palette's drag within a category: the selected layers of the role
// kind move from one position to another (positions count the layers of that
// kind only), as one undo step of the layer order. Holders left without
// rulers stop showing them as layers. 1, or 0 when the undo item could not be
// made (the move stays).
int MoveLayerWithUndo(PKPageDocument* page, uint32_t roleKind, int targetPosition, int sourcePosition);

// The layer palette's drop of the selected layers of the role kind onto a
// folder: they move into the folder at the bottom of its members, keeping
// their order and their depths below any selected folder among them; when
// all of them are members already, they move out to the folder's own depth.
// A closed text folder they go into is opened. One undo step of the layer
// order; 1, or 0 when that step could not be made (the move stays).
int DropSelectedLayersOnFolder(PKPageDocument* page, uint32_t roleKind, PKLayer* folder);

// The text dialog's committed edit of a text layer: the layer holds the new
// text and position; the step restores the text and position given here
// (position in the layer's own units) and redoes the new ones. 1 when the
// undo item went in; 0 when it could not be made (the layer keeps its new
// values).
int RecordTextLayerChange(PKPageDocument* page, const KxString& textBefore, int xBefore, int yBefore,
                          PKTextLayer* layer);
// The same for a whole text block: the layer holds its new block and
// position, the step gives back the block and position given here (every
// character's format, the rubies and the block's settings included).
int RecordTextBlockChange(PKPageDocument* page, const PKText& blockBefore, const KxPoint& positionBefore,
                          PKTextLayer* layer);

// A panel layer's area changed from before to after (the layer holds the
// new one): one undo step that gives the panel either area. 1 when it went
// in; 0 for a layer that is not a panel.
int RecordPanelResize(PKPageDocument* page, PKLayer* panel, const KxRect& before, const KxRect& after);

// A text tool's new text layer, already in the page's layer array: with place
// 1 it goes into the text folder that holds it, else into the current or the
// first open (else the topmost) text folder, one made when the page has none.
// One undo step named "new text" that takes the text layer (and a folder made
// for it) out again. Answers 1.
int AddTextLayerToTextFolder(PKPageDocument* page, PKLayer* text, int place);

// An undo step that removes the added layer again, named by the string and
// its argument; 1.
int AddLayerAddedUndo(PKPageDocument* page, PKLayer* layer, uint32_t nameId, const char* argument);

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

}  // namespace PKTOOL
