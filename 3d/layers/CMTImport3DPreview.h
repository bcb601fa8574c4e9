// The 3D viewport of the 3D layer property page: draws the page's scene into
// the 3D group's own image (which the page shows in place of the group), keeps
// which object is selected (-1 = the camera), and turns pointer drags on the
// page into camera and object turns that are recorded as undo steps.
#pragma once

#include <cstdint>

#include "JM3DMath.h"
#include "PK3DManipulateCtrl.h"
#include "win32/base.h"
#include "win32/commctrl.h"

class KxVOffscreen;

namespace PKTOOL {

class JM3DObject;
class JM3DScene;
class PKBitmap;
class PKPageViewBase;
class PKW3DRXView;

class CMTImport3DPreview {
public:
  CMTImport3DPreview();
  ~CMTImport3DPreview();
  CMTImport3DPreview(const CMTImport3DPreview&) = delete;
  CMTImport3DPreview& operator=(const CMTImport3DPreview&) = delete;

  void SetOwner(PKW3DRXView* owner) { m_owner = owner; }
  PKW3DRXView* GetOwner() const { return m_owner; }

  // Layer image size and output scale (percent).
  void SetTarget(double scale, int width, int height);
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }

  // Selection: an object index, -1 the camera. With notify the page view is
  // redrawn; the object and scene pages are refreshed.
  void SelectObject(int index, int notify);
  int GetSelectedObject() const { return m_selected; }

  // Draws the scene into the layer image (cleared to transparent first);
  // false when it cannot be drawn. With invalidate the scene is projected
  // again even when nothing changed.
  bool Draw(KxVOffscreen* layerImage, int invalidate);
  // The overlay of the page view: a frame around the selected object.
  void DrawForLayer(PKBitmap* bitmap, PKPageViewBase* view, int flags);

  // How the scene shows: shaded, as wire frames, or each object as its box.
  enum DisplayKind : int { kDisplayShaded = 0, kDisplayWireframe = 1, kDisplaySimple = 2 };
  // The scene page's display boxes (the "while editing" ones during a drag);
  // shaded without a scene page.
  int GetDisplayKind() const;
  // The scene page's grid box (the render settings without a scene page).
  int IsGridShown() const;

  // The manipulator drawn over the selected object: its top-left corner in
  // the viewport's pixels; false when it is not shown (the camera selected,
  // the object's origin out of view).
  bool GetManipulatorOrigin(int& left, int& top) const;
  PK3DManipulateCtrl& GetManipulator() { return m_manipulator; }
  // The manipulator's rings follow the selected object's rotation.
  void TurnManipulator();
  bool IsManipulating() const { return m_manipulating; }

  // Shading display: 0 grey, 1 banded by the gradation stops, 2 none.
  void ApplyShadowDisplay(int mode) { m_shadingDisplay = mode; }
  int GetShadowDisplay() const { return m_shadingDisplay; }

  // The file dialog's state: while open only objects below the old count draw.
  void SetFileDialogOpen(int open, int oldObjectCount) {
    m_fileDialogOpen = open;
    m_oldObjectCount = oldObjectCount;
  }
  int IsFileDialogOpen() const { return m_fileDialogOpen; }
  int GetOldObjectCount() const { return m_oldObjectCount; }

  // ---- Pointer input (layer image pixels) ----
  // Picks the object under the point (none: the camera) and starts a turn.
  // Ctrl toggles the object's mark instead of replacing the selection.
  void OnButtonDown(int x, int y, int ctrl);
  // Turns the current object (or the camera) by the pointer's step:
  // 0.5 degree per pixel, x about Y and y about X.
  void OnDrag(int x, int y);
  // Ends the drag and records its whole turn as one undo step.
  void OnButtonUp(int x, int y);
  bool IsDragging() const { return m_dragging; }
  // The index of the frontmost object drawn at the point, -1 for none.
  int PickObject(int x, int y) const;

  HTREEITEM m_cameraItem = nullptr;

private:
  void Turn(double aboutX, double aboutY);
  void DrawLines(KxVOffscreen* layerImage, int kind);
  void ApplyShading(KxVOffscreen* layerImage, KxVOffscreen* depth, int width, int height);
  void DrawManipulator(KxVOffscreen* layerImage);
  void ApplyManipulation(const PK3DManipulateCtrl::Result& result);
  // The drag of the manipulator ended: one undo record, the pages refreshed.
  void EndManipulation();
  // World units per viewport pixel at the object's origin.
  double PixelSize(const JM3DObject& object) const;

  PKW3DRXView* m_owner = nullptr;
  int m_selected = -1;
  int m_fileDialogOpen = 0;
  int m_oldObjectCount = 0;
  int m_width = 0;
  int m_height = 0;
  double m_scale = 100.0;
  int m_shadingDisplay = 0;
  // The drag.
  bool m_dragging = false;
  int m_lastX = 0, m_lastY = 0;
  double m_turnX = 0, m_turnY = 0;
  // A drag of the manipulator and the object's values when it started.
  bool m_manipulating = false;
  int m_manipLeft = 0, m_manipTop = 0;
  JM3DVector m_startPosition, m_startRotation, m_startScale;
  PK3DManipulateCtrl m_manipulator;
};

}  // namespace PKTOOL
