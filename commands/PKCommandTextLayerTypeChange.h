// Rasterizes the current text layer (Layer > Rasterize Text): the work of
// the layer rasterize command, for visible, unlocked text layers only.
#pragma once

#include "PKCommandLayerRasterize.h"

namespace PKTOOL {

class PKCommandTextLayerTypeChange : public PKCommandLayerRasterize {
public:
  static constexpr int32_t kNumber = kNumTextLayerTypeChange;
  PKCommandTextLayerTypeChange();

  void CreateSettingsRecord() override;

protected:
  bool Accepts(const PKLayer& layer) const override;
  PKCommandLayerRasterize* NewStep() const override { return new PKCommandTextLayerTypeChange(); }
};

}  // namespace PKTOOL
