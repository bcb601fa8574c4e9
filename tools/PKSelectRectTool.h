// The rectangle marquee: the frame becomes a rectangle of the selection, or
// a four-cornered polygon when the frame or the view is turned.
#pragma once

#include "PKSelectShapeTool.h"

namespace PKTOOL {

class PKSelectRectTool : public PKSelectShapeTool {
public:
  void DrawRubberBand(KxGdi* dc, KxPoint start, KxPoint current) override;
  void CommitShape() override;
};

}  // namespace PKTOOL
