// The undo items of layers added to, removed from or replaced in a page (each
// a PKDoItemRestoreLayer that keeps the layers as files of the page's work
// folder), made for the commands, tools, dialogs and the page itself.
// Definitions: PKDoItemRestoreLayer.cpp.
#pragma once

#include <vector>

namespace PKTOOL {

class PKDoItem;
class PKDoItemMulti;
class PKLayer;
class PKPageDocument;

// The item for a layer replaced by another (either may be null), for a layer
// just added, and for one about to be removed; named by name when given;
// null when the layer could not be kept.
PKDoItem* CreateLayerRestoreItem(PKPageDocument* page, PKLayer* before, PKLayer* after, const char* name);
PKDoItem* CreateLayerAddedItem(PKPageDocument* page, PKLayer* layer, const char* name);
PKDoItem* CreateLayerRemovedItem(PKPageDocument* page, PKLayer* layer, const char* name);

// Records the layers (newest last) as added: each its own history entry
// named "new layer" without a group, else as children of the group, which is
// then handed to the page's undo manager whether or not it got children.
void RecordNewLayersUndo(PKPageDocument* page, const std::vector<PKLayer*>& layers, PKDoItemMulti* group);

}  // namespace PKTOOL
