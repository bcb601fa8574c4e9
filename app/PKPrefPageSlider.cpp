#include "PKPrefPageSlider.h"

#include "win32/windows.h"

namespace PKTOOL {

void pkAttachEditSlider(HWND dialog, KxWEdit& edit, KxWPopupSlider& slider, KxWFlatButton& button, int buttonId,
                        int decimals) {
  slider.BindEdit(&edit, decimals);
  RECT r{};
  ::GetWindowRect(edit.GetHandle(), &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  const int side = r.bottom - r.top;
  button.Create(dialog, WS_CHILD | WS_VISIBLE, 0, (UINT)buttonId, "", r.right, r.top, side, side);
  button.SetPopup(&slider);
}

}  // namespace PKTOOL
