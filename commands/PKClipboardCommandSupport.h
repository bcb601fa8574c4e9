// What the clipboard edit commands share: the application's layer clipboard,
// where cut and copy take from, the layers they visit, a layer's copy of the
// selected area and starting a new copy. Erasing the selected area is in
// PKSelectedAreaOps.h.
#pragma once

#include <vector>

#include "KxRect.h"

namespace PKTOOL {

class PKLayer;
class PKLayerArray;
class PKLayerClipboard;
class PKPageDocument;
class PKSelectArea;
class PKSelectAreaBase;
struct PKCommandContext;

// The command host's clipboard; null when the program has none.
PKLayerClipboard* pkCommandClipboard();

// What cut and copy take from and put into.
struct PKClipboardSource {
  PKPageDocument* page = nullptr;
  PKLayerClipboard* clipboard = nullptr;
  PKSelectArea* selection = nullptr;
};

// Fills source for a cut or copy; false when the command has no page, the
// program no clipboard or the page no selection, and while the command only
// plays its dialog (mode 3).
bool pkFindClipboardSource(const PKCommandContext* context, PKClipboardSource& source);

// The layers of list that a clipboard command visits, from the top entry
// down to the first real layer.
std::vector<PKLayer*> pkClipboardTargets(PKLayerArray* list);

// Empties the clipboard for a copy from page: its geometry, its base
// resolution, and area as the copied rectangle.
void pkStartClipboardCopy(PKLayerClipboard* clipboard, PKPageDocument* page, const KxRect& area);

// A new layer holding what layer has inside the selection: the selected
// pixels of a raster kind, a whole copy of the kinds without raster content;
// null for crop-mark and grid layers and for a layer outside the selection.
PKLayer* pkCopySelectedArea(PKLayer* layer, PKSelectAreaBase* selection);

// Whether layer takes part in a clipboard command: selected itself or
// through a selected folder.
bool pkIsClipboardTarget(const PKLayer* layer);

}  // namespace PKTOOL
