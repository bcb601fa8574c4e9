// The page renderer's side of drawing a raster layer: the draw entry, block
// walkers and kernels live in the compositing library, whose object the start-up
// wiring puts in the registry (PKServices::layerRenderer). A raster layer drawn
// with none wired draws nothing and reports the missing wiring as an error.
#pragma once

class KxVOffscreen;

namespace PKTOOL {

class PKBitmapLayer;
class PKPageViewBase;
struct PKDrawRequest;

class PKLayerRenderer {
public:
  virtual ~PKLayerRenderer();
  virtual void DrawLayer(PKBitmapLayer& layer, KxVOffscreen* destination, PKPageViewBase* view,
                         const PKDrawRequest& request) = 0;
  virtual void DrawLayerOverMask(PKBitmapLayer& layer, KxVOffscreen* destination, KxVOffscreen* mask,
                                 PKPageViewBase* view, const PKDrawRequest& request) = 0;
  // The two-tone composition's direct route for a layer of 2-bit pixels (see
  // PKLayer::CanComposeTwoTone): whether drawing it into a 2-bit image of this resolution
  // under what the image holds gives exactly what the 16-bit work image and its dither
  // give, and that drawing. A renderer that does not say so is never asked to draw.
  virtual bool CanComposeTwoTone(PKBitmapLayer&, double) { return false; }
  virtual void ComposeTwoToneUnder(PKBitmapLayer&, KxVOffscreen*, const PKDrawRequest&) {}
};

}  // namespace PKTOOL
