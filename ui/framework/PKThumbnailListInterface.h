// A thumbnail list (brush patterns, tool settings) as the window framework
// sees it: the operations its hosting window (PKWThumbnailListCtrl) and the
// list pop-ups call, and the platform operations at the end, which the
// hosting window implements. The lists' logic (PKThumbnailListCtrl and the
// lists derived from it) lives with the palettes and implements the rest.
#pragma once

#include "win32/gdi.h"
#include "win32/user.h"

class PKThumbnailListInterface {
 public:
  virtual ~PKThumbnailListInterface() = default;

  // --- Operations the hosting window calls.
  // Resets hover and scroll state, then lays out.
  virtual void OnCreate() = 0;
  virtual void OnDestroy() = 0;
  // Places the scroll bar, sets its range and page, disables it when all rows
  // fit and clamps the first visible row.
  virtual void UpdateScrollBar() = 0;
  // Paints the whole list (the window does not erase otherwise).
  virtual void OnEraseBackground(HDC dc) = 0;
  virtual void OnMouseMove(POINT point) = 0;
  virtual void OnMouseLeave() = 0;
  virtual void OnLButtonDown(POINT point, int doubleClick) = 0;
  virtual void OnLButtonUp(POINT point) = 0;
  virtual void OnRButtonDown(POINT point, int doubleClick) = 0;
  // Opens the list's context menu at the point.
  virtual void OnRButtonUp(POINT point) = 0;
  // Scrolls the list with the scroll bar barId: by one row in the direction
  // of delta (byRow 1) or by delta pixels (byRow 0); true when it moved.
  virtual bool Scroll(int delta, int byRow, int barId) = 0;
  virtual int GetScrollBarId() const = 0;

  // What the list pop-ups ask of the lists.
  // The view style: 1 text, 16 large thumbnails, 32 small, 33 large with text, 65 small with text.
  virtual int GetViewStyle() const = 0;
  // Switches the view by the command id of a view button.
  virtual void SetViewByCommand(int commandId) = 0;
  // Which of the two extra buttons of the tool list is shown pressed (1 or 2; 0 none).
  virtual int GetShapeMode() const { return 0; }
  // The list's menu at the screen point (flags: 0).
  virtual void ShowContextMenu(int x, int y, int flags) = 0;
  virtual int GetItemCount() const = 0;

  // --- Platform operations the hosting window implements.
  virtual void Invalidate() = 0;
  virtual HWND GetWindowHandle() = 0;
  // The client area without the scroll bar.
  virtual void GetListRect(RECT* out) = 0;
  // An item was chosen, or the selection changed (the list pop-up closes on
  // either).
  virtual void NotifyItemChosen() = 0;
  virtual void NotifySelectionChanged() = 0;
  // The hovered item's hint for the owner's status bar; null for none.
  virtual void ShowHint(const char* text) = 0;
};
