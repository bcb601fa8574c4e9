// The 19-pixel caption bar a palette draws above one of its stacked panes: the
// pane's title and a close button. It is no window: the palette hands it its
// paint and mouse events. The close button posts the command id to the
// palette, or hides the pane when the id is 0.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "KxWWindowT.h"
#include "win32/gdi.h"
#include "win32/user.h"

class PKWPaneCaption {
 public:
  enum { kNormal = 0, kPressed = 1, kHover = 2 };

  PKWPaneCaption() = default;

  // Empty while the pane is invisible.
  void GetCaptionRect(RECT* out) const;
  void GetButtonRect(RECT* out) const;
  COLORREF GetCaptionColor() const;
  void DrawItem(PAINTSTRUCT* paint);
  void Draw(HDC dc, const RECT* caption, const RECT* button);
  // Follows the button from a press in it until release, without taking messages.
  void OnClick(POINT point);
  void OnMouseMove(POINT point);
  void OnMouseLeave();

  int32_t m_nState = kNormal;
  KxString m_title;
  KxWWindowT<KxWindow> m_pane;
  HFONT m_hFont = nullptr;
  int32_t m_nCommandId = 0;

 private:
  int PaneVisible() const;
  HWND Parent() const;
  void RedrawButton(bool now);
};
