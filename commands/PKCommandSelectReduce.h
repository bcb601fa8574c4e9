// Reduce selection (selection menu): the selection shrinks by a width, at
// most half its shorter side.
#pragma once

#include "PKCommandSelectScale.h"

namespace PKTOOL {

class PKCommandSelectReduce : public PKCommandSelectScale {
public:
  static constexpr int32_t kNumber = kNumSelectReduce;
  PKCommandSelectReduce() : PKCommandSelectScale(kNumber, 1, &s_last) {}

private:
  static inline Last s_last;
};

}  // namespace PKTOOL
