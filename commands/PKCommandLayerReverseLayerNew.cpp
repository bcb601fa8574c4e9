#include "PKCommandLayerReverseLayerNew.h"

#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandLayerReverseLayerNew::PKCommandLayerReverseLayerNew()
    : PKCommandLayerTypedNew(kNumber, Row{kUiKindReverse, kUiKindReverse, 0, kLayerReverse, -1, 0, 0, 0, kOfLayer, kOfLayer, 0, 0}) {}

}  // namespace PKTOOL
