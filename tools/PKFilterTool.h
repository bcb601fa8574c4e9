// The base of the tools that change what lies inside an area the user marks
// on the page (line smoothing, line width, dust, image smoothing, speed
// lines). The area is marked with one of eight shapes of the parameter
// record's "BrushHeadType": a round (0) or square (1) brush stroke, a
// freehand lasso (4), a polygon (5), a rectangle (7), a straight line with
// round (8) or square (9) ends and a quadratic curve (10). While it is marked
// it is painted into the view's work layer, shown over the page in
// half-transparent green; once complete, ApplyEffect gets the work layer as
// the mask with the area's rectangle (work-layer pixels), and the work layer
// is cleared and put back. Subclasses supply CanStart, ApplyEffect, their
// cursor and their parameter record (a PKFilterToolParam).
//
// The brush shapes and the lasso, rectangle and straight lines mark and
// apply within one press-drag-release. The polygon takes a press per vertex
// and ends on its first vertex, a double click or Enter; Escape or a right
// click removes the last vertex (the only one: the polygon is dropped). The
// curve takes a drag for its chord, hovering for its control point and a
// click to apply. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "KxPoint.h"
#include "KxRect.h"
#include "PKDrawTool.h"
#include "PKVectorTypes.h"

namespace PKTOOL {

class PKFilterToolParam;

class PKFilterTool : public PKDrawTool {
public:
  enum AreaShape : int {
    kRound = 0, kSquare = 1, kLasso = 4, kPolygon = 5, kRectangle = 7, kLineRound = 8, kLineSquare = 9, kCurve = 10
  };
  // Window pixels within which a press closes the polygon on its first vertex.
  static constexpr int kCloseTolerance = 8;
  static constexpr uint32_t kMaskColor = 0xFF000000u;

  PKFilterTool();
  ~PKFilterTool() override;

  // ---- PKTool ----
  int CanStart() override { return 0; }
  int ShowsBrushCursor() override;
  void OnButtonDown(PKToolEvent* event) override;
  void OnDrag(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  int OnDoubleClick(PKToolEvent* event) override;
  void OnRightButtonDown(PKToolEvent* event) override;
  void OnMove(PKToolHoverEvent* event) override;
  int OnKeyDown(PKToolKeyEvent* event) override;
  int OnKeyUp(PKToolKeyEvent* event) override;
  // The size commands 51117 (enlarge) and 51124 (reduce) step the effect size.
  int OnToolCommand(int command) override;
  void SetCursor(KxCursor& cursor, int x, int y) override;
  void DrawCursorShape(KxGdi* dc, int x, int y) override;
  void CancelOperation() override;

  // ---- The area ----
  // Draws the brush outline (radius in inches) at a window point; out gets
  // its bounds grown by the margin.
  void DrawBrushOutline(KxGdi* dc, int x, int y, KxRect& out, double radiusInches);
  // Stamps the segment from the last stamp to the page point into the work layer.
  void StampTo(const KxPoint& pagePoint, float pressure);
  // Paints a page rectangle into the view at once and unites it into the
  // accumulated rectangle.
  void RedrawArea(const KxRect& pageRect);
  // Clears a page rectangle of the layer image; 1 when there was one.
  int ClearMask(PKLayer* layer, const KxRect& pageRect);
  // Fills the stroke settings from the effect size (inches) and turns the
  // work layer green.
  void BeginArea(double sizeInches, int pressureOn);
  void ResetCurve();
  int IsClosingPoint(const KxPoint& pagePoint, KxPoint& out, int tolerance);
  void AddPoint(const KxPoint& pagePoint);
  void ClearPoints();
  // The polygon of the point list into the work layer; out gets the area
  // (work-layer pixels). 0 when it missed the canvas.
  int FillPolygonArea(PKLayer* layer, KxRect& out);
  void ApplyPolygonArea();
  void ApplyRectangleArea(const KxRect& windowRect);
  void ApplyCurve();
  // The straight area from a to b (page points) into the work layer.
  void DrawStraightArea(const KxPoint& a, const KxPoint& b);
  // The subclass's effect on the area the work layer marks; rect in the work
  // layer's grid. The base does nothing.
  virtual void ApplyEffect(PKLayer* workLayer, const KxRect& rect);

  // The effect size in inches, divided by the zoom with "SyncViewScale".
  double EffectiveSize();
  PKFilterToolParam* FilterParam() const;
  int AreaShape() const;
  int IsAreaActive() const { return areaActive; }
  int IsPolygonStarted() const { return polygonStarted; }
  int IsControlPending() const { return controlPending; }
  const std::vector<KxPoint>& Points() const { return points; }
  // The page rectangle the current area has touched.
  const KxRect& AccumulatedRect() const { return accumulated; }
  void UniteAccumulated(const KxRect& pageRect);
  // The vector undo item open between BeginVectorDraw and CommitVectorDraw;
  // dropping it leaves nothing for the commit to store.
  PKDoItemVectorLayer* GetVectorItem() const { return vectorItem; }
  void DropVectorItem();

protected:
  // Runs ApplyEffect when the rectangle is not empty and the work layer holds
  // a block, else refreshes the page's views; then ends the area.
  void ApplyAndEnd(const KxRect& workRect, int produced);
  void EndArea();
  void RestoreWorkLayer();
  // Lays every view of the page out again (removes any feedback drawn over it).
  void RefreshViews();
  // One raster step on the current layer, named after the tool: body changes
  // the layer and answers the page rectangle it changed, which is recorded,
  // marked and shown; an empty answer leaves no undo step. The step is closed
  // however body ends.
  using RasterStep = std::function<KxRect(PKLayer& layer, PKPageDocument& page, PKPageEditView& view)>;
  void RunRasterStep(const RasterStep& body);
  // The drawing colour of the press that started the area (ARGB).
  uint32_t PressColor() const { return pressColor; }

private:
  KxPoint ConstrainTo45(const KxPoint& from, const KxPoint& to) const;
  KxPoint HoldDirection(const KxPoint& to);
  KxPoint PageToWorkUnits(const KxPoint& pagePoint, PKLayer* work, double& res);
  void DrawLineBand(const KxPoint& a, const KxPoint& b);
  void DrawPolygonRubberBand(const KxPoint& end);
  void DrawCurvePreview(const KxPoint& control);
  // The traced lasso or the placed polygon edges, 1-pixel black lines in copy
  // mode (a scroll's repaint takes them away; they are drawn again then).
  void DrawPolygonEdges();
  void DrawLassoSegment(const KxPoint& from, const KxPoint& to);
  // The view's stroke flag.
  void SetViewStroke(int on);
  void DrawCurveArea(const KxPoint& start, const KxPoint& end, const KxPoint& control);
  void EndPolygon();
  int ModifiersHeld() const;

  KxPoint lastStamp;
  float lastPressure = 1.0f;
  int32_t areaActive = 0;
  _VPEN pen{};
  uint32_t strokeColor = kMaskColor;
  uint32_t strokeFlags = 1;
  KxRect accumulated{1, 1, 0, 0};
  int32_t delayedStamps = 0;
  int32_t pressureOn = 1;
  int32_t directionLocked = 0;
  double lockedAngle = 0;
  std::vector<KxPoint> points;  // page pixels
  int32_t polygonStarted = 0;
  int32_t firstPending = 0;
  KxPoint firstVertex;          // window point
  KxPoint lassoLast;            // window point of the last traced lasso point
  KxPoint bandOrigin, bandEnd;  // window points
  int32_t bandDrawn = 0;
  int32_t chordPending = 0;
  int32_t controlPending = 0;
  int32_t previewDrawn = 0;
  KxPoint controlPoint, chordStart, chordEnd;  // window points
  int32_t curveWidth = 1;
  KxPoint pressPoint;  // window point of the press
  KxPoint lineEnd;     // window point of the straight line's rubber band
  int32_t lineBandDrawn = 0;
  KxRect outlineRect;
  uint32_t pressColor = 0xFF000000u;
};

}  // namespace PKTOOL
