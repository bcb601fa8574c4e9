// The brush tool of the pen (kind 15): its size follows the size control; on 1-
// and 2-bit layers it lays partial ink through the ordered dither. Everything else
// is the brush tool's.
#pragma once

#include "PKBrushTool.h"

namespace PKTOOL {

class PKPenTool : public PKBrushTool {
public:
  static constexpr int kCursorId = 463;

  PKPenTool();
};

}  // namespace PKTOOL
