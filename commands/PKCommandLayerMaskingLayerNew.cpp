/*
 * Passes the base class a fixed row with the mask kind and type.
 */
#include "PKCommandLayerMaskingLayerNew.h"

#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandLayerMaskingLayerNew::PKCommandLayerMaskingLayerNew()
    : PKCommandLayerTypedNew(kNumber, Row{kUiKindMask, kUiKindMask, 0, kLayerMask, -1, 0, 0, 0, kOfLayer, kOfLayer, 0, 0}) {}

}  // namespace PKTOOL
