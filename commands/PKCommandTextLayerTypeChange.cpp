/*
 * Reuses the rasterize command's work with its own number and settings record, and narrows which
 * layers qualify.
 */
#include "PKCommandTextLayerTypeChange.h"

#include "PKCommandSettingsDataLayerTextTypeChange.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandTextLayerTypeChange::PKCommandTextLayerTypeChange() { SetupFromTable(kNumber); }

void PKCommandTextLayerTypeChange::CreateSettingsRecord() {
  SetSettings(new PKCommandSettingsDataLayerTextTypeChange());
}

bool PKCommandTextLayerTypeChange::Accepts(const PKLayer& layer) const {
  // The base test still applies; the type check only adds to it.
  return layer.GetTypeCode() == kLayerText && PKCommandLayerRasterize::Accepts(layer);
}

}  // namespace PKTOOL
