#include "PKCommandLayerGuideLayerNew.h"

#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandLayerGuideLayerNew::PKCommandLayerGuideLayerNew()
    : PKCommandLayerTypedNew(kNumber, Row{1025, 1025, 0, kLayerGuide, -1, 0, 0, 0, kStored, kZero, 0, 0}) {}

}  // namespace PKTOOL
