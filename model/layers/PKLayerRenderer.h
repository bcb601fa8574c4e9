// The page renderer's side of drawing a raster layer: the draw entry, block
// walkers and kernels live in the compositing library, which installs its
// object here. Without one, raster layers draw nothing.
#pragma once

class KxVOffscreen;

namespace PKTOOL {

class PKBitmapLayer;
class PKPageView;
struct PKDrawRequest;

class PKLayerRenderer {
public:
  virtual ~PKLayerRenderer();
  virtual void DrawLayer(PKBitmapLayer& layer, KxVOffscreen* destination, PKPageView* view,
                         const PKDrawRequest& request) = 0;
  virtual void DrawLayerOverMask(PKBitmapLayer& layer, KxVOffscreen* destination, KxVOffscreen* mask,
                                 PKPageView* view, const PKDrawRequest& request) = 0;

  static PKLayerRenderer* Get();
  static void Set(PKLayerRenderer* render);  // not owned
};

}  // namespace PKTOOL
