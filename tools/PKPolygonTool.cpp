#include "PKPolygonTool.h"

#include "PKPageEditView.h"
#include "PKVectorShapes.h"

namespace PKTOOL {

PKPolygonTool::PKPolygonTool() = default;

PKPolygonTool::~PKPolygonTool() = default;

std::vector<KxPoint> PKPolygonTool::FrameOutline(const KxRect& frame, double turn) {
  std::vector<KxPoint> out;
  PolygonVerticesInRect(frame, &out, nullptr, turn, polygonPoints, false);
  return out;
}

void PKPolygonTool::Commit() {
  CommitWith([this] { return DrawPolygon(); });
}

int PKPolygonTool::DrawPolygon() {
  KxPoint corners[4];
  FrameCornersInVector(corners);
  bool mirrored = false;
  if (PKPageEditView* v = GetView()) mirrored = (v->GetFlipHorizontal() != 0) != (v->GetFlipVertical() != 0);
  std::vector<KxPoint> outline;
  if (PolygonVertices(corners, &outline, nullptr, angle, polygonPoints, mirrored) == 0) return 0;
  return DrawSides(outline);
}

}  // namespace PKTOOL
