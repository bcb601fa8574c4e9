#include "PKCommandLayerSelectAreaLayerNew.h"

#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandLayerSelectAreaLayerNew::PKCommandLayerSelectAreaLayerNew()
    : PKCommandLayerTypedNew(kNumber, Row{kUiKindSelectArea, kUiKindSelectArea, 0, kLayerSelectArea, -1, 0, 0, 1, kOfLayer, kOfLayer, 0, 0}) {}

}  // namespace PKTOOL
