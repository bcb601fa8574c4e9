// The draw entry of layers that keep a raster image: decides whether the layer is drawn,
// applies the output settings of a print or export preview (the view's preview mode and
// layer-output rules) to its colours for the length of the call (a settings guard restores
// them on every exit), limits the drawing to its clip rectangle, wraps the drawing in its
// mask layer's hooks, and chooses the routine that does the pixel work from the
// destination's depth, the layer image's depth and the resolution step between them: the
// block walkers for page images (16 and 32 bits) at power-of-two ratios, the resampling,
// smoothing and low-depth routines everywhere else. The start-up wiring makes it the
// registry's layer renderer so that PKBitmapLayer::DrawInto and DrawIntoOverMask reach it.
// User-interface thread only.
#pragma once

#include "PKLayerRenderer.h"

namespace PKTOOL {

class PKRasterDrawEntry : public PKLayerRenderer {
public:
  void DrawLayer(PKBitmapLayer& layer, KxVOffscreen* destination, PKPageViewBase* view,
                 const PKDrawRequest& request) override;
  // With a null mask exactly DrawLayer.
  void DrawLayerOverMask(PKBitmapLayer& layer, KxVOffscreen* destination, KxVOffscreen* mask,
                         PKPageViewBase* view, const PKDrawRequest& request) override;
  // A 2-bit layer at the destination's resolution, drawn at full opacity with no clip, no
  // mask layer and colours of grey 0..3 (black) or 255 (white): the page kernels put such a
  // pixel into the 16-bit work image opaque at that grey, which the dither takes to black or
  // white. Drawn straight into the 2-bit image over the layer's blocks, under its pixels.
  bool CanComposeTwoTone(PKBitmapLayer& layer, double resolution) override;
  void ComposeTwoToneUnder(PKBitmapLayer& layer, KxVOffscreen* destination, const PKDrawRequest& request) override;
};

}  // namespace PKTOOL
