/*
 * Draws an ellipse as a closed ring of quadratic curves fitted to the frame inherited from
 * PKRectTool. On commit, DrawEllipse samples an outline in vector units, EllipsePieces bends its
 * edges into curves, and DrawPieces receives them with the outline as fill polygon. FrameOutline
 * and RulerVertices sample ellipses with settings of their own.
 */
#include "PKEllipseTool.h"

#include <cmath>

#include "PKPageEditView.h"
#include "PKRulerObject.h"
#include "PKVectorMath.h"
#include "PKVectorShapes.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

PKEllipseTool::PKEllipseTool() = default;

PKEllipseTool::~PKEllipseTool() = default;

void PKEllipseTool::OnButtonUp(PKToolEvent* event) {
  // A circle has nothing to turn.
  const bool circle = shapeInProgress && !rotationPhase && (AngleConstrained() || aspectLock) &&
                      horizontalRate == verticalRate;
  // Turning is switched off just for the base call, then restored so the setting survives for the
  // next shape.
  const int32_t rotate = rotationEnabled;
  if (circle) rotationEnabled = 0;
  PKRectTool::OnButtonUp(event);
  rotationEnabled = rotate;
}

std::vector<KxPoint> PKEllipseTool::FrameOutline(const KxRect& frame, double turn) {
  std::vector<KxPoint> out;
  EllipseToPolygonInRect(frame, &out, nullptr, turn, 8, 256);
  return out;
}

void PKEllipseTool::EllipsePieces(const std::vector<KxPointD>& v, float tipAngle, std::vector<_VCURVE>& pieces,
                                  std::vector<_VVPRESSURE>& entries) {
  // The last vertex repeats the first, so n counts edges as well as distinct vertices.
  const int n = int(v.size()) - 1;
  if (n < 2) return;
  PKVectorMath math;
  auto direction = [&](int from, int to) { return math.GetAngle(v[size_t(from)], v[size_t(to)]); };
  // The tangent at vertex i halves the turn between its two edges; the
  // outline is closed, so V(-1) is V(n-1) and the vertex after Vn is V1.
  auto tangent = [&](int i) {
    // With n = 4, vertices 0 and 4 both use neighbours 3 and 1, so the first and last pieces share
    // one tangent at the seam.
    const int before = i == 0 ? n - 1 : i - 1, after = i == n ? 1 : i + 1;
    return math.InterpolateAngle(direction(before, i), direction(i, after), 0.5);
  };
  for (int i = 0; i < n; ++i) {
    const KxPointD a = v[size_t(i)], b = v[size_t(i + 1)];
    // Angles have the y axis pointing up; points have it pointing down.
    const double ta = tangent(i), tb = tangent(i + 1);
    // The control point is where the two end tangents cross; if they don't meet, the edge's
    // midpoint stays and the piece is straight.
    KxPointD c((a.x + b.x) / 2, (a.y + b.y) / 2);
    KxPointD meet;
    if (math.IntersectLines(a, KxPointD(a.x + std::cos(ta), a.y - std::sin(ta)), b,
                            KxPointD(b.x + std::cos(tb), b.y - std::sin(tb)), meet))
      c = meet;
    _VCURVE piece{};
    piece.startX = qzDouble2Int(a.x), piece.startY = qzDouble2Int(a.y);
    piece.endX = qzDouble2Int(b.x), piece.endY = qzDouble2Int(b.y);
    piece.ctrlX = qzDouble2Int(c.x), piece.ctrlY = qzDouble2Int(c.y);
    // Measured on the rounded points, so the length matches the curve as stored.
    piece.length = float(QuadBezierLength(KxPointD(piece.startX, piece.startY), KxPointD(piece.ctrlX, piece.ctrlY),
                                          KxPointD(piece.endX, piece.endY), 64));
    // Taken before the two entries are appended, so it indexes this piece's first one; with an
    // empty list at the start, piece 3 begins at entry 6.
    piece.pressureStart = int(entries.size());
    piece.pressureCount = 2;
    pieces.push_back(piece);
    entries.push_back(_VVPRESSURE{1.0f, 1.0f, tipAngle, 0.0f});
    entries.push_back(_VVPRESSURE{1.0f, 1.0f, tipAngle, piece.length});
  }
}

void PKEllipseTool::Commit() {
  CommitWith([this] { return DrawEllipse(); });
}

// A flip on one axis mirrors the turn, so π/6 becomes 11π/6; flips on both axes cancel out and
// leave the angle alone.
double PKEllipseTool::PageAngle() {
  if (PKPageEditView* v = GetView())
    if ((v->GetFlipHorizontal() != 0) != (v->GetFlipVertical() != 0)) return 2 * 3.141592653589793 - angle;
  return angle;
}

std::vector<KxPointD> PKEllipseTool::RulerVertices(const PKLayer* layer, uint32_t& kind, bool& ellipse) {
  kind = kRulerCurve;
  ellipse = true;
  KxPoint corners[4];
  FrameCornersInLayer(layer, corners);
  std::vector<KxPointD> outline;
  if (EllipseToPolygon(corners, nullptr, &outline, PageAngle(), 256, 16) < 2) return {};
  outline.pop_back();  // the closing point repeats the first
  return outline;
}

int PKEllipseTool::DrawEllipse() {
  KxPoint corners[4];
  FrameCornersInVector(corners);
  std::vector<KxPointD> outline;
  if (EllipseToPolygon(corners, nullptr, &outline, PageAngle(), 32, 64) == 0) return 0;
  std::vector<_VCURVE> pieces;
  std::vector<_VVPRESSURE> entries;
  EllipsePieces(outline, TipAngle(), pieces, entries);
  std::vector<KxPoint> fill;
  // Rounded the same way as the piece ends, so the fill polygon's corners coincide with the joints
  // of the curves.
  for (const KxPointD& p : outline) fill.push_back(KxPoint(qzDouble2Int(p.x), qzDouble2Int(p.y)));
  // The ellipse's width does not follow pressure.
  return DrawPieces(pieces, entries, StrokeFlags(false), &fill);
}

}  // namespace PKTOOL
