// The draw entry of layers that keep a raster image: decides whether the layer is drawn,
// limits the drawing to its clip rectangle, finds the resolution step between the layer and
// the destination and hands page images (16 and 32 bits) to the block walkers. Installed as
// the layer model's renderer (PKLayerRenderer::Set) so that PKBitmapLayer::DrawInto reaches it.
#pragma once

#include "PKLayerRenderer.h"

namespace PKTOOL {

class PKRasterDrawEntry : public PKLayerRenderer {
public:
  void DrawLayer(PKBitmapLayer& layer, KxVOffscreen* destination, PKPageView* view,
                 const PKDrawRequest& request) override;
  void DrawLayerOverMask(PKBitmapLayer& layer, KxVOffscreen* destination, KxVOffscreen* mask,
                         PKPageView* view, const PKDrawRequest& request) override;

  // Installs one process-wide entry as the layer model's renderer.
  static void Install();
};

}  // namespace PKTOOL
