// The ruler form of a page's layer conversion: a new ruler layer whose rulers
// run along what the source gives (the strokes of a vector layer).
#pragma once

#include "PKConvertLayerInfo.h"

namespace PKTOOL {

class PKLayer;
class PKPageInfo;

// The new ruler layer, not inserted anywhere, named info.name; when it plays
// the source's role it takes the source's main, sub and palette colours and
// opacity. Throws error 8 when the factory makes no ruler layer.
PKLayer* pkConvertLayerToRulers(PKPageInfo* page, const _CONVERTLAYERINFO& info);

}  // namespace PKTOOL
