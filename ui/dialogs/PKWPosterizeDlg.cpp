#include "PKWPosterizeDlg.h"

#include "PKDialogsModule.h"
#include "PKPixelFilterEngine.h"
#include "PKCurrentLayerFilters.h"
#include "win32/user.h"

namespace PKTOOL {

PKWPosterizeDlg::PKWPosterizeDlg() = default;

PKWPosterizeDlg::~PKWPosterizeDlg() = default;

const PkDialogTemplate* PKWPosterizeDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWPosterizeDlg::BindControls() {
  RegisterControl(&m_countEdit, kCountId);
  RegisterControl(&m_countButton, kCountButtonId);
}

void PKWPosterizeDlg::InitValues() {
  m_countEdit.SetRealFormat(0, 20, 2, 10, 0, nullptr);
  int value = m_nLevelCount;
  if (m_pClient) value = m_params.levelsCount != 0 ? m_params.levelsCount : 2;
  m_countEdit.SetInt(value);
  m_countSlider.BindEdit(&m_countEdit, 0);
  m_countButton.SetStyle(KxWFlatButton::kPopup, 0);
  m_countButton.SetPopup(&m_countSlider);
}

void PKWPosterizeDlg::ReadControls() {
  // Clamped to 2..20; an unreadable text gives the fallback 10.
  ReadEditInt(m_countEdit, 2, 20, 10, &m_nLevelCount);
}

void PKWPosterizeDlg::Preview() {
  if (!m_pClient) {
    ReadControls();
    if (PKPageDocument* page = GetPage()) ApplyPosterizeToCurrentLayer(page, m_nLevelCount);
    return;
  }
  m_params = _ADJUSTPARAM();
  PKPixelFilter::MakeIdentityTable(m_params.curve);
  int value = 0;
  // An invalid text reports nothing to the client.
  if (!ReadEditInt(m_countEdit, 2, 20, 10, &value)) return;
  m_params.levelsCount = value;
  PKPixelFilterEngine engine(m_params);
  engine.MakePosterizeTable(m_params.curve);
  m_pClient->StepSettingsChanged(&m_params, 1);
}

void PKWPosterizeDlg::ApplyOk(PKPageDocument* page) { ApplyPosterizeWithUndo(page, m_nLevelCount, m_bPreview); }

int PKWPosterizeDlg::OnFilterMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message == KxWPopupSlider::kNotify) {
    return RunMapEntry(result, [&] {
      if (HIWORD(wParam) == HIWORD(KxWPopupSlider::kFinished)) PreviewIfOn();
    });
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kCountId && HIWORD(wParam) == EN_KILLFOCUS)
    return RunMapEntry(result, [&] { PreviewIfOn(); });
  return 0;
}

}  // namespace PKTOOL
