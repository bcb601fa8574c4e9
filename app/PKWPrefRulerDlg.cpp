#include "PKWPrefRulerDlg.h"

#include "PKAppPreferences.h"
#include "PKCheckFields.h"
#include "PKDialogReflect.h"
#include "PKPrefNumberField.h"
#include "PKPrefPageSlider.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

using P = PKAppPreferences;

const PKPrefNumberField kFields[PKWPrefRulerDlg::kFieldCount] = {
    {1266, 1.0, 20.0, 3.0, "mm", 0, &P::RulerHorzGap, nullptr},
    {1267, 1.0, 20.0, 5.0, "mm", 0, &P::RulerVertGap, nullptr},
    {1268, 0.0, 20.0, 1.0, "mm", 0, nullptr, &P::RulerFrameMargin},
    {1269, 0.1, 10.0, 5.0, "mm", 0, &P::RulerVertMove, nullptr},
    {1270, 0.1, 10.0, 5.0, "mm", 0, &P::RulerHorzMove, nullptr},
    {1271, 0.1, 100.0, 5.0, nullptr, 2950, &P::RulerRotateDegree, nullptr},
    {1085, 0.1, 100.0, 10.0, "%", 0, &P::RulerZoom, nullptr},
    {1272, 0.0, 100.0, 10.0, "%", 0, nullptr, &P::RulerTransparency},
    {1273, 0.0, 5.0, 1.0, "mm", 0, &P::RulerFrameLineWidth, nullptr},
};

const PKCheckField<P> kChecks[] = {
    {PKWPrefRulerDlg::kDivisionId, &P::RulerShowDivision},
    {PKWPrefRulerDlg::kGuideId, &P::RulerShowGuide},
    {PKWPrefRulerDlg::kOffsetParallelId, &P::RulerOffsetParallel},
};

}  // namespace

void PKWPrefRulerDlg::BindControls() {
  for (int i = 0; i < kFieldCount; ++i) RegisterControl(&m_edits[i], kFields[i].id);
  RegisterControl(&m_frameColor, kFrameColorId);
}

int PKWPrefRulerDlg::OnInitDialog() {
  for (int i = 0; i < kFieldCount; ++i) {
    kFields[i].Format(m_edits[i]);
    pkAttachEditSlider(m_hWnd, m_edits[i], m_sliders[i], m_buttons[i], kFirstSliderId + i, 1);
  }
  m_frameColor.ModifyStyle(0, KxWFlatButton::kColor, 0);
  LoadControls();
  return 1;
}

void PKWPrefRulerDlg::CopySection(const PKAppPreferences& source) { m_pPreferences->CopyRulerSettings(source); }

int PKWPrefRulerDlg::SaveControls() {
  for (int i = 0; i < kFieldCount; ++i) kFields[i].Store(m_edits[i], *m_pPreferences);
  m_pPreferences->RulerFrameLineColor = m_frameColor.GetColor();
  pkReadCheckFields(m_hWnd, *m_pPreferences, kChecks);
  return 1;
}

void PKWPrefRulerDlg::LoadControls() {
  for (int i = 0; i < kFieldCount; ++i) kFields[i].Show(m_edits[i], *m_pPreferences);
  m_frameColor.SetColor(m_pPreferences->RulerFrameLineColor, 0);
  pkShowCheckFields(m_hWnd, *m_pPreferences, kChecks);
}

int PKWPrefRulerDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (mapId) return 0;
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
