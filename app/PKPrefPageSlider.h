// The preference pages' popup slider beside a numeric edit: a square flat
// button as high as the edit at its right edge, opening the slider bound to
// the edit.
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"

namespace PKTOOL {

void pkAttachEditSlider(HWND dialog, KxWEdit& edit, KxWPopupSlider& slider, KxWFlatButton& button, int buttonId,
                        int decimals);

}  // namespace PKTOOL
