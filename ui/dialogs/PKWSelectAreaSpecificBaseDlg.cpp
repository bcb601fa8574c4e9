#include "PKWSelectAreaSpecificBaseDlg.h"

#include "KxString.h"
#include "PKDialogsModule.h"
#include "PKSelectionColorWords.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
// Hints of the combine-mode buttons, in mode order.
constexpr uint32_t kModeHints[4] = {17140, 17141, 17142, 17143};
}  // namespace

PKWSelectAreaSpecificBaseDlg::PKWSelectAreaSpecificBaseDlg(UINT templateId, int grey, int32_t black, int32_t white,
                                                           int32_t clear)
    : PKWSelectColorBaseDlg(templateId, grey, black, white, clear, kSelect),
      m_toleranceButton(KxWFlatButton::kPopup),
      m_modes{KxWFlatButton(KxWFlatButton::kCheck), KxWFlatButton(KxWFlatButton::kCheck),
              KxWFlatButton(KxWFlatButton::kCheck), KxWFlatButton(KxWFlatButton::kCheck)} {}

PKWSelectAreaSpecificBaseDlg::~PKWSelectAreaSpecificBaseDlg() = default;

void PKWSelectAreaSpecificBaseDlg::BindControls() {
  PKWSelectColorBaseDlg::BindControls();
  if (IsGrey()) {
    RegisterControl(&m_tolerance, kToleranceId);
    RegisterControl(&m_toleranceButton, kToleranceButtonId);
    m_tolerance.m_bValidateEnabled = 0;
  }
  for (int i = 0; i < 4; ++i) RegisterControl(&m_modes[i], kFirstModeId + i);
}

void PKWSelectAreaSpecificBaseDlg::CheckMode(int mode) {
  for (int i = 0; i < 4; ++i) m_modes[i].SetCheck(i == mode ? 1 : 0, 1);
}

int PKWSelectAreaSpecificBaseDlg::OnInitDialog() {
  PKWSelectColorBaseDlg::OnInitDialog();
  if (IsGrey()) {
    m_tolerance.SetRealFormat(0.0, 100.0, 0.0, 10.0, 0, "%d");
    m_tolerance.SetUnitText("%");
    m_tolerance.SetInt(m_nTolerance);
    m_toleranceSlider.BindEdit(&m_tolerance, 0);
    m_toleranceButton.SetPopup(&m_toleranceSlider);
  }
  for (int i = 0; i < 4; ++i) {
    KxString hint;
    LoadDialogsString(hint, kModeHints[i]);
    // The hint's first line names the button.
    KxString caption;
    for (const char* c = hint.GetStr(); *c && *c != '\n'; ++c) caption += *c;
    m_modes[i].SetItemText(caption.GetStr(), 0);
  }
  CheckMode(m_nMode >= 0 && m_nMode < 4 ? m_nMode : 0);
  CenterWindow(nullptr);
  return 1;
}

int PKWSelectAreaSpecificBaseDlg::OnOK() {
  for (int i = 0; i < 4; ++i)
    if (m_modes[i].GetCheck()) {
      m_nMode = i;
      break;
    }
  PKWSelectColorBaseDlg::OnOK();
  if (IsGrey()) {
    int tolerance = m_nTolerance;
    m_tolerance.GetInt(&tolerance, 0);
    m_nTolerance = tolerance;
    m_nToleranceByte = static_cast<int32_t>(pkDensityByte(tolerance));
  }
  return 1;
}

int PKWSelectAreaSpecificBaseDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                       LRESULT* result, DWORD mapId) {
  if (!mapId && message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && id >= kFirstModeId && id < kFirstModeId + 4) {
      CheckMode(id - kFirstModeId);
      return 1;
    }
  }
  return PKWSelectColorBaseDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
