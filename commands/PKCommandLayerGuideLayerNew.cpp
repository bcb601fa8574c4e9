/*
 * Passes the base class a fixed row with the guide kind and type.
 */
#include "PKCommandLayerGuideLayerNew.h"

#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandLayerGuideLayerNew::PKCommandLayerGuideLayerNew()
    : PKCommandLayerTypedNew(kNumber, Row{kUiKindGuide, kUiKindGuide, 0, kLayerGuide, -1, 0, 0, 0, kStored, kZero, 0, 0}) {}

}  // namespace PKTOOL
