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
  void Commit() override;
  // Draws the polygon of the current frame and angle; 1 when anything changed.
  int DrawPolygon();
  // A closed ruler through the polygon's corners.
  std::vector<KxPointD> RulerVertices(const PKLayer* layer, uint32_t& kind, bool& ellipse) override;

protected:
  bool SnapsPoints() const override { return false; }
  // The view is flipped on one axis alone: the polygon is mirrored.
  bool Mirrored();
  bool SnapsRotationPointer() const override { return false; }
  bool ClampsBand() const override { return true; }
};

}  // namespace PKTOOL
