// A value's edit box with the flat button that opens a popup slider over it:
// the three always travel together in the output dialogs.
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"

namespace PKTOOL {

struct PKWSliderEdit {
  KxWEdit edit;
  KxWFlatButton button{KxWFlatButton::kPopup};
  KxWPopupSlider slider;

  // Binds the slider to the edit (its value shown with `decimals` places; the
  // edit's format set first) and makes the button open it.
  void Attach(int decimals) {
    slider.BindEdit(&edit, decimals);
    button.SetStyle(KxWFlatButton::kPopup, 0);
    button.SetPopup(&slider);
  }
};

}  // namespace PKTOOL
