#include "PKWPrefPageDlg.h"

#include "KxString.h"
#include "PKApp.h"
#include "PKAppPreferences.h"
#include "PKCheckFields.h"
#include "PKDialogReflect.h"
#include "PKPrefNumberField.h"
#include "PKPrefPageSlider.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

using P = PKAppPreferences;

const PKPrefNumberField kVertMove{PKWPrefPageDlg::kVertMoveId, 0.1, 10.0, 5.0, "mm", 0, &P::PageVertLayerMove, nullptr};
const PKPrefNumberField kHorzMove{PKWPrefPageDlg::kHorzMoveId, 0.1, 10.0, 5.0, "mm", 0, &P::PageHorzLayerMove, nullptr};

const PKCheckField<P> kChecks[] = {
    {1391, &P::PageTransparenceArea},    {1392, &P::PageAutoScroll},       {1394, &P::PageHandToolWholeSize},
    {1393, &P::PageUseTransformPreview}, {1396, &P::PageChangeVectorWidth}, {1395, &P::PagePageViewLink},
};

constexpr unsigned kQualityTexts[] = {14100, 14101, 14102};
constexpr uint32_t kOpaque = 0xff000000u;

}  // namespace

void PKWPrefPageDlg::BindControls() {
  RegisterControls({{&m_vertMove, kVertMoveId}, {&m_horzMove, kHorzMoveId}, {&m_transparentColor, kTransparentColorId},
                    {&m_rulerColor, kRulerColorId}, {&m_quickMaskColor, kQuickMaskColorId}});
}

int PKWPrefPageDlg::OnInitDialog() {
  for (PKWColorButtonSelect* b : {&m_transparentColor, &m_rulerColor, &m_quickMaskColor})
    b->ModifyStyle(0, KxWFlatButton::kColor, 0);
  kVertMove.Format(m_vertMove);
  kHorzMove.Format(m_horzMove);
  pkAttachSliderAt(m_hWnd, kVertSliderId, m_vertMove, m_vertSlider, m_vertButton, 1);
  pkAttachSliderAt(m_hWnd, kHorzSliderId, m_horzMove, m_horzSlider, m_horzButton, 1);
  ::SendDlgItemMessageA(m_hWnd, kQualityId, CB_RESETCONTENT, 0, 0);
  for (unsigned id : kQualityTexts) {
    KxString text;
    text.LoadStringA(id, 0, pkAppModule());
    ::SendDlgItemMessageA(m_hWnd, kQualityId, CB_ADDSTRING, 0, (LPARAM)text.GetStr());
  }
  LoadControls();
  return 1;
}

void PKWPrefPageDlg::CopySection(const PKAppPreferences& source) { m_pPreferences->CopyPageSettings(source); }

int PKWPrefPageDlg::SaveControls() {
  P& p = *m_pPreferences;
  const int quality = (int)::SendDlgItemMessageA(m_hWnd, kQualityId, CB_GETCURSEL, 0, 0);
  if (quality >= 0) p.PageQualityType = quality;
  pkReadCheckFields(m_hWnd, p, kChecks);
  p.PageTransparenceColor = m_transparentColor.GetColor();
  p.PageCurrentRulerColor = m_rulerColor.GetColor();
  p.PageQuickMaskColor = m_quickMaskColor.GetColor();
  kVertMove.Store(m_vertMove, p);
  kHorzMove.Store(m_horzMove, p);
  return 1;
}

void PKWPrefPageDlg::LoadControls() {
  const P& p = *m_pPreferences;
  ::SendDlgItemMessageA(m_hWnd, kQualityId, CB_SETCURSEL, (WPARAM)p.PageQualityType, 0);
  pkShowCheckFields(m_hWnd, p, kChecks);
  // The two default colours are shown opaque, and kept so once the page is saved.
  m_transparentColor.SetColor(p.PageTransparenceColor, 0);
  m_rulerColor.SetColor(p.PageCurrentRulerColor | kOpaque, 0);
  m_quickMaskColor.SetColor(p.PageQuickMaskColor | kOpaque, 0);
  kVertMove.Show(m_vertMove, p);
  kHorzMove.Show(m_horzMove, p);
}

int PKWPrefPageDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                         DWORD mapId) {
  if (mapId) return 0;
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
