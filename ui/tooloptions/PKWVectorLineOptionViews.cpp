/*
 * Connects three option dialogs with the parameter records of the tools they serve, in both
 * directions. Refresh copies a record into the controls, and OnViewMessage writes a changed
 * control back at once, so there is no separate apply step. Id tables searched by index tie a
 * radio or check box to its edit, its popup and its place in m_rows. The width and smoothing views
 * pass what they don't handle to their filter base class, while the push view answers 0 itself. A
 * record lookup can give null, and both directions test for that before touching a field.
 */
#include "PKWVectorLineOptionViews.h"

#include "KxString.h"
#include "PKLineVolumeParam.h"
#include "PKOptionViewControls.h"
#include "PKPalettesTemplates.h"
#include "PKTool.h"
#include "PKVectorPushParam.h"
#include "PKVectorSmoothParam.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kFirstPowerString = 5505;
constexpr int kPowerPageStep = 5;

// Stores the number just as the edit gave it, with no conversion here. Refresh puts GetData() back
// into the edit unchanged as well, so both directions must mean the same unit.
void SetLength(KxLength& length, double value) { length.Set(value, KxLength::kUnitKeep, 0.0); }

// A real row: range, fallback, format and unit; its popup made beside it.
void SetupReal(HWND view, PKOptionValueRow& row, int popupId, double min, double max, double fallback,
               const char* format, const char* unit) {
  // SetRealFormat takes the maximum before the minimum, the reverse of this helper's own
  // parameters; swapping them would turn the range round.
  row.edit.SetRealFormat(1, max, min, fallback, 0, format);
  SetControlFont(row.edit.GetHandle());
  // Ratio rows such as the multiplier pass null and show a bare number.
  if (unit) row.edit.SetUnitText(unit);
  row.CreatePopup(view, popupId, 1);
}

void SetupInt(HWND view, PKOptionValueRow& row, int popupId, int min, int max, int fallback) {
  row.edit.SetRealFormat(0, max, min, fallback, 0, "%d");
  SetControlFont(row.edit.GetHandle());
  row.CreatePopup(view, popupId, 0, kPowerPageStep);
}

// Adds strings 5505, 5506 and 5507 as rows 0 to 2. The push view takes row + 1 as the magnet
// power, so the rows must stay in this order; a sorting combo would break that pairing.
void FillPowerCombo(HWND combo) {
  for (int i = 0; i < 3; ++i) {
    KxString text;
    LoadPalettesString(text, kFirstPowerString + i);
    ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text.GetStr());
  }
}

}  // namespace

// ---- Line width ----

const int PKWVectorLineVolumeOptionView::kModeRadios[kModeCount] = {1500, 1506, 1501, 1563, 1502};
// Same index as the radios, and the index is also the stored volumeMode. The ids follow no regular
// step (mode 1 has radio 1506, edit 1508 and popup 102), so a mode is found by searching the
// tables, not by subtracting a base id.
const int PKWVectorLineVolumeOptionView::kModeEdits[kModeCount] = {1503, 1508, 1504, 1564, 1505};
const int PKWVectorLineVolumeOptionView::kModePopups[kModeCount] = {101, 102, 103, 104, 105};

PKWVectorLineVolumeOptionView::PKWVectorLineVolumeOptionView()
    : PKWFilterToolOptionView(kOptionPanelVectorLineVolume, kTemplate) {}

// The dynamic_cast turns a tool with another kind of record into null, just like no tool at all.
PKFilterToolParam* PKWVectorLineVolumeOptionView::GetToolParam(PKTool* t) const {
  return t ? dynamic_cast<PKLineVolumeParam*>(t->GetParam()) : nullptr;
}

// The unchecked cast holds only while Param() hands back a record that GetToolParam accepted. Null
// stays null, which the callers test.
PKLineVolumeParam* PKWVectorLineVolumeOptionView::Volume() const { return static_cast<PKLineVolumeParam*>(Param()); }

void PKWVectorLineVolumeOptionView::BindControls() {
  for (int i = 0; i < kModeCount; ++i) RegisterControl(&m_rows[i].edit, kModeEdits[i]);
  PKWFilterToolOptionView::BindControls();
}

// Rows 0, 1 and 4 are lengths in mm; rows 2 and 3 are plain ratios. The row order must match the
// modes, since Refresh and OnViewMessage use the same index.
int PKWVectorLineVolumeOptionView::OnInitDialog() {
  SetupReal(m_hWnd, m_rows[0], kModePopups[0], 0.0, 2.0, 0.1, "%.2f", "mm");
  SetupReal(m_hWnd, m_rows[1], kModePopups[1], 0.0, 2.0, 0.1, "%.2f", "mm");
  SetupReal(m_hWnd, m_rows[2], kModePopups[2], 1.0, 5.0, 1.2, "%.2f", nullptr);
  SetupReal(m_hWnd, m_rows[3], kModePopups[3], 0.1, 1.0, 0.8, "%.2f", nullptr);
  SetupReal(m_hWnd, m_rows[4], kModePopups[4], 0.1, 10.0, 0.5, "%.1f", "mm");
  return PKWFilterToolOptionView::OnInitDialog();
}

// A mode outside 0 to 4 matches no row and leaves every radio unchecked and every row disabled.
void PKWVectorLineVolumeOptionView::ShowMode(int mode) {
  for (int i = 0; i < kModeCount; ++i) {
    SetChecked(m_hWnd, kModeRadios[i], i == mode ? 1 : 0);
    m_rows[i].Enable(i == mode);
  }
}

void PKWVectorLineVolumeOptionView::Refresh() {
  PKWFilterToolOptionView::Refresh();
  PKLineVolumeParam* p = Volume();
  if (!p) return;
  // All five values are loaded, not only the active mode's, so a row already shows its stored
  // number when its radio is picked.
  m_rows[0].edit.SetReal(p->addWidth.GetData(), nullptr);
  m_rows[1].edit.SetReal(p->subtractWidth.GetData(), nullptr);
  m_rows[2].edit.SetReal(p->multiplier, nullptr);
  m_rows[3].edit.SetReal(p->divisor, nullptr);
  m_rows[4].edit.SetReal(p->constantWidth.GetData(), nullptr);
  ShowMode(p->volumeMode);
  SetChecked(m_hWnd, kWholeLine, p->wholeLine);
}

int PKWVectorLineVolumeOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  PKLineVolumeParam* p = Volume();
  if (message != WM_COMMAND || !p) return PKWFilterToolOptionView::OnViewMessage(message, wParam, lParam, result);
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  int handled = 0;
  // One id belongs to at most one mode, so the search ends at the first hit. A change in edit
  // 1564, for instance, stops at i = 3 and writes the divisor.
  for (int i = 0; i < kModeCount && !handled; ++i) {
    if (code == BN_CLICKED && id == kModeRadios[i]) {
      p->volumeMode = i;
      ShowMode(i);
      handled = 1;
    } else if (code == EN_CHANGE && id == kModeEdits[i]) {
      const double value = QuietReal(m_rows[i].edit);
      switch (i) {
        case 0: SetLength(p->addWidth, value); break;
        case 1: SetLength(p->subtractWidth, value); break;
        case 2: p->multiplier = value; break;
        case 3: p->divisor = value; break;
        default: SetLength(p->constantWidth, value); break;
      }
      handled = 1;
    }
  }
  // This box belongs to no mode, so it is tested only after the table search found nothing.
  if (!handled && code == BN_CLICKED && id == kWholeLine) {
    p->wholeLine = IsChecked(m_hWnd, kWholeLine) ? 1 : 0;
    handled = 1;
  }
  // The base class still has controls of its own in this dialog, so an unknown command must reach
  // it and not be swallowed here.
  if (!handled) return PKWFilterToolOptionView::OnViewMessage(message, wParam, lParam, result);
  *result = 0;
  return 1;
}

// ---- Line smoothing ----

const int PKWVectorSmoothOptionView::kChecks[kRowCount] = {kUseConnect, kUseSmooth, kUseDust};
// Row order is connect, smooth, dust, which is not id order: the dust edit, 1355, comes last. The
// flag lists in Refresh and OnViewMessage must keep the same order.
const int PKWVectorSmoothOptionView::kEdits[kRowCount] = {kConnectPower, kSmoothPower, kDustSize};
const int PKWVectorSmoothOptionView::kPopups[kRowCount] = {101, 102, 103};

PKWVectorSmoothOptionView::PKWVectorSmoothOptionView() : PKWFilterToolOptionView(kOptionPanelVectorSmooth, kTemplate) {}

PKFilterToolParam* PKWVectorSmoothOptionView::GetToolParam(PKTool* t) const {
  return t ? dynamic_cast<PKVectorSmoothParam*>(t->GetParam()) : nullptr;
}

PKVectorSmoothParam* PKWVectorSmoothOptionView::Smooth() const { return static_cast<PKVectorSmoothParam*>(Param()); }

void PKWVectorSmoothOptionView::BindControls() {
  for (int i = 0; i < kRowCount; ++i) RegisterControl(&m_rows[i].edit, kEdits[i]);
  PKWFilterToolOptionView::BindControls();
}

int PKWVectorSmoothOptionView::OnInitDialog() {
  SetupInt(m_hWnd, m_rows[0], kPopups[0], 1, 20, 4);
  SetupInt(m_hWnd, m_rows[1], kPopups[1], 1, 20, 4);
  SetupReal(m_hWnd, m_rows[2], kPopups[2], 0.1, 10.0, 2.0, "%.1f", "mm");
  return PKWFilterToolOptionView::OnInitDialog();
}

void PKWVectorSmoothOptionView::Refresh() {
  PKWFilterToolOptionView::Refresh();
  PKVectorSmoothParam* p = Smooth();
  if (!p) return;
  // The three flags are independent, unlike the width modes: any mix may be on, and each one
  // enables just its own row.
  const int32_t flags[kRowCount] = {p->useConnect, p->useSmooth, p->useDust};
  for (int i = 0; i < kRowCount; ++i) {
    SetChecked(m_hWnd, kChecks[i], flags[i]);
    m_rows[i].Enable(flags[i] != 0);
  }
  m_rows[0].edit.SetInt(p->connectPower);
  m_rows[1].edit.SetInt(p->smoothPower);
  m_rows[2].edit.SetReal(p->dustSize.GetData(), nullptr);
  SetChecked(m_hWnd, kWholeLine, p->wholeLine);
}

int PKWVectorSmoothOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  PKVectorSmoothParam* p = Smooth();
  if (message != WM_COMMAND || !p) return PKWFilterToolOptionView::OnViewMessage(message, wParam, lParam, result);
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // Pointers instead of copies, so that the loop below can write the flag of whichever box was
  // clicked.
  int32_t* flags[kRowCount] = {&p->useConnect, &p->useSmooth, &p->useDust};
  int handled = 0;
  for (int i = 0; i < kRowCount && !handled; ++i) {
    if (code == BN_CLICKED && id == kChecks[i]) {
      *flags[i] = IsChecked(m_hWnd, id) ? 1 : 0;
      // No Refresh follows a click, so the row is enabled or disabled here.
      m_rows[i].Enable(*flags[i] != 0);
      handled = 1;
    }
  }
  // A box handled in the loop needs nothing more; the empty branch carries it past the edit tests
  // to the shared return.
  if (handled) {
  } else if (code == EN_CHANGE && id == kConnectPower) {
    p->connectPower = QuietInt(m_rows[0].edit);
  } else if (code == EN_CHANGE && id == kSmoothPower) {
    p->smoothPower = QuietInt(m_rows[1].edit);
  } else if (code == EN_CHANGE && id == kDustSize) {
    SetLength(p->dustSize, QuietReal(m_rows[2].edit));
  } else if (code == BN_CLICKED && id == kWholeLine) {
    p->wholeLine = IsChecked(m_hWnd, kWholeLine) ? 1 : 0;
  } else {
    return PKWFilterToolOptionView::OnViewMessage(message, wParam, lParam, result);
  }
  *result = 0;
  return 1;
}

// ---- Line push ----

const int PKWVectorPushOptionView::kModeRadios[kModeCount] = {1506, 1507, 1508, 1509};

PKWVectorPushOptionView::PKWVectorPushOptionView() : PKWToolOptionView(kOptionPanelVectorPush, kTemplate) {}

// Nothing is cached: Refresh and OnViewMessage look the record up again from the current tool on
// every call.
PKVectorPushParam* PKWVectorPushOptionView::GetToolParam(PKTool* t) const {
  return t ? dynamic_cast<PKVectorPushParam*>(t->GetParam()) : nullptr;
}

void PKWVectorPushOptionView::BindControls() {
  RegisterControl(&m_size.edit, kPushSize);
  RegisterControl(&m_power.edit, kPower);
}

int PKWVectorPushOptionView::OnInitDialog() {
  SetupReal(m_hWnd, m_size, kPushSizePopup, 0.1, 10.0, 1.0, "%.1f", "mm");
  SetupInt(m_hWnd, m_power, kPowerPopup, 1, 20, 4);
  FillPowerCombo(::GetDlgItem(m_hWnd, kMagnetPower));
  return PKWToolOptionView::OnInitDialog();
}

// The power row is disabled in mode 3 only; the stored pushPower is kept.
void PKWVectorPushOptionView::ShowMode(int mode) {
  for (int i = 0; i < kModeCount; ++i) SetChecked(m_hWnd, kModeRadios[i], i == mode ? 1 : 0);
  m_power.Enable(mode != 3);
}

void PKWVectorPushOptionView::Refresh() {
  PKVectorPushParam* p = GetToolParam(tool);
  if (!p) return;
  m_size.edit.SetReal(p->pushSize.GetData(), nullptr);
  m_power.edit.SetInt(p->pushPower);
  ShowMode(p->pushMode);
  SetChecked(m_hWnd, kMagnetOn, p->magnetOn);
  // Powers 1 to 3 are rows 0 to 2, so power 2 selects row 1. Any other value leaves the selection
  // as it was.
  if (p->magnetPower >= 1 && p->magnetPower <= 3)
    ::SendDlgItemMessageA(m_hWnd, kMagnetPower, CB_SETCURSEL, static_cast<WPARAM>(p->magnetPower - 1), 0);
  EnableItem(m_hWnd, kMagnetPower, p->magnetOn != 0);
}

int PKWVectorPushOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  PKVectorPushParam* p = GetToolParam(tool);
  if (message != WM_COMMAND || !p) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // Stays -1 unless the id is one of the four radios; 1508 gives mode 2. The notification code is
  // tested afterwards.
  int mode = -1;
  for (int i = 0; i < kModeCount; ++i)
    if (id == kModeRadios[i]) mode = i;
  if (code == BN_CLICKED && mode >= 0) {
    p->pushMode = mode;
    ShowMode(mode);
  } else if (code == EN_CHANGE && id == kPushSize) {
    SetLength(p->pushSize, QuietReal(m_size.edit));
  } else if (code == EN_CHANGE && id == kPower) {
    p->pushPower = QuietInt(m_power.edit);
  } else if (code == BN_CLICKED && id == kMagnetOn) {
    p->magnetOn = IsChecked(m_hWnd, kMagnetOn) ? 1 : 0;
    EnableItem(m_hWnd, kMagnetPower, p->magnetOn != 0);
  } else if (code == CBN_SELCHANGE && id == kMagnetPower) {
    const LRESULT row = ::SendDlgItemMessageA(m_hWnd, kMagnetPower, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives CB_ERR, which is -1, when nothing is selected; the range test then keeps
    // the old power.
    if (row >= 0 && row < 3) p->magnetPower = static_cast<int32_t>(row) + 1;
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
