// Thrown when a pool of the vector line engine would grow past its block
// limit. It is a KxException with the vector-data code and the capacity alert
// ("no more vector lines can be added to this layer"), so callers that do not
// expect it still report it as an error with its code.
#pragma once

#include "KxException.h"

namespace PKTOOL {

// The alert shown when a vector layer has no room for more strokes.
constexpr uint32_t kVectorCapacityAlert = 0x80000844u;

class PKVectorPoolFull : public KxException {
public:
  PKVectorPoolFull();
  ~PKVectorPoolFull() override;
};

}  // namespace PKTOOL
