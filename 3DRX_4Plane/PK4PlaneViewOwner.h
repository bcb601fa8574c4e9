// What the four-pane split view asks of the dialog that owns it: the scene, the paper,
// the display settings, the redraw mask, the drag mode and camera mode, the page
// picture and the calls that start and end undo records. The dialog implements it; the
// split view keeps a pointer to it and never owns it.
#pragma once

#include <vector>

#include "PK3D4PlanMath.h"
#include "win32/base.h"

class KxVOffscreen;

namespace PKTOOL {

class PK3D4PlanScene;

class PK4PlaneViewOwner {
 public:
  // The scene (the dialog's m_scene) and the paper of the perspective pane.
  virtual PK3D4PlanScene* GetScene() = 0;
  virtual int GetPaperWidth() = 0;
  virtual int GetPaperHeight() = 0;
  // The address of the perspective pane's zoom (m_magnification).
  virtual double* GetMagnification() = 0;
  // Clamps to [0.021, 3.981] and snaps when clamp is set; sets the split view's paper.
  virtual void SetMagnification(const double* magnification, int clamp) = 0;

  // Display settings.
  virtual int GetShowCamera() = 0;
  virtual int GetShowCameraFrame() = 0;
  virtual int GetWireframe() = 0;
  virtual int GetShade() = 0;
  virtual int GetPerspectiveGrid() = 0;
  virtual int GetPlanGrid() = 0;
  virtual int GetShowBackground() = 0;            // the background check box
  virtual void GetLightDirection(double out[3]) = 0;  // m_lightDir
  // The frame rectangle of the parameter block, paper pixels.
  virtual RECT GetFrameRect() = 0;

  // The redraw mask (m_redrawFlags). SetRedraw stores it, invalidates the split view with
  // it and, with refresh set, refreshes the value panel.
  virtual int GetRedrawFlags() = 0;
  virtual void SetRedrawFlags(int mask) = 0;
  virtual void SetRedraw(int mask, int refresh) = 0;
  virtual void RefreshPanel() = 0;
  virtual void FlushPanelRefresh() = 0;
  virtual void UpdateHideChecks() = 0;

  // m_dragMode: 1 scale, 2 rotate, 4 move.
  virtual int GetDragMode() = 0;
  virtual void SetDragMode(int mode) = 0;
  // m_cameraMode; setting it also shows m_btnCameraMode pushed or released.
  virtual int GetCameraMode() = 0;
  virtual void SetCameraMode(int on) = 0;
  // m_dragPending: an object drag started whose undo record is still to be made.
  virtual int GetDragPending() = 0;
  virtual void SetDragPending(int pending) = 0;
  // Values at the start of a drag (m_dragStartScale, m_dragStartRot, m_dragStartPos).
  virtual void StoreDragStartScale(double scale) = 0;
  virtual void StoreDragStartRotation(const PK3D4PlanVector& rotation) = 0;
  virtual void StoreDragStartPosition(const PK3D4PlanVector& position) = 0;
  // End of a drag: the camera change (pane, marker or -1) or the selected objects'
  // transforms (selected index, grabbed handle or -1) become one undo step.
  virtual void RecordCameraUndo(int pane, int marker) = 0;
  virtual void RecordObjectUndo(int index, int handle) = 0;

  // Object tree: m_treeShown and m_treePane (1 top, 2 front, 3 side).
  virtual int GetTreeShown() = 0;
  virtual int GetTreePane() = 0;

  // The page picture: the full-size page image, the five reduced images and their
  // per-block tables (0 = not yet reduced), the level in use (-1 full size) and its
  // percentage. Any may be null / empty.
  virtual KxVOffscreen* GetPagePreview() = 0;
  virtual KxVOffscreen* GetViewImage(int level) = 0;
  virtual std::vector<int>* GetViewImageBlocks(int level) = 0;
  virtual int GetPreviewLevel() = 0;
  virtual double GetPreviewLevelPercent() = 0;

 protected:
  ~PK4PlaneViewOwner() = default;
};

}  // namespace PKTOOL
