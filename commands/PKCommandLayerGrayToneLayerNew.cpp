#include "PKCommandLayerGrayToneLayerNew.h"

#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandLayerGrayToneLayerNew::PKCommandLayerGrayToneLayerNew()
    : PKCommandLayerTypedNew(kNumber, Row{269, 269, 0, kLayerRasterV3, -1, 0, 2, 0, kOfLayer, kOfLayer, 0, 0}) {}

}  // namespace PKTOOL
