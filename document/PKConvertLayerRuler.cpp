/*
 * Has the factory make a ruler layer, fills it from the source and hands it to the caller, who
 * then owns it.
 */
#include "PKConvertLayerRuler.h"

#include <memory>
#include <vector>

#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKRulerLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

PKLayer* pkConvertLayerToRulers(PKPageInfo* page, const _CONVERTLAYERINFO& info) {
  PKLayer* source = info.source;
  if (!source) return nullptr;
  // Holds the new layer until release, so a throw while building deletes it.
  std::unique_ptr<PKLayer> made(CreateLayer(kLayerRuler, -1, page));
  auto* rulers = dynamic_cast<PKRulerLayer*>(made.get());
  // Reached for a null layer as well as for one of another type.
  if (!rulers) kxThrowError(8, KXALERT_FROM_CODE);
  rulers->BuildFromLayers({source}, info.name.GetStr());
  if (source->GetRoleKind() == rulers->GetRoleKind()) {
    rulers->SetMainColor(source->GetMainColor());
    rulers->SetSubColor(source->GetSubColor());
    rulers->SetPaletteColor(source->GetPaletteColor());
    rulers->SetOpacity(source->GetOpacity());
  }
  return made.release();
}

}  // namespace PKTOOL
