/*
 * Passes one row of drawing-layer constants to the typed-new base, which does the work.
 */
#include "PKCommandLayerRasterLayerNew.h"

#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandLayerRasterLayerNew::PKCommandLayerRasterLayerNew()
    : PKCommandLayerTypedNew(kNumber, Row{kUiKindRasterV3, kUiKindRasterV3, 1, kLayerRasterV3, -1, 0, 1, 0, kStored, kUsed, 0, 0}) {}

}  // namespace PKTOOL
