// The curve editor of the depth dialog. Its points are in editor form: x the
// depth (0 near, 1 far), y the line width growing downward (1 - stored y), all
// in unit coordinates of the client area. A press on free space adds a point, a
// press on a point drags it (the end points only up and down, an inner point
// between its neighbours), and an inner point released more than 15 pixels
// outside the window is removed. The parent hears WM_COMMAND code 1 after each
// change by the mouse.
#pragma once

#include "KxWWindowImplT.h"
#include "KxWindow.h"
#include "PKDepthCurve.h"

namespace PKTOOL {

class CMTImport3dDepthWnd : public KxWWindowImplT<KxWindow> {
 public:
  enum { kCodeChanged = 1, kCursorPoint = 141, kCursorDelete = 690, kDeleteMargin = 15 };
  static constexpr float kHitDistance = 0.078431375f;  // 20 / 255

  CMTImport3dDepthWnd() = default;
  ~CMTImport3dDepthWnd() override;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // A child window with an empty title and no extended style; 1 on success.
  int Create(HWND parent, DWORD style, const RECT& rect, int id);

  void SortPoints();
  void ClampPoints();
  int AddPoint(PK3DCurvePoint p);
  int DeletePoint(int n);                  // 1-based; never an end point
  int HitTest(PK3DCurvePoint p) const;     // 1-based; 0 none
  int ConstrainDrag(PK3DCurvePoint* proposed, int index) const;  // 0-based index
  void DrawPoints(HDC dc);
  void DrawCurve(HDC dc);

  // Unit and pixel coordinates of the client area, each clamped into its range.
  POINT ToPixel(PK3DCurvePoint p) const;
  PK3DCurvePoint ToUnit(int x, int y) const;

  PK3DCurvePoint m_points[kDepthCurveMaxPoints];
  int m_pointCount = 0;
  PK3DCurvePoint m_lastMouse;
  int m_hitIndex = 0;

 private:
  SIZE ClientSize() const;
  void RepaintNow();
  void Notify();
  // The mouse is beyond the margin outside the client area and the point under
  // the last mouse position is an inner one.
  bool DeleteWanted(int x, int y) const;
  void OnPaint();
  void OnButtonDown(int x, int y);
  void OnMouseMove(int x, int y);
  void OnButtonUp(int x, int y);
};

}  // namespace PKTOOL
