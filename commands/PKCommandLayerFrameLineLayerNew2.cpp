#include "PKCommandLayerFrameLineLayerNew2.h"

#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandLayerFrameLineLayerNew2::PKCommandLayerFrameLineLayerNew2()
    : PKCommandLayerTypedNew(kNumber, Row{kUiKindFrameLine, kUiKindRasterV3, 0, kLayerFrameLine, 1, 1, 0, 0, kOfLayer, kZero, 0, 1}) {}

}  // namespace PKTOOL
