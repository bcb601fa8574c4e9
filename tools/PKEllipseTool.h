// The ellipse tool (kind 13): an ellipse inscribed in the dragged frame,
// drawn as one closed stroke of quadratic pieces (at most 64, at least 8).
// A frame held to a circle by Shift or the aspect lock skips the rotation.
#pragma once

#include "PKRectTool.h"

namespace PKTOOL {

class PKEllipseTool : public PKRectTool {
public:
  PKEllipseTool();
  ~PKEllipseTool() override;

  void OnButtonUp(PKToolEvent* event) override;
  std::vector<KxPoint> FrameOutline(const KxRect& frame, double turn) override;
  bool MitredBand() const override { return false; }
  void Commit() override;
  // Draws the ellipse of the current frame and angle; 1 when anything changed.
  int DrawEllipse();
  // A curved closed ruler through at most 16 outline points (one per 256
  // units of the layer), its major axis marked.
  std::vector<KxPointD> RulerVertices(const PKLayer* layer, uint32_t& kind, bool& ellipse) override;

  // The closed stroke of an ellipse through the outline points (vector
  // units): one piece per edge, its control point where the tangents at
  // both ends meet, and two pressure entries.
  static void EllipsePieces(const std::vector<KxPointD>& outline, float tipAngle, std::vector<_VCURVE>& pieces,
                            std::vector<_VVPRESSURE>& entries);

protected:
  bool SnapsRotationPointer() const override { return false; }
  // The rotation angle as the page sees it: turned back in a view flipped on
  // one axis.
  double PageAngle();
};

}  // namespace PKTOOL
