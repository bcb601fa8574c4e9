#include "PKCommandFile3DRX.h"

#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"

namespace PKTOOL {

PKCommandFile3DRX::PKCommandFile3DRX() { SetupFromTable(kNumber); }

int PKCommandFile3DRX::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  return page ? page->Add3DRXLayer(nullptr) : 0;
}

}  // namespace PKTOOL
