/*
 * Passes one row of drawing-layer constants to the typed-new base, which does the work.
 */
#include "PKCommandLayerNameLayerNew.h"

#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandLayerNameLayerNew::PKCommandLayerNameLayerNew()
    : PKCommandLayerTypedNew(kNumber, Row{kUiKindRasterV3, kUiKindRasterV3, 1, kLayerRasterV3, 2, 0, 0, 0, kStored, kUsed, 1, 0}) {}

}  // namespace PKTOOL
