/*
 * Edits the screen ruling and angle of the tone record found for the tool. Refresh fills the two
 * edits, and typing comes back as EN_CHANGE, which OnViewMessage stores in the record. The preset
 * button opens a popup menu whose result goes to ChoosePreset, which sets the lines edit and the
 * record together.
 */
#include "PKWToneOptionView.h"

#include <cmath>
#include <cstdio>

#include "KxString.h"
#include "PKOptionViewControls.h"
#include "PKPalettesTemplates.h"
#include "PKToneParam.h"
#include "PKToolParamParts.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_menu.h"

namespace PKTOOL {

namespace {

// Passed to SetRealFormat as the limits and fallback of the lines edit; the presets, 27.5 to 85.0,
// lie within them.
constexpr double kMaxLines = 85.0, kMinLines = 5.0, kFallbackLines = 60.0;
constexpr int kMaxAngle = 359, kMinAngle = 0, kFallbackAngle = 45;

}  // namespace

const double PKWToneOptionView::kPresetLines[kPresetCount] = {27.5, 30.0, 32.5, 42.5, 50.0,
                                                               55.0, 60.0, 65.0, 70.0, 85.0};

PKWToneOptionView::PKWToneOptionView() : PKWToolOptionView(kOptionPanelTone, kTemplate) {}

PKToneParam* PKWToneOptionView::Param() const { return GetGradationToneParam(tool); }

void PKWToneOptionView::BindControls() {
  RegisterControls({{&m_lines, kLines}, {&m_angle.edit, kAngle}, {&m_preset, kPresetButton},
                    {&m_angle.popup, kAnglePopup}});
}

int PKWToneOptionView::OnInitDialog() {
  m_lines.SetRealFormat(1, kMaxLines, kMinLines, kFallbackLines, 0, "%.1f");
  SetControlFont(m_lines.GetHandle());
  m_angle.edit.SetRealFormat(0, kMaxAngle, kMinAngle, kFallbackAngle, 0, "%d");
  SetControlFont(m_angle.edit.GetHandle());
  m_preset.SetStyle(KxWFlatButton::kArrowFace, 0);
  m_angle.BindPopup(0, 45);
  return PKWToolOptionView::OnInitDialog();
}

void PKWToneOptionView::Refresh() {
  PKToneParam* p = Param();
  if (!p) return;
  m_lines.SetReal(p->screenRuling, nullptr);
  m_angle.edit.SetInt(p->screenAngle);
}

void PKWToneOptionView::ShowPresetMenu() {
  const PKToneParam* p = Param();
  HMENU menu = ::CreatePopupMenu();
  if (!menu) return;
  KxString format;
  // The text serves as the snprintf format for one double, so a replacement string must keep
  // exactly one floating-point conversion.
  if (!LoadPalettesString(format, kStringPresetFormat)) format = "%4.1f";
  for (int i = 0; i < kPresetCount; ++i) {
    char text[64];
    snprintf(text, sizeof text, format.GetStr(), kPresetLines[i]);
    UINT flags = MF_STRING;
    // The tolerance only absorbs rounding: 42.5 marks the fourth entry, while 42.6 marks none.
    if (p && std::fabs(p->screenRuling - kPresetLines[i]) < 1e-9) flags |= MF_CHECKED;
    ::AppendMenuA(menu, flags, static_cast<UINT_PTR>(i + 1), text);
  }
  RECT r{};
  ::GetWindowRect(m_preset.GetHandle(), &r);
  // With TPM_RETURNCMD the call returns the chosen item's id, or 0 when the menu is dismissed.
  // That is why the ids start at 1 and ChoosePreset ignores 0.
  const int chosen = ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, r.left, r.bottom, 0,
                                      m_hWnd, nullptr);
  ::DestroyMenu(menu);
  ChoosePreset(chosen);
  ::InvalidateRect(m_preset.GetHandle(), nullptr, TRUE);
}

void PKWToneOptionView::ChoosePreset(int entry) {
  if (entry < 1 || entry > kPresetCount) return;
  // Entry 7, for example, reads kPresetLines[6], which is 60.0.
  m_lines.SetReal(kPresetLines[entry - 1], nullptr);
  // As the edit's change notification would store it.
  if (PKToneParam* p = Param()) p->screenRuling = QuietReal(m_lines);
}

int PKWToneOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // Answered before the record is looked up, so the menu opens even without a tone record, then
  // with no entry checked.
  if (code == BN_CLICKED && id == kPresetButton) {
    ShowPresetMenu();
    *result = 0;
    return 1;
  }
  PKToneParam* p = Param();
  if (!p) return 0;
  if (code == EN_CHANGE && id == kLines) {
    p->screenRuling = QuietReal(m_lines);
  } else if (code == EN_CHANGE && id == kAngle) {
    p->screenAngle = QuietInt(m_angle.edit);
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
