// Image-category new layer (the new-layer popup of the layer palette): the
// new layer is a raster-role layer; its dialog offers the image kinds, or the
// image kinds with frame rulers while the current drawing layer holds rulers.
#pragma once

#include "PKCommandLayerNew.h"

namespace PKTOOL {

class PKCommandLayerBitmapTypeLayerNew : public PKCommandLayerNew {
public:
  static constexpr int32_t kNumber = kNumLayerBitmapTypeLayerNew;
  PKCommandLayerBitmapTypeLayerNew();
  int Execute(PKCommandContext* context) override;

protected:
  PKCommandLayerNew* NewStep() const override { return new PKCommandLayerBitmapTypeLayerNew(); }
};

}  // namespace PKTOOL
