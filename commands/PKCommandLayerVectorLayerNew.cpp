/*
 * Gives the base the vector row: stored defaults and default name share one kind.
 */
#include "PKCommandLayerVectorLayerNew.h"

#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandLayerVectorLayerNew::PKCommandLayerVectorLayerNew()
    : PKCommandLayerTypedNew(kNumber, Row{kUiKindVector, kUiKindVector, 0, kLayerVector, -1, 0, 0, 0, kStored, kUsed, 0, 0}) {}

}  // namespace PKTOOL
