// Small helpers the option views share for their controls: the control font,
// button pictures and hints from the palettes' resources, check boxes by id,
// and the popup slider button beside a numeric edit.
#pragma once

#include <cstdint>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "win32/base.h"

namespace PKTOOL {

// A numeric edit with its popup slider and the button that opens it.
struct PKOptionValueRow {
  KxWEdit edit;
  KxWPopupSlider slider;
  KxWFlatButton popup{KxWFlatButton::kPopup};
};

// The application's control font, the GUI default without a view host.
HFONT OptionViewControlFont();
void SetControlFont(HWND control);
// The palettes' bitmap with magenta transparent; nothing when it is missing.
void SetButtonPicture(KxWFlatButton& button, int bitmapId);
// The palettes' string (description, line break, short name) as the hint.
void SetButtonHint(KxWFlatButton& button, uint32_t stringId);
// A check-style flat button with its picture and hint.
void SetupCheckButton(KxWFlatButton& button, int bitmapId, uint32_t hintId);

bool IsChecked(HWND view, int id);
void SetChecked(HWND view, int id, int32_t on);
void EnableItem(HWND view, int id, bool enable);
void ShowItem(HWND view, int id, bool show);

// Binds the slider to the edit with the given decimals and large step and
// makes the button (a template control) a popup button opening it.
void BindSliderButton(KxWEdit& edit, KxWPopupSlider& slider, KxWFlatButton& button, int decimals, int pageStep);
// Creates the popup button as a visible child of the view with the given id,
// at the right edge of the edit and square with its height, then binds it as
// above; false when the window could not be made.
bool CreateSliderButton(HWND view, int id, KxWEdit& edit, KxWPopupSlider& slider, KxWFlatButton& button,
                        int decimals, int pageStep);
// The same for a row, its slider keeping its large step.
inline bool CreateSliderButton(HWND view, int id, PKOptionValueRow& row, int decimals) {
  return CreateSliderButton(view, id, row.edit, row.slider, row.popup, decimals, row.slider.m_nPageStep);
}
// The edit's value read quietly: clamped into its range, the fallback for
// unreadable text, the text left as typed.
double QuietReal(KxWEdit& edit);
int QuietInt(KxWEdit& edit);

}  // namespace PKTOOL
