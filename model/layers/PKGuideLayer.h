// Guide layer (type 1024): guides drawn over the page by the rulers subsystem.
#pragma once

#include "PKLayer.h"

namespace PKTOOL {

class PKGuideLayer : public PKLayer {
public:
  PKGuideLayer();
  ~PKGuideLayer() override;
  void DrawInto(KxVOffscreen*, PKPageView*, const PKDrawRequest&) override {}
  void DrawOverlayOnView(PKPageView*) override {}
};

}  // namespace PKTOOL
