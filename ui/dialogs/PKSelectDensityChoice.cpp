/*
 * Keeps a percent edit and a grey slider at the same density. Init sets both, and OnCommand then
 * copies a change from one to the other, with m_bSyncing raised while the code itself writes the
 * edit. If the slider could not be created, the edit works alone and Value reads from it.
 */
#include "PKSelectDensityChoice.h"

#include "PKDialogPlaces.h"
#include "win32/user.h"

namespace PKTOOL {

PKSelectDensityChoice::PKSelectDensityChoice() : m_button(KxWFlatButton::kPopup) {}

void PKSelectDensityChoice::Init(HWND dialog, int32_t density) {
  m_edit.SetRealFormat(0.0, 100.0, 0.0, 0.0, 0, "%d");
  m_edit.SetUnitText("%");
  ::SendMessageA(m_edit.GetHandle(), WM_SETFONT, ::SendMessageA(dialog, WM_GETFONT, 0, 0), TRUE);
  m_popup.BindEdit(&m_edit, 0);
  m_button.SetPopup(&m_popup);
  m_slider.component = 7;  // grey as black ink
  m_slider.range = 100;
  const RECT r = pkRectInDialog(dialog, m_edit.GetHandle());
  if (m_slider.Create(dialog, kSliderId, 0, 0)) {
    RECT own{};
    ::GetWindowRect(m_slider.GetHandle(), &own);
    // For an edit with left 100 and bottom 60, a slider of 80 x 16 goes to x = 18, y = 44.
    const int w = own.right - own.left, h = own.bottom - own.top;
    ::SetWindowPos(m_slider.GetHandle(), nullptr, r.left - w - 2, r.bottom - h, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  m_bSyncing = 1;
  m_edit.SetInt(density);
  if (m_slider.GetHandle()) m_slider.SetComponentFromPos(static_cast<uint16_t>(density < 0 ? 0 : density > 100 ? 100 : density));
  m_bSyncing = 0;
}

int PKSelectDensityChoice::OnCommand(int id, int code) {
  if (id == kSliderId && (code == PKWColorSliderCtrl::kCodeChanged || code == PKWColorSliderCtrl::kCodeReleased)) {
    // SetInt can raise EN_CHANGE, which would send the value back to the slider.
    m_bSyncing = 1;
    m_edit.SetInt(m_slider.GetComponent());
    m_bSyncing = 0;
    return 1;
  }
  if (id == kEditId && code == EN_CHANGE) {
    if (m_bSyncing || !m_slider.GetHandle()) return 1;
    int value = 0;
    m_edit.GetInt(&value, 0);
    // Clamped before the cast, since -1 would otherwise become 65535.
    m_slider.SetComponentFromPos(static_cast<uint16_t>(value < 0 ? 0 : value > 100 ? 100 : value));
    return 1;
  }
  return 0;
}

int32_t PKSelectDensityChoice::Value() const {
  if (m_slider.GetHandle()) return m_slider.GetComponent();
  int value = 0;
  const_cast<KxWEdit&>(m_edit).GetInt(&value, 0);
  return value;
}

}  // namespace PKTOOL
