// The polyline tool (kind 10): a chain of straight segments, or a smooth
// quadratic spline through the clicked points, placed click by click. A
// click on the first point closes it, a click on the last point, a double
// click or Enter ends it; Escape or the right button takes the last point
// back. Open polylines taper at their ends.
#pragma once

#include <vector>

#include "PKShapeTool.h"

namespace PKTOOL {

class PKPolylineTool : public PKShapeTool {
public:
  static constexpr int kMaxPoints = 256;
  static constexpr int kEndPointReach = 8;  // window pixels

  PKPolylineTool();
  ~PKPolylineTool() override;

  int CanStart() override;
  void OnButtonDown(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  int OnDoubleClick(PKToolEvent* event) override;
  void OnRightButtonDown(PKToolEvent* event) override;
  void OnMove(PKToolHoverEvent* event) override;
  int OnKeyDown(PKToolKeyEvent* event) override;
  void DrawDragRect(KxGdi*, int, int, int, int) override {}
  // The view painted over the feedback: the placed points and the rubber
  // segment are drawn again.
  int DrawCursor(PKPageEditView* target) override;

  void AddPoint(const KxPoint& window);
  // 1 when the point lies within d of the first point, 2 within d of the
  // last (with more than one placed), else 0; out is the point snapped to.
  int SnapToEndPoint(const KxPoint& window, KxPoint& out, int d) const;
  void RemoveLastPoint();
  // Ends the polyline at the pointer and makes it.
  void Finish(const KxPoint& pointer);
  void Commit() override;
  int GetPointCount() const { return int(pagePoints.size()); }

  // The pieces of a polyline through vector points: straight pieces, or
  // with spline (more than 2 points) quadratic pieces between the midpoints
  // of its segments; a closed polyline ends where it began.
  static std::vector<_VCURVE> PolylinePieces(const std::vector<KxPoint>& points, bool spline);
  // Pressure entries of the pieces with entry and exit tapers along the
  // whole polyline (none when closed); pieces get their entry ranges.
  static std::vector<_VVPRESSURE> PolylinePressures(std::vector<_VCURVE>& pieces, float entry, float exit,
                                                    bool closed, float tipAngle);

  // The placed points drawn with the plain pen (erase: the view drawn again
  // under them): lines of the feedback width between them, or with spline
  // the control polygon in green, a red frame around every point and the
  // spline through them.
  void DrawPointsFeedback(int erase);
  int ArePointsShown() const { return pointsShown; }

private:
  int DrawPolyline();
  // With "FillClose" on a drawing layer the polyline goes back to its first point.
  void CloseForFill();
  // The placed points as a ruler: closed when the last repeats the first,
  // curved with spline on and more than two points.
  void CommitPolylineRuler(PKLayer* layer, int created);
  void DrawRubberSegment(const KxPoint& pointer);
  void EraseRubberSegment();

  std::vector<KxPoint> pagePoints;
  KxPoint rubberEnd;
  int32_t rubberShown = 0;
  int32_t pointsShown = 0;
};

}  // namespace PKTOOL
