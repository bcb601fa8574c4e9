#include "PKCommandFile3DRX.h"

#include "PKLayerCommandSupport.h"
#include "PKLayerUndoRecorders.h"
#include "PKPageDocument.h"

namespace PKTOOL {

PKCommandFile3DRX::PKCommandFile3DRX() { SetupFromTable(kNumber); }

int PKCommandFile3DRX::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page || !page->Add3DRXLayer(nullptr)) return 0;
  // The new 3D layer, the current one now, is a step of the page's history
  // (the page leaves that to its caller).
  AddLayerAddedUndo(page, page->GetCurrentLayer(), 17017, nullptr);
  return 1;
}

}  // namespace PKTOOL
