#include "PKCommandLayerFolderLayerNew.h"

#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandLayerFolderLayerNew::PKCommandLayerFolderLayerNew()
    : PKCommandLayerTypedNew(kNumber, Row{kUiKindFolder, kUiKindFolder, 1, kLayerFolder, -1, 0, 0, 0, kStored, kUsed, 0, 0}) {}

}  // namespace PKTOOL
