// The free transform tool (kind 46). It is never chosen from a palette: the
// tool manager hands it the page's input while the page has a pending
// transform. It edits the transform's frame by dragging its handles (scale,
// rotate, skew, free distort and perspective modes, and the rotate ring around
// every handle) and by the keyboard, draws the frame as an inverting outline
// with a centre mark, re-renders the content through the frame when a drag
// ends, takes typed values from the transform palette, records the steps for
// actions, and finally commits or cancels the transform.
//
// What it needs of the page and the palettes it asks its PKTransformHost.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxRect.h"
#include "PKTool.h"
#include "PKTransformSteps.h"

namespace PKTOOL {

class PKTransformFrame;
class PKTransformHost;

class PKToolTransform : public PKTool {
public:
  enum { kKind = 46, kTolerance = 6 };
  // Transform modes of the page edit view.
  enum { kModeNone = 0, kModeScale = 2, kModeRotate = 3, kModeSkew = 4, kModeFreeDistort = 5, kModePerspective = 6 };
  enum { kCursorInside = 249, kCursorCentre = 293, kCursorDistort = 328 };

  PKToolTransform();
  ~PKToolTransform() override;

  // Null restores the base host (nothing pending, nothing rendered).
  void SetHost(PKTransformHost* host);
  PKTransformHost* GetHost() const { return host; }

  int Deactivate() override;
  void OnButtonDown(PKToolEvent* event) override;
  void OnDrag(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  int OnDoubleClick(PKToolEvent* event) override;
  void OnMove(PKToolHoverEvent* event) override;
  int OnKeyDown(PKToolKeyEvent* event) override;

  // Takes the frame at the start of a drag (event null: the whole frame,
  // from its centre); notify hands that frame to the owner's numeric view.
  // 0 without a pending transform.
  int BeginTransform(const PKToolEvent* event, int notify);
  // Handle kind under the pointer (view and page position), with the rotate
  // ring at three times the tolerance. In the panel mode only the corners of
  // the panel's frame are handles.
  int HitTest(KxPoint viewPoint, KxPoint pagePoint, int tolerance);

  // ---- Panel mode ----
  // The tool edits the frame rectangle (the panel's pixels) of the view's
  // current panel layer instead of a pending transform: its corners are
  // dragged, Return or a double click keeps the new frame as one undo item,
  // Escape puts back frame, the rectangle the edit began with. 0 without a
  // view.
  int StartFrameEdit(const KxRect& frame);
  int IsFrameEdit();
  const KxRect& GetSavedFrameRect() const { return savedFrameRect; }

  // ---- Drags (1; 0 without a pending transform) ----
  int DragScale(const PKToolEvent& event);
  int DragRotate(const PKToolEvent& event);
  int DragSkew(const PKToolEvent& event);
  int DragFreeDistort(const PKToolEvent& event);
  int DragPerspective(const PKToolEvent& event);

  // ---- Numeric entry from the transform palette ----
  // A move in page pixels, or a size change in percent of the frame.
  int SetResizeNumeric(double dx, double dy, double widthChange, double heightChange);
  int SetRotationNumeric(double degrees);
  // Size in percent of the reference frame, then a turn about the new centre.
  int SetScaleRotateNumeric(double widthPercent, double heightPercent, double degrees);

  // ---- Preview and end ----
  // Renders the content through the frame; groups go to the owner's view
  // when notify is 1. 0 without a pending transform.
  int UpdatePreview(int notify, int r1, int r2, int r3, int r4, int r5);
  // commit 1 keeps the transformed content as one undo item, 0 restores the
  // content. A failure while committing cancels instead (the layers stay as
  // they were) and is shown.
  int ApplyTransform(int commit);

  // ---- Recording ----
  // Each step goes to the automatic scan while it records its placement,
  // else to the step list while an action is recorded, else nowhere.
  void RecordMove(KxPoint from, KxPoint to, int merge);
  void RecordCornerMoves(const KxPoint oldCorners[4], int merge);
  void RecordRotation(double angle, int merge, int absolute);
  // The numeric page's reset to the frame as the transform began: while an
  // action is recorded a start step, from which a playback takes the frame
  // afresh (the automatic scan keeps its own steps from the last start).
  void RecordResetStep();
  PKTransformSteps& Steps() { return steps; }

  int GetHandle() const { return handle; }
  int IsRotateRing() const { return rotateRing; }
  double GetLastAngle() const { return lastAngle; }
  const KxRect& GetRedrawRect() const { return redrawRect; }
  const KxPoint* GetFramePage() const { return framePage; }
  int IsOutlineDrawn() const { return outlineDrawn; }
  void SetKeepProportions(int value) { keepProportions = value; }
  int GetKeepProportions() const { return keepProportions; }

private:
  PKTransformFrame* Frame();
  int TransformMode();
  // The view's current layer when the view is in the panel mode and that
  // layer is a panel; null otherwise.
  class PKGroupLayer* FrameLayer();
  void DragFrameCorner(PKToolEvent* event);
  // The panel mode's end: commit keeps the frame (refused, the mode staying
  // open, when it is under 5 mm wide or high), cancel restores it.
  int ApplyFrameEdit(int commit);
  KxPoint ToView(KxPoint page);
  // Erases (when drawn) or draws the outline, its handles and the centre mark
  // in the XOR mix: the figure of the view's transform box.
  void DrawOutline();
  void EraseOutline();
  // Takes the frame's corners and centre into frameView and centreView and
  // draws them.
  void ShowOutline();
  void FinishDragStep(const PKToolEvent& event);
  // The frame of every drag mode: nothing on no handle, the centre or an
  // unmoved pointer; inside the frame the frame moves; on a handle
  // onHandle(frame, pagePoint) does the mode's change.
  template <class OnHandle>
  int DragHandle(const PKToolEvent& event, OnHandle onHandle);
  void DragCentre(const PKToolEvent& event);
  void MoveCorners(const KxPoint corners[4]);
  // Moves the corners the handle drags (its corner, or both ends of its edge)
  // to their places in out and records the step from previous.
  void MoveHandleCorners(PKTransformFrame* frame, const KxPoint out[4], const KxPoint previous[4]);
  // Page pixels to millimetres at the page's base resolution.
  KxPointD ToMillimetres(double x, double y);
  double PageResolution();
  void GrowRedrawRect(PKTransformFrame* frame);
  void ArrowKey(int vk);
  int ChooseCursor(KxPoint viewPoint);
  void RefreshViews();
  // The view drew the frame as its transform box: the outline is on the screen
  // at the frame's current place.
  void TakeFrameFromView();

  KxPoint frameView[5];
  KxPoint framePage[5];
  KxPoint centreView;
  KxPoint downView;
  KxPoint lastView;
  KxPoint downPage;
  KxPoint lastPage;
  KxRect redrawRect;
  KxRect savedFrameRect;
  double lastAngle = 0.0;
  int32_t handle = 0;
  int32_t keepProportions = 0;
  int32_t rotateRing = 0;
  int32_t outlineDrawn = 0;
  PKTransformSteps steps;
  PKTransformHost* host;
};

}  // namespace PKTOOL
