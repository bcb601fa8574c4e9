// The control that shows a brush head as the brush stamps it (circle, square,
// polygon or brush pattern, with size, thickness, direction, mirroring and
// density) and, in one of three edit modes, lets the user drag its size, its
// direction or a position offset; every press and drag step tells the parent
// (WM_COMMAND with code 2 size, 3 direction, 4 position). The brush head
// dialogs and the brush option views host it and set its members directly.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "KxPointD.h"
#include "KxTArray.h"
#include "PKWTrackingCtrl.h"

class KxGdi;

namespace PKTOOL {

class PKBrushPattern;

class PKWPenHeadCtrl : public PKWTrackingCtrl {
public:
  enum { kCodeSize = 2, kCodeDirection = 3, kCodePosition = 4 };
  enum { kEditNone = 0, kEditSize = 1, kEditDirection = 2, kEditPosition = 3 };
  enum { kHeadCircle = 0, kHeadSquare = 1, kHeadPolygon = 2, kHeadPattern = 3 };
  enum { kDragCursorId = 162 };

  PKWPenHeadCtrl() = default;

  void GetWndClassName(KxString* out) override;

  // The horizontal scale of the head (1.0 round).
  void SetThickness(double ratio) { thickness = ratio; }
  // Degrees; kept as 90 minus the value.
  void SetDirection(double degrees) { direction = 90.0 - degrees; }
  double GetDirection() const;
  // Radius = size / 2, at least 1.
  void SetSize(int size);
  // The polygon in unit coordinates: the points divided by width and height.
  void SetPolygon(const POINT* points, int count, int width, int height);

  // Draws the picture of the client rectangle (background, centre lines, the
  // head and the edit mode's mark).
  void Paint(KxGdi* gdi, const RECT& client);
  // A client point applied in the edit mode: the radius, the direction or the
  // position offset, each within the maximum radius.
  void ApplyPoint(int x, int y, const RECT& client);
  // Shift-snapping: the direction to whole 45 degrees toward zero, a position
  // coordinate to the nearest multiple of the radius (halves toward zero).
  static double SnapDirection(double degrees);
  static int SnapPosition(int v, int radius);

  int32_t dragging = 0;
  double thickness = 1.0;
  double direction = 90.0;  // 90 minus the direction SetDirection received
  int32_t radius = 20;
  int32_t maximumRadius = 20;
  int32_t density = 255;        // the head is filled with grey 255 - density
  int32_t* position = nullptr;  // an (x, y) pair, not owned; moved in edit mode 3
  int32_t editMode = kEditNone;
  int32_t headType = kHeadCircle;
  int32_t mirrorX = 0;
  int32_t mirrorY = 0;
  KxTArray<KxPointD> polygon;
  PKBrushPattern* pattern = nullptr;  // not owned

private:
  LRESULT OnEraseBkgnd(HDC dc) override;
  void OnLButtonDown(int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void OnLButtonUp(int x, int y) override;
  void Notify(int code);
  void SetPointerCursor(int drag);
};

// The outline of a brush head (circle, square or unit polygon) of radius r
// around the centre, scaled by sx and sy and turned by g radians, with every
// coordinate rounded half away from zero. Other head types give no points.
std::vector<POINT> BrushHeadShapePoints(int cx, int cy, int headType, int r, double sx, double sy, double g,
                                        const KxTArray<KxPointD>& polygon);
// Fills that outline in the grey 255 - density, border and inside; 1.
int DrawBrushHeadShape(KxGdi* gdi, int cx, int cy, int headType, int r, int density, double sx, double sy, double g,
                       const KxTArray<KxPointD>& polygon);

}  // namespace PKTOOL
