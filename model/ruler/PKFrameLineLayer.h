// Frame-line ruler layer (kLayerFrameLine).
#pragma once

#include "PKRulerLayer.h"

namespace PKTOOL {

class PKFrameLineLayer : public PKRulerLayer {
public:
  PKFrameLineLayer();
  ~PKFrameLineLayer() override;
  // As the ruler layer's, under this kind's code.
  void Initialize(const char* name) override;
  // Frame lines keep the raster drawing of their own image, not the rulers'
  // rendering, until they draw their frames themselves.
  void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) override {
    PKBitmapLayer::DrawInto(destination, view, request);
  }
  void DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                        const PKDrawRequest& request) override {
    PKBitmapLayer::DrawIntoOverMask(destination, mask, view, request);
  }
  void DrawOverlayOnView(PKPageViewBase* view) override { PKBitmapLayer::DrawOverlayOnView(view); }
};

}  // namespace PKTOOL
