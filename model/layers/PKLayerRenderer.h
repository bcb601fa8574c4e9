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
};

}  // namespace PKTOOL
