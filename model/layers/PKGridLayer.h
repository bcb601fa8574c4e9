// Grid layer (type 2048). Its image is drawn on demand by the rulers
// subsystem.
#pragma once

#include "PKLayer.h"

namespace PKTOOL {

class PKGridLayer : public PKLayer {
public:
  PKGridLayer();
  ~PKGridLayer() override;
  void DrawInto(KxVOffscreen*, PKPageView*, const PKDrawRequest&) override {}
  void DrawOverlayOnView(PKPageView*) override {}
};

}  // namespace PKTOOL
