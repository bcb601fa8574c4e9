// What the clipboard edit commands share: the application's layer clipboard,
// a layer's copy of the selected area, starting a new copy, and erasing the
// selected area of a layer as part of an undo group.
#pragma once

#include "KxRect.h"

namespace PKTOOL {

class PKDoItemMulti;
class PKLayer;
class PKLayerArray;
class PKLayerClipboard;
class PKPageDocument;
class PKSelectAreaBase;

// The command host's clipboard; null when the program has none.
PKLayerClipboard* pkCommandClipboard();

// Empties the clipboard for a copy from page: its geometry, its base
// resolution, and area as the copied rectangle.
void pkStartClipboardCopy(PKLayerClipboard* clipboard, PKPageDocument* page, const KxRect& area);

// A new layer holding what layer has inside the selection: the selected
// pixels of a raster kind, a whole copy of the kinds without raster content;
// null for crop-mark and grid layers and for a layer outside the selection.
PKLayer* pkCopySelectedArea(PKLayer* layer, PKSelectAreaBase* selection);

// Makes the selected pixels of a raster kind transparent; each layer that
// changed adds its raster undo item to group. Other kinds are left alone.
void pkEraseSelectedArea(PKPageDocument* page, PKLayer* layer, PKSelectAreaBase* selection, PKDoItemMulti* group);

// Whether layer takes part in a clipboard command: selected itself or
// through a selected folder.
bool pkIsClipboardTarget(const PKLayer* layer);

}  // namespace PKTOOL
