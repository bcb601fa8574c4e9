// The light direction window of the render settings page: a sphere lit from
// the current light direction; dragging on it turns the light like a
// trackball. The direction is kept as a rotation applied to (0, 0, 1). The
// parent hears WM_COMMAND with code 2 when a drag ends.
#pragma once

#include "KxWWindowImplT.h"
#include "KxWindow.h"
#include "PK3DLightRotation.h"

namespace PKTOOL {

class CMTImport3DLightWnd : public KxWWindowImplT<KxWindow> {
 public:
  enum { kCodeDragEnded = 2, kCursorIdle = 143, kCursorTurning = 268 };

  CMTImport3DLightWnd();
  ~CMTImport3DLightWnd() override;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Angles in degrees (see PK3DLightRotation); repaints once the window exists.
  void SetLightAngles(const double angles[3]);
  void GetLightAngles(double angles[3]) const;
  // The rotated (0, 0, 1) with z negated: the form the render and the viewport use.
  void GetLightVector(double v[3]) const;

  // The sphere for a client of width x height as 24-bit rows, bottom-up, each
  // padded to 4 bytes (blue, green, red).
  static void DrawSphere(const PK3DDirection& light, int width, int height, unsigned char* bits);

  PK3DLightRotation m_rotation;
  int m_dragX = 0;
  int m_dragY = 0;
  int m_created = 0;

 private:
  void OnPaint();
  void OnButtonDown(int x, int y);
  void OnMouseMove(int x, int y);
  void OnButtonUp();
  HWND Owner() const;
};

}  // namespace PKTOOL
