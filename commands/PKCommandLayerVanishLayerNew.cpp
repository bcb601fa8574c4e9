/*
 * Hands the base a row of kind 0, so Execute makes no layer.
 */
#include "PKCommandLayerVanishLayerNew.h"

#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandLayerVanishLayerNew::PKCommandLayerVanishLayerNew()
    : PKCommandLayerTypedNew(kNumber, Row{0, 0, 0, 0, -1, 0, 0, 0, kStored, kZero, 0, 0}) {}

}  // namespace PKTOOL
