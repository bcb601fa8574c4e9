// The platform-free logic of the thumbnail lists (brush patterns, tool
// settings): it lays out, draws and hit-tests its items, and reaches the window
// that hosts it only through the platform operations at the end, which that
// window (PKWThumbnailListCtrl) implements. The lists themselves live with the
// palettes; this is the part of them that the window framework calls.
#pragma once

#include "win32/gdi.h"
#include "win32/user.h"

class PKThumbnailListCtrl {
 public:
  virtual ~PKThumbnailListCtrl() = default;

  // --- Operations the hosting window calls.
  // Resets hover and scroll state, then lays out.
  virtual void Initialize() = 0;
  virtual void Cleanup() = 0;
  // Places the scroll bar, sets its range and page, disables it when all rows
  // fit and clamps the first visible row.
  virtual void UpdateScrollBar() = 0;
  virtual void Draw(HDC dc) = 0;
  virtual void OnHover(POINT point) = 0;
  virtual void OnHoverEnd() = 0;
  virtual void OnLButtonDown(POINT point, int doubleClick) = 0;
  virtual void OnLButtonUp(POINT point) = 0;
  virtual void OnRButtonDown(POINT point, int doubleClick) = 0;
  // Opens the list's context menu at the point.
  virtual void OnRButtonUp(POINT point) = 0;
  // Scrolls by an amount in lines (lines 1) or in scroll units (lines 0).
  virtual void Scroll(int scrollBarId, int amount, int lines) = 0;
  virtual int GetScrollBarId() const = 0;

  // What the list pop-ups ask of the lists.
  // The view style: 1 text, 16 large thumbnails, 32 small, 33 large with text, 65 small with text.
  virtual int GetViewStyle() const = 0;
  // Switches the view by the command id of a view button.
  virtual void SetViewByCommand(int commandId) = 0;
  // Which of the two extra buttons of the tool list is shown pressed (1 or 2; 0 none).
  virtual int GetShapeMode() const { return 0; }
  virtual void OpenContextMenu(POINT screen) = 0;
  virtual int GetItemCount() const = 0;

  // --- Platform operations the hosting window implements.
  virtual void RedrawList() = 0;
  virtual HWND GetListWindow() = 0;
  // The client area without the scroll bar.
  virtual void GetListArea(RECT* out) = 0;
  // An item was taken (the list pop-up closes on either).
  virtual void NotifyItemTaken1() = 0;
  virtual void NotifyItemTaken2() = 0;
  virtual void ShowStatusText(const char* text) = 0;
};
