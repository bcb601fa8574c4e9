// The brush tool of the pencil (kind 16): its opacity follows the opacity control;
// it cannot start on vector layers. Everything else is the brush tool's.
#pragma once

#include "PKBrushTool.h"

namespace PKTOOL {

class PKPencilTool : public PKBrushTool {
public:
  static constexpr int kCursorId = 464;
  PKPencilTool();
  // A current layer that is active, visible, unlocked and of a type the
  // pencil draws on: the drawing tools' layers without vector layers.
  int CanStart() override;
};

}  // namespace PKTOOL
