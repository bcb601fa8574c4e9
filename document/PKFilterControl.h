// The page's on-canvas effect-line control: ten handles through which the
// user places and drags the reference points of the effect line being edited
// (the centre of concentration lines, the points of vanishing-point lines).
// While an effect-line page is open it attaches its filter; every event is
// offered to the filter first and handled here only when the filter declines.
#pragma once

#include <functional>

#include "PKBitmapControl.h"

namespace PKTOOL {

class PKFilter;

class PKFilterControl : public PKBitmapControl {
public:
  enum : int { kHandleCount = 10, kHandleCursor = 293, kHitBox = 5 };

  explicit PKFilterControl(PKPageDocument* owner);

  void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) override;
  void DrawOverlayOnView(PKPageViewBase* view) override;
  int OnPointerDown(const KxPoint& point, uint32_t flags) override;
  int OnPointerDrag(const KxPoint& point, HWND window) override;
  int OnPointerUp(const KxPoint& point, uint32_t flags) override;
  int OnPointerHover(const KxPoint& point, int* cursorId, HWND window) override;

  // The filter being edited (not owned); null detaches.
  void SetFilter(PKFilter* filter) { m_filter = filter; }
  PKFilter* GetFilter() const { return m_filter; }
  // 1: a press moves a handle to the pointer instead of needing a press on it.
  void SetClickToPlace(int flag) { m_clickToPlace = flag; }
  int GetClickToPlace() const { return m_clickToPlace; }
  // 1: the handles are placed one by one by clicks (every handle unplaced).
  void SetPlacementMode(int mode);
  int GetPlacementMode() const { return m_placementMode; }
  // Handles 0 .. n - 1 enabled and placed, the others disabled and unplaced.
  void SetPointCount(int n);
  KxPoint GetHandlePoint(int i) const;
  // An enabled handle becomes placed.
  void SetHandlePoint(int i, int x, int y);
  int IsPlaced(int i) const { return Valid(i) ? m_handles[i].placed : 0; }
  int IsGrabbed(int i) const { return Valid(i) ? m_handles[i].grabbed : 0; }
  int IsEnabled(int i) const { return Valid(i) ? m_handles[i].enabled : 0; }
  int GetDragState(int i) const { return Valid(i) ? m_handles[i].drag : 0; }
  // 1 is stored only for an enabled handle; other values always.
  void SetPlaced(int i, int value);

  // Heard after every press the control takes in placement mode: the page
  // that edits the points shows the grabbed one. Empty: nobody hears.
  void SetPressListener(std::function<void()> listener) { m_pressListener = std::move(listener); }

  // 1: pointer drags are ignored (the stream-line page's move modes move
  // the effect itself); 0: drags move the effect's reference points.
  void SetDragLocked(int locked) { m_bDragLocked = locked ? 1 : 0; }
  int IsDragLocked() const { return m_bDragLocked; }

private:
  struct Handle {
    int x = 0, y = 0, x0 = 0, y0 = 0;
    int enabled = 0, placed = 0, grabbed = 0, drag = 0;
  };
  static bool Valid(int i) { return i >= 0 && i < kHandleCount; }
  // The active page's edit view, or null when it does not show our page.
  PKPageViewBase* EditView() const;
  bool InHitBox(const Handle& h, const KxPoint& p, const PKPageViewBase* view) const;

  Handle m_handles[kHandleCount];
  KxPoint m_press, m_last, m_current;
  PKFilter* m_filter = nullptr;
  int m_clickToPlace = 0;
  int m_placementMode = 0;
  int32_t m_bDragLocked = 0;
  std::function<void()> m_pressListener;
};

}  // namespace PKTOOL
