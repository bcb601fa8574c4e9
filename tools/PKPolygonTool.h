// The polygon tool (kind 14): a regular polygon of "PolyPoints" sides
// inscribed in the ellipse of the dragged frame, its first vertex at the top
// of the unrotated frame. Its points do not snap.
#pragma once

#include "PKRectTool.h"

namespace PKTOOL {

class PKPolygonTool : public PKRectTool {
public:
  PKPolygonTool();
  ~PKPolygonTool() override;

  std::vector<KxPoint> FrameOutline(const KxRect& frame, double turn) override;
  int DrawShape() override;

protected:
  bool SnapsPoints() const override { return false; }
};

}  // namespace PKTOOL
