// The frame-shaped selection tools' gesture: a rubber-band frame from the
// press (aspect lock with Shift or the option, start from the centre with
// Ctrl or the option), an optional rotation phase after sizing in which the
// frame follows the pointer's angle about its centre until the next press,
// cancel with the right button, and a click without a real frame deselects.
#pragma once

#include "PKSelectTool.h"

namespace PKTOOL {

class PKSelectShapeTool : public PKSelectTool {
public:
  // A frame smaller than this many square window pixels is a click.
  static constexpr int kMinFrameArea = 40;

  PKSelectShapeTool();
  ~PKSelectShapeTool() override;

  void OnButtonDown(PKToolEvent* event) override;
  void OnDrag(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  void OnRightButtonDown(PKToolEvent* event) override;
  void OnMove(PKToolHoverEvent* event) override;
  int OnKeyUp(PKToolKeyEvent* event) override;
  void DrawDragRect(KxGdi* dc, int x0, int y0, int x1, int y1) override;

  virtual void LoadShapeOptions();
  // Applies the sized (and turned) frame to the selection.
  virtual void CommitShape() {}
  // Draws the frame at angle in inverting ink, first erasing the one shown.
  virtual void DrawRotatedFeedback(double angle, int erasePrevious);
  // The frame outline from start to current (window points) in the caller's ink.
  virtual void DrawRubberBand(KxGdi* dc, KxPoint start, KxPoint current) = 0;

  // The normalised frame from the start and end page points (the start is
  // the centre when starting from the centre); in window pixels when
  // toWindow is set.
  KxRect GetShapeRect(int toWindow);
  void ResetShape();

  // The angle snapped to 45 degrees as the angle lock shows it.
  static double SnapAngle(double angle);
  // p turned about c by angle (radians; positive turns clockwise on screen).
  static KxPoint Turn(KxPoint p, KxPointD c, double angle);

  int IsInRotationPhase() const { return rotationPhase; }
  double GetAngle() const { return angle; }

protected:
  // The point constrained to the locked aspect from the start window point.
  KxPoint Constrain(KxPoint p) const;
  // Whether the frame must go in as a polygon: a turned view or a turned frame.
  int IsRotatedFrame();
  double PointerAngle(KxPoint window);

  KxPoint startPage, endPage;
  KxPoint lastWindow;
  int32_t angleLock = 0, startFromCentre = 0, aspectLock = 0;
  double horizontalRate = 1.0, verticalRate = 1.0;
  int32_t rotationEnabled = 1;
  int32_t shapeInProgress = 0;
  int32_t rotationPhase = 0;
  double angle = 0;
  double referenceAngle = 0;
  int32_t inDeadZone = 0;
  int32_t rotatedShown = 0;
  double shownAngle = 0;
};

}  // namespace PKTOOL
