// The polygon selection step (also what a turned rectangle or ellipse is
// recorded as): selects the recorded polygon.
#pragma once

#include "PKCommandToolSelectFree.h"

namespace PKTOOL {

class PKCommandToolSelectPolyline : public PKCommandToolSelectFree {
public:
  static constexpr int32_t kNumber = kNumToolSelectPolyline;
  PKCommandToolSelectPolyline() : PKCommandToolSelectFree(kNumber) {}

protected:
  int32_t Shape() const override;
};

}  // namespace PKTOOL
