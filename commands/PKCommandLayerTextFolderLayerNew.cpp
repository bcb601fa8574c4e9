#include "PKCommandLayerTextFolderLayerNew.h"

#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandLayerTextFolderLayerNew::PKCommandLayerTextFolderLayerNew()
    : PKCommandLayerTypedNew(kNumber, Row{kUiKindTextFolder, kUiKindTextFolder, 1, kLayerTextFolder, -1, 0, 0, 0, kOfLayer, kOfLayer, 0, 0}) {}

}  // namespace PKTOOL
