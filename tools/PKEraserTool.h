// The brush tool of the eraser (kind 18): it paints colour word 0 without
// correction; on a vector layer it paints the mask of the lines it removes
// (the brush tool's vector erase). Everything else is the brush tool's.
#pragma once

#include "PKBrushTool.h"

namespace PKTOOL {

class PKEraserTool : public PKBrushTool {
public:
  static constexpr int kCursorId = 461;

  PKEraserTool();
};

}  // namespace PKTOOL
