// Crop-mark and base-frame layer (type 256). Its image is drawn on demand by
// the rulers subsystem.
#pragma once

#include "PKLayer.h"

namespace PKTOOL {

class PKTombowLayer : public PKLayer {
public:
  PKTombowLayer();
  ~PKTombowLayer() override;
  void DrawInto(KxVOffscreen*, PKPageView*, const PKDrawRequest&) override {}
  void DrawOverlayOnView(PKPageView*) override {}
};

}  // namespace PKTOOL
