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

// A numeric edit with its popup slider and the button that opens it. The
// button is a control of the view's template (BindPopup) or one the row makes
// beside the edit (CreatePopup); a button it made goes with the row, while the
// view's window still stands.
class PKOptionValueRow {
public:
  PKOptionValueRow() = default;
  PKOptionValueRow(const PKOptionValueRow&) = delete;
  PKOptionValueRow& operator=(const PKOptionValueRow&) = delete;
  ~PKOptionValueRow();

  // Binds the slider to the edit with the given decimals and large step and
  // makes the template's button a popup button opening it; without a step
  // the slider keeps its own.
  void BindPopup(int decimals, int pageStep);
  void BindPopup(int decimals) { BindPopup(decimals, slider.m_nPageStep); }
  // The same with a button made as a visible child of the view with the given
  // id, at the right edge of the edit and square with its height; false when
  // the window could not be made.
  bool CreatePopup(HWND view, int id, int decimals, int pageStep);
  bool CreatePopup(HWND view, int id, int decimals) { return CreatePopup(view, id, decimals, slider.m_nPageStep); }
  // The edit, the slider and the button enabled or not together.
  void Enable(bool enable);

  KxWEdit edit;
  KxWPopupSlider slider;
  KxWFlatButton popup{KxWFlatButton::kPopup};

private:
  bool m_madePopup = false;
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

// The edit's value read quietly: clamped into its range, the fallback for
// unreadable text, the text left as typed.
double QuietReal(KxWEdit& edit);
int QuietInt(KxWEdit& edit);

}  // namespace PKTOOL
