// Expand selection (selection menu): the selection grows by a width.
#pragma once

#include "PKCommandSelectScale.h"

namespace PKTOOL {

class PKCommandSelectExpand : public PKCommandSelectScale {
public:
  static constexpr int32_t kNumber = kNumSelectExpand;
  PKCommandSelectExpand() : PKCommandSelectScale(kNumber, 0, &s_last) {}

private:
  static inline Last s_last;
};

}  // namespace PKTOOL
