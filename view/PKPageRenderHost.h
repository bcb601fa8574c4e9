// What the page renderer asks of the page views: the floating preview of a
// transform under way in the view's page (drawn above the current layer)
// and the view's incremental-draw flag. The program wires one into the
// registry's renderHost entry at start-up.
#pragma once

#include "PKRenderHost.h"

namespace PKTOOL {

class PKPageDocument;

class PKPageRenderHost : public PKRenderHost {
public:
  // The work layer of the page's selection transform while it runs at
  // preview quality (the page rendered once, redrawn through the frame);
  // null otherwise.
  PKLayer* GetTransformPreviewLayer(PKPageViewBase* view) const override;
  int GetIncrementalDraw(PKPageViewBase* view) const override;

  static PKLayer* TransformPreviewLayer(PKPageDocument* page);
};

}  // namespace PKTOOL
