// The light control of the four-plane view: a grey sphere lit from the current light
// direction. Dragging on it with the left button turns the light like a trackball; when
// the button is released the parent hears WM_COMMAND with notification code 2.
//
// The light is the image of (0, 0, 1) under the kept orientation (x to the right, y up,
// z towards the viewer).
#pragma once

#include "KxWWindowImplT.h"
#include "KxWindow.h"
#include "PK3D4PlanMath.h"

namespace PKTOOL {

class CZrLightWnd : public KxWWindowImplT<KxWindow> {
public:
  enum { kCodeDragEnded = 2 };
  // The light the window starts from: -30 degrees about x, +30 about y.
  static constexpr double kInitialAngles[3] = {-0.5235987755982988, 0.5235987755982988, 0.0};
  // Radians of turn per pixel of drag (0.03 as single precision).
  static constexpr double kTurnPerPixel = 0.029999999329447746;

  CZrLightWnd();
  ~CZrLightWnd() override;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Angles in radians about x, y and z: light = RotationFromAngles(angles) (0, 0, 1),
  // normalised; orientation (may be null) gets the rotation.
  static void LightFromAngles(const double angles[3], double light[3], PK3D4PlanMatrix* orientation);
  // Pitch (about x) and heading (about y) in radians; repaints once the window exists.
  void SetLightAngles(const double angles[3]);
  // Heading and pitch of the light in degrees.
  void GetLightAngles(double& heading, double& pitch) const;

  // The sphere for a client of w x h into 24-bit rows, bottom-up, padded to 4 bytes: the
  // n x n square (n the shorter side) of its last n rows, black elsewhere.
  static void DrawSphere(const double light[3], int w, int h, unsigned char* bits);

  int m_lastX = 0;
  int m_lastY = 0;
  double m_light[3] = {0, 0, 1};
  PK3D4PlanMatrix m_orientation;

private:
  void OnPaint();
  void OnButtonDown(int x, int y);
  void OnMouseMove(int x, int y);
  void OnButtonUp();
  HWND Owner() const;
};

}  // namespace PKTOOL
