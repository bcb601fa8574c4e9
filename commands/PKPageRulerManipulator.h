// The page's ruler manipulator: the on-canvas control with which the rulers
// of the current layer are moved, turned and scaled. A hub carries eight
// arrow handles (1-4 along the page's axes, 5-8 along the screen's), two
// rotate handles (10, 11) and two scale handles (12, 13); the hub itself
// (handle 0) moves the control, and the separate centre point (handle 9) is
// what the rulers turn and scale about. A click on a handle takes one step of
// the preferences, a drag follows the pointer; the arrow keys and the
// rotate/scale shortcuts take the same steps. Every gesture and every held
// key is one undo step that groups the control's own move with the ruler
// changes it caused.
//
// Units: the centre (the layer position) and the hub are in pixels of the
// page's high resolution; the handle table and pointer points in page pixels
// of the base resolution; the rulers in ruler units of 1/9600 inch.
// With objects selected in any eligible ruler layer only selected objects
// change, in every such layer; with none selected every object does.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KxPoint.h"
#include "PKRulerManipulator.h"

struct PKServices;

namespace PKTOOL {

class PKDoItemMulti;
class PKPageEditViewBase;
class PKRulerLayer;

class PKPageRulerManipulator : public PKRulerManipulator {
public:
  static constexpr int kHandleCount = 14;
  struct Handle {
    int32_t x = 0, y = 0;
    int32_t state = 0;  // 0 idle, 1 pressed, 2 dragged
  };

  explicit PKPageRulerManipulator(PKPageDocument* owner);
  ~PKPageRulerManipulator() override;

  // ---- The control's slots ----
  void DrawOverlayOnView(PKPageViewBase* view) override;
  // Frees the image and drops a gesture's open undo group.
  void ReleaseImage() override;
  // Pointer input of the active page edit view, in page pixels.
  int OnPointerDown(const KxPoint& point, uint32_t flags) override;
  int OnPointerDrag(const KxPoint& point, HWND window) override;
  int OnPointerUp(const KxPoint& point, uint32_t flags) override;
  int OnPointerHover(const KxPoint& point, int* cursorId, HWND window) override;
  // The keys: each press steps, the release closes the key's undo step.
  int RotateStep(int key, int down, int code, PKPageEditViewBase* view) override;
  int ResizeStep(int key, int down, int code, PKPageEditViewBase* view) override;
  int MoveStep(int direction, int down, PKPageEditViewBase* view) override;
  // The ruler-origin key: the centre to the mouse, when it is over the view
  // and the page shows a ruler layer; a single concentration ruler the view
  // snaps to takes the mouse as its centre too. One undo step; 1 when
  // something moved.
  int MoveCentreToCursor(int key, int down, int code, PKPageEditViewBase* view) override;

  // ---- Pointer gestures (page pixels) ----
  int OnButtonDown(const KxPoint& pointer, PKPageEditViewBase* view);
  int OnDrag(const KxPoint& pointer, PKPageEditViewBase* view);
  int OnButtonUp(const KxPoint& pointer, PKPageEditViewBase* view);
  // cursorId gets the cursor resource; 1 when one was chosen.
  int OnHover(const KxPoint& pointer, int* cursorId, PKPageEditViewBase* view);

  // ---- Editing the rulers ----
  // phase 1 applies a step (opening the undo group first when undo is set
  // and none is open), phase 0 closes the group into one undo step. 1 when
  // they did anything.
  int MoveRulers(int undo, int phase, const KxPoint& offsetHigh, PKPageEditViewBase* view);
  int RotateRulers(int undo, int phase, double degrees, PKPageEditViewBase* view);
  int ScaleRulers(int undo, int phase, double percent, int enlarge, PKPageEditViewBase* view);
  // One step of the preferences; Shift makes it ten. direction 1-4 along the
  // page (left, up, right, down), 5-8 along the screen; code 10 or 11 turns,
  // 12 enlarges, 13 reduces.
  int MoveRulersByStep(int undo, int phase, int direction, PKPageEditViewBase* view);
  int RotateRulersByStep(int undo, int phase, int code, PKPageEditViewBase* view);
  int ScaleRulersByStep(int undo, int phase, int code, PKPageEditViewBase* view);

  // ---- Handles ----
  void LayoutHandles(PKPageEditViewBase* view);
  // The view shows the manipulator and the current layer has ruler layers.
  int HasRulersToManipulate(PKPageEditViewBase* view) const;
  // The current layer's ruler layers that count hold ruler objects.
  int HasRulerObjects(PKPageEditViewBase* view) const;
  // The handle under the pointer (page pixels, whole page), -1 for none.
  int HitHandle(const KxPoint& pointer, PKPageEditViewBase* view) const;
  // The centre to a window point of the view.
  void SetCentreFromViewPoint(PKPageEditViewBase* view, const KxPoint& windowPoint);
  const Handle& GetHandle(int index) const { return m_handles[index]; }
  KxPoint GetHub() const { return GetSecondPoint(); }
  KxPoint GetCentre() const { return GetPosition(); }
  const PKDoItemMulti* GetPendingGroup() const { return m_group.get(); }

private:
  double BaseResolution() const;
  double HighResolution() const;
  KxPoint HighToPage(const KxPoint& high) const;
  KxPoint CorrectForFrame(const KxPoint& pointer, PKPageEditViewBase* view) const;
  bool Available(int handle, PKPageEditViewBase* view) const;
  std::vector<PKRulerLayer*> EligibleLayers(PKPageEditViewBase* view) const;
  // Opens the gesture's group named by the string, with the layers' before states.
  void OpenGroup(uint32_t nameId, const std::vector<PKRulerLayer*>& layers, int withMove);
  // Draws the edited frames' images, then records the after states, drops
  // what did not change and hands the group to the page's undo manager (or
  // deletes it when nothing is left). Without a group only the frames.
  void CloseGroup(PKPageEditViewBase* view);
  template <typename Apply>
  int EditRulers(int undo, int phase, uint32_t nameId, PKPageEditViewBase* view, Apply apply);
  void RedrawViews(PKPageEditViewBase* view);
  // Draws the frame images of the frame-line layers the gesture changed
  // afresh (their frames show as a preview until then) and redraws the page.
  void RebuildEditedFrames(PKPageEditViewBase* view);

  Handle m_handles[kHandleCount];
  KxPoint m_press, m_last, m_current;
  std::unique_ptr<PKDoItemMulti> m_group;
  std::vector<int32_t> m_editedFrames;  // ids of the frame-line layers changed since the gesture began
  int m_redrawPage = 0;                 // 1: a frame image went out of date, the page shows it no more
};

// Enters the page documents' maker of their ruler manipulator.
void pkWireRulerManipulator(PKServices& services);

}  // namespace PKTOOL
