// The base of the shape tools (line, rectangle, ellipse, polygon): what every
// shape gesture shares. At each press the pen, colour, drawing flags, tapers
// and shape options come from the tool's parameter record; the shape's frame
// is a start and an end point (from its centre on request, with a locked
// aspect, and turned in a rotation phase after it is sized). A finished shape
// is drawn as a pen stroke into a raster layer (optionally filled), or added
// as a vector stroke to a vector layer, cut to the layer and the selection,
// each with its undo item. User-interface thread only.
#pragma once

#include <cstdint>
#include <array>
#include <vector>

#include "KxPoint.h"
#include "KxPointD.h"
#include "KxRect.h"
#include "PKCommandTable.h"
#include "PKDrawTool.h"
#include "PKVectorTypes.h"

namespace PKTOOL {

class PKRulerObject;
class PKShapeParam;

class PKShapeTool : public PKDrawTool {
public:
  enum : int { kCommandRotateAfterSizing = kCmdToolCheckDecideRotate, kCommandCreateRuler = kCmdToolCheckCreateRuler };

  PKShapeTool();
  ~PKShapeTool() override;

  // ---- PKTool ----
  void OnButtonDown(PKToolEvent* event) override;
  int OnToolCommand(int command) override;
  int OnViewChanged(PKPageEditView* view) override;
  // Picking another tool drops an unfinished shape.
  void CancelOperation() override;

  virtual void LoadDrawSettings(PKToolEvent* event);
  void ClearShape();
  // The normalised frame of the start and end page points (window pixels
  // with toWindow); from the centre, the start point is the frame's centre.
  void GetShapeRect(KxRect& out, int toWindow);

  // One straight piece through n >= 2 samples, one pressure entry per
  // sample placed by the distance travelled; returns n.
  static int BuildCurvePiece(const _VSTROKE* samples, int n, _VCURVE* out, _VVPRESSURE* entries);
  // Adds the pieces as one stroke to the current vector layer, cut to the
  // layer and the selection, inside the open vector undo item; 1 when a
  // stroke was added.
  int DrawShapeToVector(const _VCURVE* pieces, int count, const _VVPRESSURE* entries, const _VPEN& pen,
                        uint32_t color, uint32_t flags);
  // Draws the pieces of a shape into the current layer: vector strokes on a
  // vector layer, pen strokes (and the fill of a closed outline given in
  // vector units) on a raster layer; each with its undo item. 1 when
  // anything changed.
  int DrawPieces(const std::vector<_VCURVE>& pieces, const std::vector<_VVPRESSURE>& entries, uint32_t flags,
                 const std::vector<KxPoint>* fillOutline);

  // A window point in the current layer's vector units.
  KxPoint WindowToVector(const KxPoint& window);
  // The tip angle of the samples (radians): the view's turn, mirrored when
  // the view is flipped one way; 0 when the head follows the stroke.
  float TipAngle();
  // Drawing flags of a stroke: the base flags, width by pressure unless
  // told otherwise, head by direction when the head follows the stroke.
  uint32_t StrokeFlags(bool widthByPressure = true) const;

  // Grid and guide snapping of a window point when the view's switches ask
  // for it, else the magnet onto vector lines; 1 when the point moved.
  int SnapGesturePoint(KxPoint& window);
  // 1 when Shift is held or the angle lock is on.
  int AngleConstrained() const;

  // ---- Rotation phase ----
  // Starts it at release for a frame of non-zero size (or commits at once
  // without rotation); 0 when the frame was empty and nothing was made.
  int BeginRotationOrCommit(const KxPoint& release);
  // A pointer move in the rotation phase; returns the angle shown.
  double FollowRotation(const KxPoint& pointer, bool snap45);
  // The 45-degree steps of a rotation under Shift.
  static double SnapRotation45(double angle);
  int IsRotating() const { return rotationPhase; }
  double GetAngle() const { return angle; }
  int IsShapeInProgress() const { return shapeInProgress; }
  // The shape's own commit, run when the frame is final.
  virtual void Commit() {}

  // ---- Rulers ----
  // The layer a finished shape goes to: with "CreateRuler" on and a current
  // layer that holds rulers, its active attached ruler layer, or a new one
  // put beside it (created 1; the current layer stays current); in every
  // other case the current layer.
  PKLayer* GetTargetLayer(int* created);
  // 1 for a layer that takes shapes as ruler objects (any ruler kind).
  static int IsRulerTarget(const PKLayer* layer);
  // A page point in the layer's own units (for a ruler layer its ruler
  // units), not rounded.
  KxPointD PageToLayerD(const KxPoint& page, const PKLayer* layer);
  // A window point as a page point, moved onto the grid and guides when the
  // view's snapping asks for it.
  KxPoint WindowToSnappedPage(const KxPoint& window);
  KxPoint SnappedPage(const KxPoint& page);
  // Makes the shape a ruler object of the kind (0 straight or polygonal, 1
  // curved) through the vertices (layer units), open or closed, with the
  // preferred widths, as one undo step (a layer made for it is recorded as
  // added, so the step takes the layer away). An ellipse gets its major axis
  // marked. Then the view shows and snaps to rulers. Null when nothing was
  // made; a layer made for it is then taken away again.
  PKRulerObject* CommitRuler(PKLayer* layer, int created, uint32_t kind, const std::vector<KxPointD>& vertices,
                             int closed, bool ellipse = false);
  // The selection outline waits while a shape is shown (1) and comes back
  // (0), its timer restarted when the view has a selection.
  void SuppressSelectionOutline(int suppress);

  const _VPEN& GetPen() const { return pen; }
  uint32_t GetColor() const { return color; }
  uint32_t GetBaseFlags() const { return drawFlags; }
  float GetEntryTaper() const { return entryTaper; }
  float GetExitTaper() const { return exitTaper; }
  int GetMagnetRadius() const { return magnetRadius; }
  int GetFeedbackPenWidth() const { return feedbackPenWidth; }
  int GetStartFromCentre() const { return startFromCentre; }

  // The band of a rubber-band outline (window pixels; closed when its last
  // point repeats the first) drawn `width` wide: one quadrilateral per edge
  // whose ends lie width / 2 to both sides of the outline across the joint's
  // bisector (an open outline's ends across their own edge). Mitred: the
  // corners lie where the neighbouring edges' offset lines meet. With
  // clampNegative the band's points keep inside the window's positive
  // quarter (negative coordinates become 0).
  static std::vector<std::array<POINT, 4>> BandQuads(const std::vector<KxPoint>& outline, int width, bool mitred,
                                                     bool clampNegative = false);

protected:
  PKShapeParam* ShapeParam() const;
  // The frame's corners in window pixels, turned about its centre by the
  // current angle (left top, right top, right bottom, left bottom).
  void RotatedCorners(KxPoint out[4]);
  void DrawOutlineFeedback(const std::vector<KxPoint>& window);
  // Inverts the outline's band once on dc: wider than a pixel it is one
  // region, so its joints are not inverted twice; an open outline gets
  // round ends.
  // A frame's band ends with a dot at its centre (centreDot, 4 pixels each way).
  void InvertBand(KxGdi* dc, const std::vector<KxPoint>& window, const KxPoint* centreDot = nullptr);
  // Frames and polygons have sharp corners, ellipses and curves smooth joints.
  virtual bool MitredBand() const { return false; }
  // The polygon's band is kept to non-negative window coordinates.
  virtual bool ClampsBand() const { return false; }
  // Removes the outline drawn last: drawn inverted, the same outline drawn
  // again restores the view.
  void EraseOutlineFeedback();
  void UpdateFeedbackPenWidth();
  // Frees the open undo items of a drawing that did not happen.
  void DropVectorItem();

  _VPEN pen{};
  uint32_t color = 0;
  uint32_t drawFlags = 0;
  float entryTaper = 0, exitTaper = 0;
  int32_t feedbackPenWidth = 1;
  int32_t headFollowsStroke = 0;
  int32_t angleLock = 0, startFromCentre = 0, aspectLock = 0;
  double horizontalRate = 1.0, verticalRate = 1.0;
  int32_t rotationEnabled = 1;
  int32_t polygonPoints = 4, polylineSpline = 0;
  int32_t fillClosed = 0, createRuler = 0;
  int32_t magnetRadius = 0;
  int32_t shapeInProgress = 0;
  double angle = 0;
  KxPoint startWindow, endWindow;
  int32_t rotationPhase = 0;
  double referenceAngle = 0;
  int32_t inDeadZone = 0;
  KxPoint startPage, endPage;
  double penWidthInches = 0;
  std::vector<KxPoint> feedback;  // the outline drawn inverted, window pixels
  int32_t hasFeedbackDot = 0;     // the feedback's band ends with a dot at feedbackDot
  KxPoint feedbackDot;
};

}  // namespace PKTOOL
