#include "PKCommandLayerFrameLineLayerNew.h"

#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandLayerFrameLineLayerNew::PKCommandLayerFrameLineLayerNew()
    : PKCommandLayerTypedNew(kNumber, Row{kUiKindFrameLine, kUiKindFrameLine, 0, kLayerFrameLine, -1, 0, 0, 0, kOfLayer, kZero, 0, 0}) {}

}  // namespace PKTOOL
