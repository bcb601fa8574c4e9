/*
 * Gives a numeric edit a flat button that opens a popup slider. The two entry points differ only
 * in where the button's rectangle comes from, the edit or a template item; Attach does the rest.
 */
#include "PKPrefPageSlider.h"

#include "win32/windows.h"

namespace PKTOOL {

namespace {

RECT RectInDialog(HWND dialog, HWND item) {
  RECT r{};
  ::GetWindowRect(item, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void Attach(HWND dialog, int buttonId, const RECT& r, KxWEdit& edit, KxWPopupSlider& slider, KxWFlatButton& button,
            int decimals) {
  slider.BindEdit(&edit, decimals);
  button.Create(dialog, WS_CHILD | WS_VISIBLE, 0, (UINT)buttonId, "", r.left, r.top, r.right - r.left,
                r.bottom - r.top);
  button.SetPopup(&slider);
}

}  // namespace

// A square as high as the edit, at its right edge.
void pkAttachEditSlider(HWND dialog, KxWEdit& edit, KxWPopupSlider& slider, KxWFlatButton& button, int buttonId,
                        int decimals) {
  const RECT e = RectInDialog(dialog, edit.GetHandle());
  // An edit from 100 to 160 across and 20 to 40 down gets a button from 160 to 180, 20 by 20.
  const RECT r{e.right, e.top, e.right + (e.bottom - e.top), e.bottom};
  Attach(dialog, buttonId, r, edit, slider, button, decimals);
}

void pkAttachSliderAt(HWND dialog, int buttonId, KxWEdit& edit, KxWPopupSlider& slider, KxWFlatButton& button,
                      int decimals) {
  HWND place = ::GetDlgItem(dialog, buttonId);
  // Measured before the item is destroyed, since the new button takes over its place and id.
  const RECT r = RectInDialog(dialog, place);
  ::DestroyWindow(place);
  Attach(dialog, buttonId, r, edit, slider, button, decimals);
}

}  // namespace PKTOOL
