/*
 * Builds the same polygon in window points for feedback, in vector points for strokes and in layer
 * points for a ruler. The base class's CommitWith chooses between the last two, calling
 * DrawPolygon or RulerVertices.
 */
#include "PKPolygonTool.h"

#include "PKPageEditView.h"
#include "PKRulerObject.h"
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

bool PKPolygonTool::Mirrored() {
  PKPageEditView* v = GetView();
  // Flips on both axes amount to a half turn, which keeps the orientation, so they do not count as
  // mirrored.
  return v && (v->GetFlipHorizontal() != 0) != (v->GetFlipVertical() != 0);
}

std::vector<KxPointD> PKPolygonTool::RulerVertices(const PKLayer* layer, uint32_t& kind, bool& ellipse) {
  kind = kRulerStraight;
  ellipse = false;
  KxPoint corners[4];
  FrameCornersInLayer(layer, corners);
  std::vector<KxPointD> vertices;
  if (PolygonVertices(corners, nullptr, &vertices, angle, polygonPoints, Mirrored()) < 2) return {};
  vertices.pop_back();  // the closing point repeats the first
  return vertices;
}

int PKPolygonTool::DrawPolygon() {
  KxPoint corners[4];
  // These corners are not rotated; the angle is applied once, by PolygonVertices.
  FrameCornersInVector(corners);
  std::vector<KxPoint> outline;
  if (PolygonVertices(corners, &outline, nullptr, angle, polygonPoints, Mirrored()) == 0) return 0;
  return DrawSides(outline);
}

}  // namespace PKTOOL
