/*
 * Runs the dialog that collects the settings for new panel layers and saves part of them as the
 * application's remembered defaults. The constructor takes starting values from the application,
 * OnInitDialog puts them into the controls, and OnOK copies the controls back into the public
 * members for the caller. Items of the resolution list carry pointers to records, so OnOK has to
 * copy the resolution out before WM_DESTROY clears the list. pkAttachSliderButton also serves the
 * border width dialog.
 */
#include "PKWFrameLineChangeSingleDlg.h"

#include "PKAppHost.h"
#include "PKDialogsModule.h"
#include "PKLayerKindTable.h"
#include "PKLayerProperties.h"
#include "win32/user.h"

namespace PKTOOL {

// Needs the edit's window to exist, since it works from the handle and the laid-out rectangle; the
// dialogs therefore call it from OnInitDialog.
void pkAttachSliderButton(HWND dialog, KxWEdit& edit, KxWPopupSlider& slider, KxWFlatButton& button, int buttonId) {
  const LPARAM font = ::SendMessageA(dialog, WM_GETFONT, 0, 0);
  ::SendMessageA(edit.GetHandle(), WM_SETFONT, font, TRUE);
  slider.BindEdit(&edit, 1);
  // GetWindowRect answers in screen coordinates, but a child is placed in its parent's client
  // coordinates, so both corners are mapped as two points.
  RECT r{};
  ::GetWindowRect(edit.GetHandle(), &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  // An edit 20 pixels high with its right edge at x = 120 gets a 20 by 20 button at x = 120.
  const int side = r.bottom - r.top;
  button.Create(dialog, WS_CHILD | WS_VISIBLE, 0, buttonId, "", r.right, r.top, side, side);
  button.SetPopup(&slider);
}

PKWFrameLineChangeSingleDlg::PKWFrameLineChangeSingleDlg(int32_t pageResolution) {
  const PKAppHost* app = pkGetAppHost();
  PKAppHost::FrameBorderDefaults remembered;
  app->GetFrameBorderDefaults(remembered);
  m_resolution = static_cast<int32_t>(app->GetPageResolutionStandard());
  m_marginMm = app->GetRulerFrameMargin();
  m_single = remembered.frameSingle;
}

PKWFrameLineChangeSingleDlg::~PKWFrameLineChangeSingleDlg() = default;

const PkDialogTemplate* PKWFrameLineChangeSingleDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWFrameLineChangeSingleDlg::BindControls() {
  RegisterControl(&m_nameEdit, kNameId);
  RegisterControl(&m_marginEdit, kMarginId);
  m_marginEdit.m_bValidateEnabled = 0;
}

int PKWFrameLineChangeSingleDlg::OnInitDialog() {
  HWND h = m_hWnd;
  PKAppHost* app = pkGetAppHost();
  ::CheckRadioButton(h, kEachId, kSingleId, m_single ? kSingleId : kEachId);
  // A name set by the caller wins, then the remembered one, then the name stored for the panel
  // kind.
  if (m_name.IsEmpty()) {
    PKAppHost::FrameBorderDefaults remembered;
    app->GetFrameBorderDefaults(remembered);
    m_name = remembered.frameLayerName;
    if (m_name.IsEmpty()) {
      PKLayerProperties stored;
      app->CopyLayerKindSettings(stored, kUiKindPanel);
      m_name = stored.name;
    }
  }
  ::SetWindowTextA(m_nameEdit.GetHandle(), m_name.GetStr());

  PKLayerKindChoice current{};
  current.resolution = m_resolution;
  FillResolutionCombo(::GetDlgItem(h, kResolutionId), kUiKindPanel, app->GetPageResolutionStandard(), current, 0);
  // The choices are fetched again to turn m_resolution into a row number, which relies on the list
  // holding them in this order. Without a match the selection stays as it was.
  PKLayerKindChoice choices[4];
  const int n = GetLayerKindChoices(kUiKindPanel, app->GetPageResolutionStandard(), choices, 4);
  for (int i = 0; i < n; ++i)
    if (choices[i].resolution == m_resolution) ::SendDlgItemMessageA(h, kResolutionId, CB_SETCURSEL, (WPARAM)i, 0);
  FillColorDepthCombo(::GetDlgItem(h, kDepthId), kUiKindPanel, m_depth);

  m_marginEdit.SetRealFormat(0.0, 20.0, 0.0, m_marginMm, 0, nullptr);
  m_marginEdit.SetUnitText("mm");
  m_marginEdit.SetInt(m_marginMm);
  pkAttachSliderButton(h, m_marginEdit, m_marginSlider, m_marginButton, kMarginButtonId);
  ::SetFocus(m_nameEdit.GetHandle());
  CenterWindow(nullptr);
  // Zero tells the dialog manager that the focus has already been set.
  return 0;
}

int PKWFrameLineChangeSingleDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                      LRESULT* result, DWORD mapId) {
  // The resolution list owns its items' records.
  if (message == WM_DESTROY) ClearComboWithData(::GetDlgItem(hwnd, kResolutionId));
  // Child windows still exist while the parent handles WM_DESTROY, so the list could be cleared
  // before the base takes over.
  return KxWDialogImplT<KxWindow>::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

int PKWFrameLineChangeSingleDlg::OnOK() {
  HWND h = m_hWnd;
  const LRESULT item = ::SendDlgItemMessageA(h, kResolutionId, CB_GETCURSEL, 0, 0);
  const LRESULT data = item >= 0 ? ::SendDlgItemMessageA(h, kResolutionId, CB_GETITEMDATA, (WPARAM)item, 0) : 0;
  // CB_ERR is -1 and would pass a plain null test, so it is ruled out before the item data is used
  // as a pointer.
  if (data && data != CB_ERR) m_resolution = reinterpret_cast<const PKLayerKindChoice*>(data)->resolution;
  const LRESULT depth = ::SendDlgItemMessageA(h, kDepthId, CB_GETCURSEL, 0, 0);
  // Here the item data is the depth itself, not a pointer to a record.
  if (depth >= 0) m_depth = static_cast<int32_t>(::SendDlgItemMessageA(h, kDepthId, CB_GETITEMDATA, (WPARAM)depth, 0));
  char text[256] = "";
  ::GetWindowTextA(m_nameEdit.GetHandle(), text, sizeof text);
  m_name = text;
  int margin = m_marginMm;
  m_marginEdit.GetInt(&margin, 1);
  m_marginMm = margin;
  m_single = ::IsDlgButtonChecked(h, kSingleId) == BST_CHECKED ? 1 : 0;
  // Only the panel-layer name and the one-layer switch are this dialog's to remember.
  PKAppHost* app = pkGetAppHost();
  PKAppHost::FrameBorderDefaults remembered;
  app->GetFrameBorderDefaults(remembered);
  remembered.frameLayerName = m_name;
  remembered.frameSingle = m_single;
  app->SetFrameBorderDefaults(remembered);
  return KxWDialogImplT<KxWindow>::OnOK();
}

}  // namespace PKTOOL
