// The panel tool: every shape drawn with it becomes a new panel layer whose
// rectangle encloses the shape. A plain rectangle (creation type 0 without
// rotation) is a rectangular panel; the other shapes are made by the shape
// modes (PKFrameCutShapes.cpp: rotated rectangle, ellipse, regular polygon;
// PKFrameCutPolyline.cpp: polyline and lasso), whose panels also get a
// border drawn with the brush tip and a mask outside the shape
// (PKFrameCutCommit.cpp). Enter opens the selected panels of the page.
//
// Coordinates: "page" points are pixels at the page's base resolution,
// "window" points client pixels of the page view. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "KxRect.h"
#include "KxTArray.h"
#include "PKStrokeSegmentDrawer.h"
#include "PKTool.h"
#include "PKVectorTypes.h"

namespace PKTOOL {

class PKDoItemBitmapLayer;
class PKDoItemMulti;
class PKFrameCutParam;
class PKVectorBase;

class PKFrameCutTool : public PKTool {
public:
  enum : int { kCreateRect = 0, kCreateEllipse = 1, kCreatePolygon = 2, kCreatePolyline = 3, kCreateLasso = 4 };
  enum : int { kMaxPolylinePoints = 256, kLassoCursorId = 334, kCloseSnapDistance = 8 };
  // Flags of the vector drawer: width follows pressure, the tip turns along the stroke.
  enum : int { kDrawWidthByPressure = 1, kDrawTipByDirection = 4 };
  // The alert of a panel drawn inside an opened panel (string 2042).
  static constexpr uint32_t kPanelInPanelAlert = 0x800007FAu;
  // The rectangle band's colour (GDI value) and width.
  static constexpr uint32_t kBandColor = 0xFF6464u;

  PKFrameCutTool();
  ~PKFrameCutTool() override;

  // ---- Events, dispatched by creation type ----
  void OnButtonDown(PKToolEvent* event) override;
  void OnDrag(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  int OnDoubleClick(PKToolEvent* event) override;
  void OnRightButtonDown(PKToolEvent* event) override;
  void OnMove(PKToolHoverEvent* event) override;
  // Presses and releases of ordinary keys (event->down). 0 when taken.
  int OnKeyDown(PKToolKeyEvent* event) override;
  // 51113 toggles rotation after sizing, 51117 and 51124 step the line size.
  int OnToolCommand(int command) override;
  int OnViewChanged(PKPageEditView* target) override;
  int DrawCursor(PKPageEditView* target) override;
  // Abort: the shape in progress is dropped and the page's views repainted.
  void CancelOperation() override;
  // The rubber band of the current mode between two window corners, drawn in
  // the context's current mix.
  void DrawDragRect(KxGdi* dc, int x0, int y0, int x1, int y1) override;
  // The start of a shape: tip record, colour, line width and the flags of
  // the settings are taken for it.
  virtual void BeginShape(PKToolEvent* event);

  // ---- Geometry and panels ----
  // point's y set so that the box from anchor keeps the ratio horz : vert,
  // on the side of anchor the point lies; the offset is truncated.
  static KxPoint ApplyAspectRatio(KxPoint anchor, KxPoint point, double horz, double vert);
  // The line size (millimetres) one step up or down, clamped to 0.1 .. 10.
  static double StepLineSize(double millimetres, int up);
  // The panel layer for the rectangle between two corners (window points, or
  // page points with inPage): inserted, current, recorded for undo (into the
  // open grouped item when the tool holds one). Null when refused: no view,
  // degenerate, inside an opened panel, not more than 5 mm either way, or a
  // failure (every failure is caught).
  PKLayer* CreatePanel(int x0, int y0, int x1, int y1, int inPage);
  // Opens every selected, visible, unlocked panel layer of the top page.
  // Answers how many were handed to the page.
  int OpenPanels();
  // Clears the shape in progress (not the lasso, which its own release ends).
  void ResetShape();

  // ---- Shape modes: rotated rectangle, ellipse, regular polygon ----
  // The n + 1 vertices (the last repeats the first) of the regular polygon
  // inscribed in the quadrilateral q0..q3 ((left, top), (left, bottom),
  // (right, bottom), (right, top) for a rectangle), turned by angle (radians,
  // counter-clockwise on the screen), its first vertex at the top; mirrored
  // reflects it. Answers n + 1 when n > 2, else 0 (out empty).
  static int RegularPolygonPoints(const KxPointD q[4], double angle, int n, int mirrored,
                                  std::vector<KxPointD>& out);
  // The band of width w (window pixels) along the quadratic B-spline span of
  // three control points, started at the first or ended at the last when
  // reflected; caps 1 and 2 put circles of diameter w + 1 at its start and
  // end. Pieces and caps combine by exclusive or. The caller deletes it.
  static HRGN SplineSpanRegion(const KxPoint span[3], int reflectStart, int reflectEnd, int w, int caps);
  // The band of width w from p0 to p1 between circles of diameter w + 1.
  static HRGN StraightSpanRegion(KxPoint p0, KxPoint p1, int w);
  int IsRotating() const { return rotating; }
  double GetRotation() const { return rotation; }
  const KxRect& GetShapeRect() const { return shapeRect; }

  // ---- State a test reads ----
  int IsRectangleMode() const;
  int IsShapeInProgress() const { return shapeButtonDown; }
  int GetPolylineCount() const { return static_cast<int>(polyWindow.size()); }
  int IsLassoActive() const { return lassoActive; }
  int GetLineWidth() const { return lineWidth; }
  const _VPEN& GetTipRecord() const { return tip; }
  uint32_t GetShapeColor() const { return shapeColor; }
  const PKDoItemMulti* GetOpenGroup() const { return group.get(); }

protected:
  PKFrameCutParam* Param() const;
  int ViewSnaps();
  // The page point snapped when the view snaps.
  KxPoint SnappedPage(KxPoint page);
  int ComputeLineWidth(PKPageEditView* target) const;
  void DrawBand(KxPoint a, KxPoint b);

  // Rectangle mode.
  void RectButtonDown(PKToolEvent* event);
  void RectDrag(PKToolEvent* event);
  void RectButtonUp(PKToolEvent* event);

  // Box shapes (types 0 to 2), PKFrameCutShapes.cpp.
  int CreateType() const;
  bool ShapeModeBlocked();
  void SetShapeInProgress(int on);
  void ShapeButtonDown(PKToolEvent* event);
  void ShapeDrag(PKToolEvent* event);
  void ShapeButtonUp(PKToolEvent* event);
  void ShapeMove(PKToolHoverEvent* event);
  void ShapeRightButtonDown(PKToolEvent* event);
  // The rotation preview drawn again at angle (the old one erased first).
  void DrawShapePreview(double angle, int eraseFirst);
  // The outline (window pixels, closed) of the current shape type between
  // two window corners at the stored angle.
  std::vector<KxPoint> ShapeOutline(KxPoint a, KxPoint b) const;
  void InvertShapeBand(KxGdi* dc, KxPoint a, KxPoint b);
  // Commits the box shape of the current type at the stored rectangle and
  // angle, then resets the shape and updates the page's views.
  void CommitBoxShape();

  // Polyline and lasso (types 3 and 4), PKFrameCutPolyline.cpp.
  void PolylineButtonDown(PKToolEvent* event);
  void PolylineMove(PKToolHoverEvent* event);
  // 1 near the first point, 2 near the last (two or more placed), else 0;
  // snapped gets that point.
  int FindCloseSnap(KxPoint p, int distance, KxPoint& snapped) const;
  void AddPolylinePoint(KxPoint window);
  void RemoveLastPolylinePoint(KxPoint pointer);
  void FinishPolyline(KxPoint pointer);
  void CommitPlacedPolyline();
  void DrawPolyline(int erase);
  void DrawPolylineRubber(KxPoint pointer);
  void LassoButtonDown(PKToolEvent* event);
  void LassoDrag(PKToolEvent* event);
  void LassoButtonUp(PKToolEvent* event);
  void DrawLasso();
  void CommitLasso(PKToolEvent* event);
  // Repaints the page rectangle in the view at once and in the page's other windows.
  void RepaintPageRect(const KxRect& pageRect);

  // ---- Commits (PKFrameCutCommit.cpp) ----
  // Each makes the panel over the shape's box grown by half the tip, draws
  // the border with the tip and colour, masks the panel outside the shape
  // (inside with "FrameCutInsideFill") and records it all as one undo step.
  // 1 when a panel was made; a failure goes on after what was made is
  // recorded. Rectangles are page pixels; angles radians.
  int CommitEllipse(const KxRect& rect, const _VPEN& pen, int turns, double angle, uint32_t colour);
  int CommitPolygon(const KxRect& rect, int corners, const _VPEN& pen, int turns, double angle, uint32_t colour,
                    int mirrored);
  int CommitRotatedRect(const KxRect& rect, const _VPEN& pen, int turns, double angle, uint32_t colour);
  // The polyline of window points; a closed one (the last repeats the first)
  // is masked, with spline as the closed quadratic B-spline through them.
  int CommitPolyline(const KxPoint* window, int count, const _VPEN& pen, int turns, int splineFlag,
                     uint32_t colour);
  // The brush tip's outline extent, page pixels or window pixels.
  KxSize GetTipExtent(int inPage);
  PKDoItemBitmapLayer* BeginLayerChange(PKLayer* layer);
  void FinishLayerChange(PKDoItemBitmapLayer* item, PKLayer* layer, const KxRect& panelPage);
  // Each consecutive pair of samples (vector units) drawn as a straight edge
  // into layer within clip; changed gets the page rectangle drawn over.
  int DrawStraightEdges(PKLayer* layer, const PKVectorBase& units, const _VSTROKE* samples, int count,
                        const _VPEN& pen, uint32_t colour, int flags, KxRect& changed, const KxRect& clip);
  // The curves drawn into layer; with collect the tool's border points get
  // the points stepped along them (emptied first).
  int DrawCurvedEdges(PKLayer* layer, const PKVectorBase& units, const _VCURVE* curves, int count,
                      const _VVPRESSURE* entries, const _VPEN& pen, uint32_t colour, int flags, KxRect& changed,
                      const KxRect& clip, int collect);
  // rect grown by 8 pixels and cut to the page; empty when off it.
  void ClipToPage(KxRect& rect, PKLayer* layer);
  // Writes colour into layer over rect (its pixels) outside (or inside) the
  // fill polygon.
  void FillShapeArea(PKLayer* layer, const KxRect& rect, const std::vector<POINT>& fill, uint32_t colour,
                     int outside);
  // The same into mask, leaving alone where border has ink.
  void FillMaskAroundBorder(PKLayer* border, PKLayer* mask, const KxRect& rect, const std::vector<POINT>& fill,
                            uint32_t colour, int outside);

  // What a border drawer does: draws into the border layer, gives the page
  // rectangle it changed and the fill polygon (the border layer's pixels,
  // empty: no mask). 1 when anything was drawn.
  using BorderDrawer = std::function<int(PKLayer* border, KxRect& changed, std::vector<POINT>& fill)>;
  // The frame all shapes but the lasso share: the panel over box (grown by
  // half the tip), its border, its mask, one undo step.
  int CommitShapedPanel(KxRect box, int inPage, const BorderDrawer& draw);
  void FillOutsideInk(PKLayer* layer, PKLayer* border, const KxRect& rect, const std::vector<POINT>& fill,
                      uint32_t colour, int outside);
  // Straight edges between consecutive page points (closed lists repeat the
  // first); fill gets them in the border's pixels.
  int DrawPageEdges(PKLayer* border, const std::vector<KxPointD>& page, const _VPEN& pen, uint32_t colour,
                    int flags, KxRect& changed, std::vector<POINT>& fill);
  KxRect BorderClip(PKLayer* border);
  float PenAngle();
  KxTArray<POINT>* GetCollectedPointList() override { return &borderPoints; }

  // Per shape, taken by BeginShape.
  _VPEN tip{};
  uint32_t shapeColor = 0xFF000000u;
  int32_t lineWidth = 1;  // window pixels
  int32_t tipTurns = 0;
  int32_t angleLock = 0;
  int32_t lineAngleLock = 0;
  int32_t aspectLock = 0;
  double horzRate = 1.0, vertRate = 1.0;
  int32_t rotateAfterSize = 0;
  int32_t polygonCorners = 5;
  int32_t spline = 0;
  int32_t fromCentre = 0;
  int32_t strokeFlags = 0;

  // Rectangle mode corners.
  KxPoint startPage, fixedPage, currentPage;
  KxPoint fixedWindow, currentWindow;
  int32_t bandDrawn = 0;

  // Shape modes.
  int32_t shapeButtonDown = 0;
  int32_t rotating = 0;
  double rotation = 0.0, referenceAngle = 0.0;
  int32_t deadZone = 0;
  KxRect shapeRect;
  KxPoint shapeCentre;
  KxPoint lastBandEnd;

  // Polyline: the placed points, window and page pixels.
  std::vector<KxPoint> polyWindow, polyPage;
  int32_t rubberDrawn = 0;
  // Lasso.
  int32_t lassoActive = 0, lassoPending = 0;
  KxPoint lassoStart, lassoLast;
  std::vector<KxPoint> lassoPage;

  // The grouped undo item of a shaped panel while it is committed.
  std::unique_ptr<PKDoItemMulti> group;
  // The border's sampled points (border layer pixels) of curved edges.
  KxTArray<POINT> borderPoints;
  PKStrokeSegmentDrawer strokeDrawer;  // handed to the base for its segments
};

}  // namespace PKTOOL
