// Undo steps for layer changes made outside the commands: the layer palette's
// opacity slider, its drags and drops, and the text dialog commit their
// changes through here, and each change becomes one entry of the page's
// history (and, for the opacity while recording, a layer property step).
#pragma once

#include <cstdint>
#include <vector>

#include "KxGeometryFwd.h"

class KxString;

namespace PKTOOL {

class PKLayer;
class PKPageDocument;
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

}  // namespace PKTOOL
