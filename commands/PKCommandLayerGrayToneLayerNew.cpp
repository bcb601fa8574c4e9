#include "PKCommandLayerGrayToneLayerNew.h"

#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandLayerGrayToneLayerNew::PKCommandLayerGrayToneLayerNew()
    : PKCommandLayerTypedNew(kNumber, Row{kUiKindRasterV3, kUiKindRasterV3, 0, kLayerRasterV3, -1, 0, 2, 0, kOfLayer, kOfLayer, 0, 0}) {}

}  // namespace PKTOOL
