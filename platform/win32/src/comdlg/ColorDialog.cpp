// The colour dialog: 48 basic colours, 16 custom colours, the red, green and
// blue values as numbers and a swatch of the current colour. Swatches are
// statics painted in their colour through WM_CTLCOLORSTATIC.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "DialogCommon.h"

namespace pkcomdlg {
namespace {

// Turns a swatch index from 0 to 47 into its colour, eight to a row. Rows 0 to 4 go through the
// hues at the row's saturation and brightness, converted from HSV. Index 9 is row 1, hue 30: h is
// 0.5, so sector 0, p 0 and t 0.5, which gives RGB(255, 128, 0).
COLORREF Basic(int i) {
  static const int hues[8] = {0, 30, 60, 120, 180, 210, 240, 300};
  int row = i / 8, col = i % 8;
  // Greys, from 0 in column 0 to 255 in column 7. They must return here, as sat and val hold only
  // five rows.
  if (row == 5) {
    int v = col * 255 / 7;
    return RGB(v, v, v);
  }
  static const double sat[5] = {0.45, 1.0, 1.0, 1.0, 1.0};
  static const double val[5] = {1.0, 1.0, 0.75, 0.5, 0.25};
  double h = hues[col] / 60.0, s = sat[row], v = val[row];
  int sector = (int)h % 6;
  double f = h - (int)h, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  double r = 0, g = 0, b = 0;
  switch (sector) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  return RGB((int)(r * 255 + 0.5), (int)(g * 255 + 0.5), (int)(b * 255 + 0.5));
}

class ColorDialog {
 public:
  explicit ColorDialog(CHOOSECOLORA* cc) : m_cc(cc) {}
  ~ColorDialog() {
    // A brush answered to WM_CTLCOLORSTATIC stays ours to delete, and only after the modal dialog
    // has stopped painting with it.
    for (auto& b : m_brushes) DeleteObject(b.second);
  }
  BOOL Run();

 private:
  static INT_PTR CALLBACK Proc(HWND dlg, UINT m, WPARAM w, LPARAM l);
  INT_PTR Own(UINT m, WPARAM w, LPARAM l);
  HBRUSH Brush(COLORREF c);
  void SetCurrent(COLORREF c, bool edits);
  bool ReadEdits(COLORREF* out);

  CHOOSECOLORA* m_cc;
  HWND m_dlg = nullptr;
  COLORREF m_current = 0;
  COLORREF m_custom[16] = {};
  int m_customSlot = 0;
  // True while SetCurrent fills the edits. Each write sends EN_CHANGE at once, and reading the
  // boxes halfway would mix old and new values.
  bool m_setting = false;
  bool m_hooked = false;  // the hook hears messages from its WM_INITDIALOG on
  std::vector<std::pair<COLORREF, HBRUSH>> m_brushes;
};

// Works on copies of the caller's colours and writes them back only when the dialog ends with
// IDOK, so Cancel also drops colours added to the custom slots.
BOOL ColorDialog::Run() {
  m_current = (m_cc->Flags & CC_RGBINIT) ? m_cc->rgbResult & 0xFFFFFF : 0;
  for (int i = 0; i < 16; ++i) m_custom[i] = m_cc->lpCustColors ? m_cc->lpCustColors[i] & 0xFFFFFF : RGB(255, 255, 255);
  PkDialogTemplate t = Frame(DialogText(kTextColorTitle), 232, 176);
  AddItem(t, "STATIC", DialogText(kTextBasicColours), SS_LEFT, 6, 4, 110, 10, 0xFFFF);
  // The control id carries the index, which Own subtracts back out. SS_NOTIFY makes a static send
  // STN_CLICKED. Index 10 lands in column 2 of row 1, at x 34, y 28.
  for (int i = 0; i < 48; ++i)
    AddItem(t, "STATIC", "", SS_NOTIFY | SS_SUNKEN, 6 + (i % 8) * 14, 16 + (i / 8) * 12, 12, 10, PK_COLOR_BASIC + i);
  AddItem(t, "STATIC", DialogText(kTextCustomColours), SS_LEFT, 6, 92, 110, 10, 0xFFFF);
  for (int i = 0; i < 16; ++i)
    AddItem(t, "STATIC", "", SS_NOTIFY | SS_SUNKEN, 6 + (i % 8) * 14, 104 + (i / 8) * 12, 12, 10, PK_COLOR_CUSTOM + i);
  AddItem(t, "STATIC", "", SS_SUNKEN, 128, 16, 98, 40, COLOR_CURRENT);
  const std::string labels[3] = {DialogText(kTextRed), DialogText(kTextGreen), DialogText(kTextBlue)};
  for (int i = 0; i < 3; ++i) {
    AddItem(t, "STATIC", labels[i], SS_RIGHT, 128, 66 + i * 16, 40, 10, 0xFFFF);
    AddItem(t, "EDIT", "", ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_GROUP, 172, 64 + i * 16, 30, 13, COLOR_RED + i);
  }
  AddItem(t, "BUTTON", DialogText(kTextAddColour), BS_PUSHBUTTON | WS_TABSTOP, 128, 132, 98, 14, COLOR_ADD);
  AddItem(t, "BUTTON", DialogText(kTextOK), BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 6, 156, 50, 14, IDOK);
  AddItem(t, "BUTTON", DialogText(kTextCancel), BS_PUSHBUTTON | WS_TABSTOP, 62, 156, 50, 14, IDCANCEL);
  // Clears an earlier call's code, so that after Cancel CommDlgExtendedError answers 0 and not an
  // old failure.
  SetError(0);
  INT_PTR r = pkDialogBoxIndirect(nullptr, &t, m_cc->hwndOwner, Proc, (LPARAM)this);
  if (r == -1) SetError(CDERR_DIALOGFAILURE);
  if (r != IDOK) return FALSE;
  m_cc->rgbResult = m_current;
  if (m_cc->lpCustColors) std::memcpy(m_cc->lpCustColors, m_custom, sizeof m_custom);
  return TRUE;
}

// Keeps one brush per colour until the dialog object is destroyed; every repaint asks for one, and
// a new brush each time would pile up handles.
HBRUSH ColorDialog::Brush(COLORREF c) {
  for (auto& b : m_brushes)
    if (b.first == c) return b.second;
  HBRUSH b = CreateSolidBrush(c);
  m_brushes.emplace_back(c, b);
  return b;
}

// Pass edits as true when the colour comes from a swatch or at the start, and false when it was
// typed: writing the boxes again would disturb the caret and the digits under the user's hands.
void ColorDialog::SetCurrent(COLORREF c, bool edits) {
  m_current = c & 0xFFFFFF;
  if (edits) {
    m_setting = true;
    SetDlgItemInt(m_dlg, COLOR_RED, GetRValue(c), FALSE);
    SetDlgItemInt(m_dlg, COLOR_GREEN, GetGValue(c), FALSE);
    SetDlgItemInt(m_dlg, COLOR_BLUE, GetBValue(c), FALSE);
    m_setting = false;
  }
  InvalidateRect(GetDlgItem(m_dlg, COLOR_CURRENT), nullptr, TRUE);
}

// The three values, each a whole number from 0 to 255.
bool ColorDialog::ReadEdits(COLORREF* out) {
  int v[3];
  for (int i = 0; i < 3; ++i) {
    BOOL ok = FALSE;
    // An empty box clears ok, and 256 fails the range test. The result is written only once all
    // three values pass.
    UINT n = GetDlgItemInt(m_dlg, COLOR_RED + i, &ok, FALSE);
    if (!ok || n > 255) return false;
    v[i] = (int)n;
  }
  *out = RGB(v[0], v[1], v[2]);
  return true;
}

INT_PTR ColorDialog::Own(UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_CTLCOLORSTATIC: {
      int id = GetDlgCtrlID((HWND)l);
      if (id >= PK_COLOR_BASIC && id < PK_COLOR_BASIC + 48) return (INT_PTR)Brush(Basic(id - PK_COLOR_BASIC));
      if (id >= PK_COLOR_CUSTOM && id < PK_COLOR_CUSTOM + 16) return (INT_PTR)Brush(m_custom[id - PK_COLOR_CUSTOM]);
      if (id == COLOR_CURRENT) return (INT_PTR)Brush(m_current);
      return FALSE;
    }
    case WM_COMMAND: {
      UINT id = LOWORD(w), code = HIWORD(w);
      if (id >= PK_COLOR_BASIC && id < PK_COLOR_BASIC + 48 && code == STN_CLICKED) {
        SetCurrent(Basic((int)id - PK_COLOR_BASIC), true);
        return TRUE;
      }
      if (id >= PK_COLOR_CUSTOM && id < PK_COLOR_CUSTOM + 16 && code == STN_CLICKED) {
        m_customSlot = (int)id - PK_COLOR_CUSTOM;
        SetCurrent(m_custom[m_customSlot], true);
        return TRUE;
      }
      // A box that is empty or above 255 halfway through typing leaves m_current at the last valid
      // colour, and COLOR_ADD would store that one.
      if (id >= COLOR_RED && id <= COLOR_BLUE && code == EN_CHANGE && !m_setting) {
        COLORREF c;
        if (ReadEdits(&c)) SetCurrent(c, false);
        return TRUE;
      }
      if (id == COLOR_ADD) {
        m_custom[m_customSlot] = m_current;
        InvalidateRect(GetDlgItem(m_dlg, PK_COLOR_CUSTOM + m_customSlot), nullptr, TRUE);
        m_customSlot = (m_customSlot + 1) % 16;
        return TRUE;
      }
      if (id == IDOK) {
        COLORREF c;
        // The text may be invalid while m_current still holds an older colour, so the boxes are
        // read again; a bad value keeps the dialog open.
        if (!ReadEdits(&c)) {
          MessageBoxA(m_dlg, DialogText(kTextBadColourValue).c_str(), DialogText(kTextColorTitle).c_str(), MB_OK | MB_ICONWARNING);
          return TRUE;
        }
        m_current = c;
        EndDialog(m_dlg, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(m_dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

INT_PTR CALLBACK ColorDialog::Proc(HWND dlg, UINT m, WPARAM w, LPARAM l) {
  ColorDialog* self;
  if (m == WM_INITDIALOG) {
    self = (ColorDialog*)l;
    self->m_dlg = dlg;
    // Stored before SetCurrent, whose writes to the edits send WM_COMMAND back into this procedure
    // at once. m_hooked is still false then, so the hook hears nothing before its WM_INITDIALOG.
    SetWindowLongPtrA(dlg, DWLP_USER, (LONG_PTR)self);
    self->SetCurrent(self->m_current, true);
    CenterOver(dlg, self->m_cc->hwndOwner);
    self->m_hooked = true;
    INT_PTR r = TRUE;
    if ((self->m_cc->Flags & CC_ENABLEHOOK) && self->m_cc->lpfnHook)
      r = (INT_PTR)self->m_cc->lpfnHook(dlg, m, w, (LPARAM)self->m_cc);
    return r;
  }
  self = (ColorDialog*)GetWindowLongPtrA(dlg, DWLP_USER);
  if (!self) return FALSE;
  // The hook sees every message first; a non-zero answer means it handled it.
  if (self->m_hooked && (self->m_cc->Flags & CC_ENABLEHOOK) && self->m_cc->lpfnHook)
    if (INT_PTR r = (INT_PTR)self->m_cc->lpfnHook(dlg, m, w, l)) return r;
  return self->Own(m, w, l);
}

}  // namespace
}  // namespace pkcomdlg

// Refuses a bad record before any dialog is built. Each refusal sets an error code, which tells it
// apart from Cancel, where FALSE comes with code 0.
BOOL ChooseColorA(LPCHOOSECOLORA cc) {
  using namespace pkcomdlg;
  if (!cc) {
    SetError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (cc->lStructSize != 36 && cc->lStructSize != sizeof(CHOOSECOLORA)) {
    SetError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  if ((cc->Flags & CC_ENABLEHOOK) && !cc->lpfnHook) {
    SetError(CDERR_NOHOOK);
    return FALSE;
  }
  ColorDialog d(cc);
  return d.Run();
}
