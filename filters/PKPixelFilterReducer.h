// The layer model's grey reductions (PKGreyReducer) done by the pixel filter
// engine bound to no page: whole images, no selection. The program wires one
// into the services registry.
#pragma once

#include "PKGreyReducer.h"

namespace PKTOOL {

class PKPixelFilterReducer : public PKGreyReducer {
public:
  // The engine's threshold table at threshold, applied into target.
  void Threshold(KxVOffscreen* target, KxVOffscreen* source, int threshold) override;
  void OrderedDither(KxVOffscreen* target, KxVOffscreen* source) override;
  // Diffused in an 8-bit copy of source, then brought into target's depth.
  void ErrorDiffuse(KxVOffscreen* target, KxVOffscreen* source) override;
};

}  // namespace PKTOOL
