// Changes of the selected area of a page's layers, each part of an undo step:
// erasing it (cut, delete), filling it (the fill commands) and redrawing a
// pending selection transform (the transform tool and its recorded step).
//
// Definitions: PKClipboardCommandSupport.cpp (erase), PKFillCommandSupport.cpp
// (fill), PKCommandTransform.cpp (transform).
#pragma once

#include <cstdint>

#include "KxRect.h"

namespace PKTOOL {

class PKDoItemMulti;
class PKLayer;
class PKPageDocument;
class PKSelectAreaBase;

// Makes the selected pixels of a raster kind transparent; each layer that
// changed adds its raster undo item to group. Other kinds are left alone.
void pkEraseSelectedArea(PKPageDocument* page, PKLayer* layer, PKSelectAreaBase* selection, PKDoItemMulti* group);

// Fills the page selection of layer with the colour word in mode, as one
// undo step named nameId; the layer is marked modified. 1 when pixels changed.
int pkFillSelectionWithUndo(PKPageDocument* page, PKLayer* layer, uint32_t color, int mode, uint32_t nameId);

// Redraws the page's pending selection transform: the selection through the
// frame, then each layer it started with from its starting content;
// redrawRect (page pixels) grows by what was drawn. 0 when no transform is
// pending.
int pkRenderSelectionTransform(PKPageDocument* page, KxRect& redrawRect);

}  // namespace PKTOOL
