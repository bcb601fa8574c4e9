/*
 * Asks for one length in millimetres through an edit with a popup slider beside it. The
 * constructor takes the bleed, from which OnInitDialog derives the upper limit, and m_dGap carries
 * the value in and, after OnOK, out.
 */
#include "PKWTombowMergeDlg.h"

#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "win32/user.h"

namespace PKTOOL {

PKWTombowMergeDlg::PKWTombowMergeDlg(double bleedMm) : m_dBleed(bleedMm), m_button(KxWFlatButton::kPopup) {}

PKWTombowMergeDlg::~PKWTombowMergeDlg() = default;

const PkDialogTemplate* PKWTombowMergeDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWTombowMergeDlg::BindControls() {
  RegisterControl(&m_gap, kGapId);
  m_gap.m_bValidateEnabled = 0;  // OK clamps instead of refusing
}

int PKWTombowMergeDlg::OnInitDialog() {
  // The upper limit follows the bleed: a bleed of 3 mm allows gaps from -10 to 6 mm.
  m_gap.SetRealFormat(1.0, 2.0 * m_dBleed, -10.0, 0.0, 0, nullptr);
  m_gap.SetUnitText("mm");
  m_gap.SetReal(m_dGap, nullptr);
  ::SendMessageA(m_gap.GetHandle(), WM_SETFONT, ::SendMessageA(m_hWnd, WM_GETFONT, 0, 0), TRUE);
  m_slider.BindEdit(&m_gap, 1);
  RECT r{};
  ::GetWindowRect(m_gap.GetHandle(), &r);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  // The slider button is a square as high as the edit and touches its right edge, so an edit 20
  // pixels high gets a button of 20 by 20. The rectangle has to be in client coordinates by now,
  // because the button is created as a child of the dialog.
  const int side = r.bottom - r.top;
  m_button.Create(m_hWnd, WS_CHILD | WS_VISIBLE, 0, kSliderButtonId, "", r.right, r.top, side, side);
  m_button.SetPopup(&m_slider);
  CenterWindow(nullptr);
  return 1;
}

int PKWTombowMergeDlg::OnOK() {
  // Without correction: out of range clamps, an empty text gives the fallback 0.
  double gap = 0.0;
  m_gap.GetReal(&gap, 0);
  m_dGap = gap;
  return 1;
}

int PKWTombowMergeDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                            DWORD mapId) {
  if (mapId) return 0;
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
