// 3D ruler layer (kLayer3DRuler): a ruler layer of its own kind, stored,
// drawn, edited and recorded in ruler undo items like the plain ruler layer.
// Besides its kind code it differs only on the page view: attached to a
// drawing layer's folder, its rulers show while the view works inside that
// folder or the layer is selected.
#pragma once

#include "PKRulerLayer.h"

namespace PKTOOL {

class PK3DRulerLayer : public PKRulerLayer {
public:
  PK3DRulerLayer();
  ~PK3DRulerLayer() override;
  // As the ruler layer's, under this kind's code.
  void Initialize(const char* name) override;
  // Nothing when hidden, in an output preview, or attached to a folder the
  // view's current layer lies outside of while the layer is not selected.
  void DrawOverlayOnView(PKPageViewBase* view) override;
  // Whether the overlay is drawn on the view (the gate above).
  int IsShownOnView(const PKPageViewBase* view) const;
};

}  // namespace PKTOOL
