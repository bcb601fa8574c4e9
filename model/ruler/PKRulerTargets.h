// Which ruler layer a ruler command works on, found from the current layer of
// a layer list: the layer that takes a new special ruler, the layer a paste
// goes into, and the layers cut and copy take the selected rulers from.
#pragma once

#include <vector>

namespace PKTOOL {

class PKLayer;
class PKLayerArray;
class PKRulerLayer;

// The current layer when it is a plain ruler layer; else, for a current
// layer that holds rulers, its first attached plain ruler layer one folder
// level below it. Null when that layer is hidden by its own flag or locked
// (by itself or through its folders), or when there is none.
PKRulerLayer* pkFindNewRulerTarget(const PKLayerArray* list, PKLayer* current);

// The current layer when it is a ruler or frame-line layer; else, for a
// current layer that holds rulers, its first member when that is one. Null
// when the layer found is hidden by its own flag or locked.
PKRulerLayer* pkFindRulerPasteTarget(const PKLayerArray* list, PKLayer* current);

// The ruler layers of the current layer (PKLayerArray::CollectRulerLayersOf)
// whose rulers the ruler undo item records, in the list's order.
std::vector<PKRulerLayer*> pkCollectRulerSources(const PKLayerArray* list, PKLayer* current);

}  // namespace PKTOOL
