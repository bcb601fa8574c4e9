// The brush tool of the magic tool (kind 17), the marker. Everything else is the
// brush tool's.
#pragma once

#include "PKBrushTool.h"

namespace PKTOOL {

class PKMagicTool : public PKBrushTool {
public:
  static constexpr int kCursorId = 462;

  PKMagicTool();
};

}  // namespace PKTOOL
