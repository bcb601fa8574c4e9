// The density choice of the grey selection dialogs: an edit in percent with
// its popup slider, and a grey slider beside the edit that moves with it.
#pragma once

#include <cstdint>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKWColorSliderCtrl.h"
#include "win32/base.h"

namespace PKTOOL {

class PKSelectDensityChoice {
 public:
  enum : int { kEditId = 1361, kButtonId = 1362, kSliderId = 100 };

  PKSelectDensityChoice();

  KxWEdit& Edit() { return m_edit; }
  KxWFlatButton& PopupButton() { return m_button; }
  // Sets the edit up and creates the grey slider left of it, bottom-aligned.
  void Init(HWND dialog, int32_t density);
  // 1 when the command came from the edit or the slider (the other follows).
  int OnCommand(int id, int code);
  // The slider's value, percent.
  int32_t Value() const;

 private:
  KxWEdit m_edit;
  KxWPopupSlider m_popup;
  KxWFlatButton m_button;
  PKWColorSliderCtrl m_slider;
  int32_t m_bSyncing = 0;
};

}  // namespace PKTOOL
