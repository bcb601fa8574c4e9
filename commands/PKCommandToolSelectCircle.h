// The ellipse selection step: the ellipse inside the recorded rectangle,
// bounded by the page.
#pragma once

#include "PKCommandToolSelectRect.h"

namespace PKTOOL {

class PKCommandToolSelectCircle : public PKCommandToolSelectRect {
public:
  static constexpr int32_t kNumber = kNumToolSelectCircle;
  PKCommandToolSelectCircle() : PKCommandToolSelectRect(kNumber) {}

protected:
  int32_t Shape() const override;
};

}  // namespace PKTOOL
