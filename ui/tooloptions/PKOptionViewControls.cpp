#include "PKOptionViewControls.h"

#include "KxString.h"
#include "PKPalettesTemplates.h"
#include "PKToolButtonPictures.h"
#include "PKViewHost.h"
#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace PKTOOL {

HFONT OptionViewControlFont() {
  PKViewHost* host = pkGetViewHost();
  HFONT font = host ? host->GetUIFont() : nullptr;
  return font ? font : (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
}

void SetControlFont(HWND control) {
  if (control) ::SendMessageA(control, WM_SETFONT, (WPARAM)OptionViewControlFont(), 0);
}

void SetButtonPicture(KxWFlatButton& button, int bitmapId) {
  if (!bitmapId) return;
  if (HBITMAP picture = ::LoadBitmapA(static_cast<HMODULE>(pkPalettesModule()), MAKEINTRESOURCEA(bitmapId))) {
    button.SetBitmap(picture, 0, 0, 0, 0, RGB(0xFF, 0x00, 0xFF));
    ::DeleteObject(picture);
  }
}

void SetButtonHint(KxWFlatButton& button, uint32_t stringId) {
  KxString hint;
  if (!LoadPalettesString(hint, stringId)) return;
  button.SetItemHint(hint.GetStr(), 0, button.GetHintWindow(), 1);
}

void SetupCheckButton(KxWFlatButton& button, int bitmapId, uint32_t hintId) {
  button.SetStyle(KxWFlatButton::kCheck, 0);
  SetButtonPicture(button, bitmapId);
  SetButtonHint(button, hintId);
}

bool IsChecked(HWND view, int id) { return ::IsDlgButtonChecked(view, id) == BST_CHECKED; }

void SetChecked(HWND view, int id, int32_t on) { ::CheckDlgButton(view, id, on ? BST_CHECKED : BST_UNCHECKED); }

void EnableItem(HWND view, int id, bool enable) {
  if (HWND control = ::GetDlgItem(view, id)) ::EnableWindow(control, enable ? TRUE : FALSE);
}

void ShowItem(HWND view, int id, bool show) {
  if (HWND control = ::GetDlgItem(view, id)) ::ShowWindow(control, show ? SW_SHOWNA : SW_HIDE);
}

PKOptionValueRow::~PKOptionValueRow() {
  if (m_madePopup && popup.GetHandle() && ::IsWindow(popup.GetHandle())) ::DestroyWindow(popup.GetHandle());
}

void PKOptionValueRow::BindPopup(int decimals, int pageStep) {
  slider.BindEdit(&edit, decimals);
  slider.m_nPageStep = pageStep;
  popup.SetStyle(KxWFlatButton::kPopup, 0);
  popup.SetPopup(&slider);
}

bool PKOptionValueRow::CreatePopup(HWND view, int id, int decimals, int pageStep) {
  slider.BindEdit(&edit, decimals);
  slider.m_nPageStep = pageStep;
  RECT r{};
  ::GetWindowRect(edit.GetHandle(), &r);
  ::MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&r), 2);
  const int side = r.bottom - r.top;
  popup.SetStyle(KxWFlatButton::kPopup, 0);
  m_madePopup = popup.Create(view, WS_CHILD | WS_VISIBLE, 0, id, "", r.right, r.top, side, side) != 0;
  if (m_madePopup) popup.SetPopup(&slider);
  return m_madePopup;
}

void PKOptionValueRow::Enable(bool enable) {
  const BOOL on = enable ? TRUE : FALSE;
  ::EnableWindow(edit.GetHandle(), on);
  if (slider.GetHandle()) ::EnableWindow(slider.GetHandle(), on);
  if (popup.GetHandle()) ::EnableWindow(popup.GetHandle(), on);
}

double QuietReal(KxWEdit& edit) {
  double value = 0;
  edit.GetReal(&value, 0);
  return value;
}

int QuietInt(KxWEdit& edit) {
  int value = 0;
  edit.GetInt(&value, 0);
  return value;
}

}  // namespace PKTOOL
