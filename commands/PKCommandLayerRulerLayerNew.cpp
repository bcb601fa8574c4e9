#include "PKCommandLayerRulerLayerNew.h"

#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandLayerRulerLayerNew::PKCommandLayerRulerLayerNew()
    : PKCommandLayerTypedNew(kNumber, Row{kUiKindRuler, kUiKindRuler, 0, kLayerRuler, -1, 0, 0, 0, kOfLayer, kZero, 0, 0}) {}

}  // namespace PKTOOL
