// What the layer commands share: their page and view, unique layer names and
// the layers' reduction settings. Making a new layer with its undo step is in
// PKLayerUndoRecorders.h.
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

// Every layer of list that can hold rulers, shows them as layers and has no
// member left gets that setting cleared, each change a layer-property undo
// item added to group.
void ResetEmptyRulerHolders(PKLayerArray* list, PKDoItemMulti* group);

}  // namespace PKTOOL
