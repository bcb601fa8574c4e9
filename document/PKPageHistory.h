// Moves through a page's history (an undo, a redo, a jump to a step) and the
// page's views and palettes following what changed. User-interface thread only.
#pragma once

#include <functional>

namespace PKTOOL {

class PKPageDocument;
class PKUndoManager;
struct PKEditContext;

// Runs one move with the wait cursor shown: move(manager, context) changes the
// page and answers whether it changed anything; when it did, the page's edit
// views, its current layer, its layer backup and the palettes follow the
// context. 0 without an undo manager or when nothing changed.
int pkMoveThroughHistory(PKPageDocument& doc, const std::function<int(PKUndoManager&, PKEditContext*)>& move);

}  // namespace PKTOOL
