/*
 * Moves line filter settings into controls and back for three dialogs: line edit on vector layers,
 * line edit on raster layers, and line width. Each is used in the order SetSettings, OnInitDialog,
 * OnClicked, OnOK, GetSettings, with the members holding the values in between, so a settings
 * block changes only when GetSettings is called. PKLineValueControl ties an edit, its popup slider
 * and the slider's button into one value. The base class offers button clicks to OnClicked and
 * passes other messages to the framework controls.
 */
#include "PKWLineFilterDlgs.h"

#include "KxString.h"
#include "PKCommandSettingsDataFilterLine.h"
#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "qzw/qzwDdb.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
// Pictures and hints of the colour buttons: black, white, transparent.
constexpr uint16_t kColorBitmaps[3] = {519, 521, 520};
// The index in these arrays is also the colour's value in the settings: 0, 1 or 2.
constexpr uint32_t kColorHints[3] = {5330, 5331, 5332};  // "黑", "白", "透明"
constexpr COLORREF kBitmapKey = 0xFF00FF;
}  // namespace

// ---- One value --------------------------------------------------------------

void PKLineValueControl::Init(double step, double minimum, double maximum, double fallback, const char* format,
                              const char* unit, double value) {
  edit.m_bValidateEnabled = 0;  // OK reads without correcting
  // SetRealFormat takes the maximum before the minimum, the reverse of this method's own order.
  edit.SetRealFormat(step, maximum, minimum, fallback, 0, format);
  if (unit) edit.SetUnitText(unit);
  // A step of 0.0 marks a whole-number field, which goes with the "%d" format; fields with another
  // step are set as reals.
  if (step == 0.0) edit.SetInt(int(value));
  else edit.SetReal(value, nullptr);
  slider.BindEdit(&edit, 1);
  button.SetPopup(&slider);
}

void PKLineValueControl::Enable(int on) {
  ::EnableWindow(edit.GetHandle(), on ? TRUE : FALSE);
  ::EnableWindow(button.GetHandle(), on ? TRUE : FALSE);
}

double PKLineValueControl::Real() {
  double value = 0.0;
  edit.GetReal(&value, 1);
  return value;
}

int PKLineValueControl::Int() {
  int value = 0;
  edit.GetInt(&value, 1);
  return value;
}

// ---- The frame --------------------------------------------------------------

const PkDialogTemplate* PKWLineFilterDlgBase::GetTemplate() { return LoadDialogsTemplate(m_nTemplateId); }

int PKWLineFilterDlgBase::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT* result, DWORD mapId) {
  if (mapId) return 0;
  // A nonzero return from OnClicked ends the handling here, so such a click is not passed on to
  // the control. OK and Cancel also arrive as BN_CLICKED; the dialogs return 0 for ids they do not
  // know, which lets those clicks through.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && OnClicked(LOWORD(wParam))) return 1;
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

int PKWLineFilterDlgBase::IsChecked(int id) const {
  return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED ? 1 : 0;
}

void PKWLineFilterDlgBase::Check(int id, int on) { ::CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED); }

void PKWLineFilterDlgBase::EnableItem(int id, int on) { ::EnableWindow(::GetDlgItem(m_hWnd, id), on ? TRUE : FALSE); }

// ---- Line edit, vector layers -----------------------------------------------

void PKWModifyLineVectorDlg::SetSettings(const PKCommandSettingsDataFilterModifyLine& s) {
  // The settings type serves the vector and raster dialogs alike. Smoothing and joining are
  // shared, while the strengths are separate, so GetSettings here leaves the raster fields
  // untouched.
  m_nSmoothing = s.smoothing;
  m_nSmoothStrength = s.vectorSmoothStrength;
  m_nJoining = s.joining;
  m_nJoinStrength = s.vectorJoinStrength;
  m_nWholeLine = s.wholeLines;
}

void PKWModifyLineVectorDlg::GetSettings(PKCommandSettingsDataFilterModifyLine& s) const {
  s.smoothing = m_nSmoothing;
  s.vectorSmoothStrength = m_nSmoothStrength;
  s.joining = m_nJoining;
  s.vectorJoinStrength = m_nJoinStrength;
  s.wholeLines = m_nWholeLine;
}

void PKWModifyLineVectorDlg::BindControls() {
  RegisterControl(&m_smooth.edit, kSmoothEditId);
  RegisterControl(&m_smooth.button, kSmoothButtonId);
  RegisterControl(&m_join.edit, kJoinEditId);
  RegisterControl(&m_join.button, kJoinButtonId);
}

int PKWModifyLineVectorDlg::OnInitDialog() {
  Check(kSmoothId, m_nSmoothing);
  // Strengths are whole numbers from 1 to 20 with 4 as the fallback. The edit is filled even when
  // its box is off, because OnOK reads it in either case.
  m_smooth.Init(0.0, 1, 20, 4, "%d", nullptr, m_nSmoothStrength);
  m_smooth.Enable(m_nSmoothing);
  Check(kJoinId, m_nJoining);
  m_join.Init(0.0, 1, 20, 4, "%d", nullptr, m_nJoinStrength);
  m_join.Enable(m_nJoining);
  Check(kWholeLineId, m_nWholeLine);
  UpdateOK();
  CenterWindow(nullptr);
  return 1;
}

// With both operations off there is nothing to apply, so OK is disabled. The test uses the
// members, so they must be updated from the boxes first.
void PKWModifyLineVectorDlg::UpdateOK() { EnableItem(IDOK, m_nSmoothing || m_nJoining); }

int PKWModifyLineVectorDlg::OnClicked(int id) {
  if (id == kSmoothId) {
    m_nSmoothing = IsChecked(kSmoothId);
    m_smooth.Enable(m_nSmoothing);
  } else if (id == kJoinId) {
    m_nJoining = IsChecked(kJoinId);
    m_join.Enable(m_nJoining);
  } else {
    // A click on the whole-line box ends here too; OnOK reads its state.
    return 0;
  }
  UpdateOK();
  return 1;
}

int PKWModifyLineVectorDlg::OnOK() {
  m_nSmoothing = IsChecked(kSmoothId);
  m_nJoining = IsChecked(kJoinId);
  m_nSmoothStrength = m_smooth.Int();
  m_nJoinStrength = m_join.Int();
  m_nWholeLine = IsChecked(kWholeLineId);
  return 1;
}

// ---- Line edit, raster layers -----------------------------------------------

void PKWModifyLineRasterDlg::SetSettings(const PKCommandSettingsDataFilterModifyLine& s) {
  m_nSmoothing = s.smoothing;
  m_nSmoothStrength = s.rasterSmoothStrength;
  m_nJoining = s.joining;
  m_dJoinWidth = s.rasterJoinWidth;
  m_nReferenceColor = s.referenceColor;
  m_nDrawColor = s.drawColor;
}

void PKWModifyLineRasterDlg::GetSettings(PKCommandSettingsDataFilterModifyLine& s) const {
  s.smoothing = m_nSmoothing;
  s.rasterSmoothStrength = m_nSmoothStrength;
  s.joining = m_nJoining;
  s.rasterJoinWidth = m_dJoinWidth;
  s.referenceColor = m_nReferenceColor;
  s.drawColor = m_nDrawColor;
}

void PKWModifyLineRasterDlg::BindControls() {
  RegisterControl(&m_smooth.edit, kSmoothEditId);
  RegisterControl(&m_smooth.button, kSmoothButtonId);
  RegisterControl(&m_width.edit, kWidthEditId);
  RegisterControl(&m_width.button, kWidthButtonId);
  // Row 0 is the reference colour and row 1 the drawing colour; the three ids in a row are
  // consecutive.
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 3; ++i) {
      m_colors[row][i].SetStyle(KxWFlatButton::kCheck, 0);
      RegisterControl(&m_colors[row][i], (row == 0 ? kFirstReferenceId : kFirstDrawId) + i);
    }
}

int PKWModifyLineRasterDlg::OnInitDialog() {
  Check(kSmoothId, m_nSmoothing);
  m_smooth.Init(0.0, 1, 5, 5, "%d", nullptr, m_nSmoothStrength);
  m_smooth.Enable(m_nSmoothing);
  Check(kJoinId, m_nJoining);
  m_width.Init(1.0, 0.1, 5.0, 0.2, "%.2f", "mm", m_dJoinWidth);
  // Without white a stored white becomes black.
  if (!m_bWhite && m_nReferenceColor == 1) m_nReferenceColor = 0;
  // The member changes, not just the button, so OK stores black as well. EnableJoining keeps the
  // white button disabled while m_bWhite is off.
  if (!m_bWhite && m_nDrawColor == 1) m_nDrawColor = 0;
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 3; ++i) {
      KxWFlatButton& button = m_colors[row][i];
      int err = 0;
      // A picture that fails to load is skipped; the hint is set either way.
      if (HBITMAP bitmap = qzwOpenResourceDDB(m_hWnd, 0, kColorBitmaps[i], 0, pkDialogsModule(), &err)) {
        button.SetBitmap(bitmap, 0, 0, 0, 0, kBitmapKey);
        ::DeleteObject(bitmap);
      }
      KxString hint;
      LoadDialogsString(hint, kColorHints[i]);
      button.SetItemHint(hint.GetStr(), 0, nullptr, 0);
    }
  CheckColor(0, m_nReferenceColor);
  CheckColor(1, m_nDrawColor);
  EnableJoining(m_nJoining);
  UpdateOK();
  CenterWindow(nullptr);
  return 1;
}

// Index 1 is white, which stays disabled without m_bWhite even when joining is on.
void PKWModifyLineRasterDlg::EnableJoining(int on) {
  m_width.Enable(on);
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 3; ++i)
      ::EnableWindow(m_colors[row][i].GetHandle(), on && (i != 1 || m_bWhite) ? TRUE : FALSE);
}

void PKWModifyLineRasterDlg::UpdateOK() { EnableItem(IDOK, m_nSmoothing || m_nJoining); }

int PKWModifyLineRasterDlg::CheckedColor(int row) const {
  for (int i = 0; i < 3; ++i)
    if (m_colors[row][i].GetCheck()) return i;
  // No button in the row is checked; OnOK then keeps the colour it had.
  return -1;
}

// Makes three separate check buttons act as a radio group. An index outside 0 to 2 clears the row.
void PKWModifyLineRasterDlg::CheckColor(int row, int index) {
  for (int i = 0; i < 3; ++i) m_colors[row][i].SetCheck(i == index ? 1 : 0, 1);
}

int PKWModifyLineRasterDlg::OnClicked(int id) {
  if (id == kSmoothId) {
    m_nSmoothing = IsChecked(kSmoothId);
    m_smooth.Enable(m_nSmoothing);
    UpdateOK();
    return 1;
  }
  if (id == kJoinId) {
    m_nJoining = IsChecked(kJoinId);
    EnableJoining(m_nJoining);
    UpdateOK();
    return 1;
  }
  for (int row = 0; row < 2; ++row) {
    const int first = row == 0 ? kFirstReferenceId : kFirstDrawId;
    // The offset from the row's first id is the colour index, so first + 2 picks transparent.
    if (id >= first && id < first + 3) {
      CheckColor(row, id - first);
      return 1;
    }
  }
  return 0;
}

int PKWModifyLineRasterDlg::OnOK() {
  m_nSmoothing = IsChecked(kSmoothId);
  m_nJoining = IsChecked(kJoinId);
  m_nSmoothStrength = m_smooth.Int();
  m_dJoinWidth = m_width.Real();
  if (CheckedColor(0) >= 0) m_nReferenceColor = CheckedColor(0);
  if (CheckedColor(1) >= 0) m_nDrawColor = CheckedColor(1);
  return 1;
}

// ---- Line width -------------------------------------------------------------

void PKWLineVolumeDlg::SetSettings(const PKCommandSettingsDataFilterLineVolume& s) {
  m_nType = s.method;
  // Slot i belongs to method i, and kRadioIds, kEditIds, kButtonIds and kFormats are indexed the
  // same way. A change of order has to be made in all of them and in GetSettings.
  m_dValues[0] = s.thickenWidth;
  m_dValues[1] = s.thinWidth;
  m_dValues[2] = s.enlargeRatio;
  m_dValues[3] = s.reduceRatio;
  m_dValues[4] = s.fixedWidth;
  m_nWholeLine = s.wholeLines;
}

void PKWLineVolumeDlg::GetSettings(PKCommandSettingsDataFilterLineVolume& s) const {
  s.method = m_nType;
  s.thickenWidth = m_dValues[0];
  s.thinWidth = m_dValues[1];
  s.enlargeRatio = m_dValues[2];
  s.reduceRatio = m_dValues[3];
  s.fixedWidth = m_dValues[4];
  s.wholeLines = m_nWholeLine;
}

void PKWLineVolumeDlg::BindControls() {
  for (int i = 0; i < 5; ++i) {
    RegisterControl(&m_values[i].edit, kEditIds[i]);
    RegisterControl(&m_values[i].button, kButtonIds[i]);
  }
}

int PKWLineVolumeDlg::OnInitDialog() {
  if (!m_bVector) {
    // Raster layers take only the two widths: they always open on thickening.
    m_nType = 0;
    for (int method : {2, 3, 4}) EnableItem(kRadioIds[method], 0);
    EnableItem(kWholeLineId, 0);
    m_nWholeLine = 0;
  }
  // A stored method outside 0 to 4 would index past kRadioIds, so it falls back to thickening.
  if (m_nType < 0 || m_nType > 4) m_nType = 0;
  Check(kRadioIds[m_nType], 1);
  struct Format {
    double step, minimum, maximum, fallback;
    const char* format;
    const char* unit;
  };
  // The numbers are step, minimum, maximum and fallback. Enlarging runs from 1.0 to 5.0 and
  // reducing from 0.1 to 1.0, both plain ratios without a unit; the three widths are in
  // millimetres.
  static constexpr Format kFormats[5] = {{1.0, 0.0, 2.0, 0.1, "%.2f", "mm"},
                                         {1.0, 0.0, 2.0, 0.1, "%.2f", "mm"},
                                         {1.0, 1.0, 5.0, 1.2, "%.2f", nullptr},
                                         {1.0, 0.1, 1.0, 0.8, "%.2f", nullptr},
                                         {1.0, 0.1, 10.0, 0.5, "%.1f", "mm"}};
  for (int i = 0; i < 5; ++i) {
    const Format& f = kFormats[i];
    m_values[i].Init(f.step, f.minimum, f.maximum, f.fallback, f.format, f.unit, m_dValues[i]);
  }
  EnableMode(m_nType);
  Check(kWholeLineId, m_nWholeLine);
  CenterWindow(nullptr);
  return 1;
}

// One value is enabled at a time, that of the chosen method.
void PKWLineVolumeDlg::EnableMode(int method) {
  for (int i = 0; i < 5; ++i) m_values[i].Enable(i == method);
}

int PKWLineVolumeDlg::OnClicked(int id) {
  for (int i = 0; i < 5; ++i)
    if (id == kRadioIds[i]) {
      // m_nType is not touched here; OnOK takes it from the radio buttons.
      EnableMode(i);
      return 1;
    }
  return 0;
}

int PKWLineVolumeDlg::OnOK() {
  for (int i = 0; i < 5; ++i)
    if (IsChecked(kRadioIds[i])) {
      m_nType = i;
      break;
    }
  // All five values are read, the disabled ones too, so numbers entered for another method are
  // kept as well.
  for (int i = 0; i < 5; ++i) m_dValues[i] = m_values[i].Real();
  m_nWholeLine = IsChecked(kWholeLineId);
  return 1;
}

}  // namespace PKTOOL
