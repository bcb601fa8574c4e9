// The popup slider of a numeric edit in a dialog: a flat button opening the
// slider bound to the edit.
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"

namespace PKTOOL {

void pkAttachEditSlider(HWND dialog, KxWEdit& edit, KxWPopupSlider& slider, KxWFlatButton& button, int buttonId,
                        int decimals);
// The same, with the button in the place of the template's item of that id.
void pkAttachSliderAt(HWND dialog, int buttonId, KxWEdit& edit, KxWPopupSlider& slider, KxWFlatButton& button,
                      int decimals);

}  // namespace PKTOOL
