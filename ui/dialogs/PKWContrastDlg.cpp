/*
 * Keeps a brightness and a contrast value in m_params and shows their effect on the current layer
 * or through a client. Edits are taken up when they lose focus, sliders when a move is finished,
 * and Auto sets both values at once. Preview and the two OK paths all work from m_params, so a
 * value must be in that block before any of them runs.
 */
#include "PKWContrastDlg.h"

#include "KxWaitCursor.h"
#include "PKDialogsModule.h"
#include "PKCurrentLayerFilters.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
// TakeEdit repeats this limit as -100 and 100, so the two places have to change together.
constexpr double kLimit = 100.0;
}  // namespace

PKWContrastDlg::PKWContrastDlg() { PKPixelFilter::MakeIdentityTable(m_params.curve); }

PKWContrastDlg::~PKWContrastDlg() = default;

const PkDialogTemplate* PKWContrastDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWContrastDlg::BindControls() {
  RegisterControls({{&m_brightnessEdit, kBrightnessId}, {&m_brightnessButton, kBrightnessButtonId},
                    {&m_contrastEdit, kContrastId}, {&m_contrastButton, kContrastButtonId}});
}

void PKWContrastDlg::InitValues() {
  ::EnableWindow(::GetDlgItem(m_hWnd, kAutoId), !m_pClient && GetPage() ? TRUE : FALSE);
  // A previous tone curve never rides along with brightness and contrast.
  PKPixelFilter::MakeIdentityTable(m_params.curve);
  struct Value {
    KxWEdit& edit;
    KxWFlatButton& button;
    KxWPopupSlider& slider;
    int32_t value;
  } values[] = {{m_brightnessEdit, m_brightnessButton, m_brightnessSlider, m_params.brightness},
                {m_contrastEdit, m_contrastButton, m_contrastSlider, m_params.contrast}};
  for (Value& v : values) {
    v.edit.SetRealFormat(0, kLimit, -kLimit, 0, 0, nullptr);
    v.edit.SetInt(v.value);
    v.slider.BindEdit(&v.edit, 0);
    v.button.SetStyle(KxWFlatButton::kPopup, 0);
    v.button.SetPopup(&v.slider);
  }
}

// Text that ReadEditInt turns down and an unchanged value both give 0 and leave the field alone.
// With 20 stored, typing 35 stores 35 and returns 1; typing 20 again returns 0, which spares the
// caller a preview.
int PKWContrastDlg::TakeEdit(KxWEdit& edit, int32_t& field) {
  int value = 0;
  if (!ReadEditInt(edit, -100, 100, 0, &value) || value == field) return 0;
  field = value;
  return 1;
}

void PKWContrastDlg::ReadControls() {
  TakeEdit(m_brightnessEdit, m_params.brightness);
  TakeEdit(m_contrastEdit, m_params.contrast);
}

void PKWContrastDlg::Preview() {
  if (m_pClient) {
    // The second argument tells a preview, 1, from the final values, 0, which ClientOk sends.
    m_pClient->StepSettingsChanged(&m_params, 1);
    return;
  }
  if (PKPageDocument* page = GetPage()) ApplyToneTableToCurrentLayer(page, m_params);
}

void PKWContrastDlg::ClientOk() { m_pClient->StepSettingsChanged(&m_params, 0); }

void PKWContrastDlg::ApplyOk(PKPageDocument* page) {
  ApplyToneTableWithUndo(page, m_params, m_bPreview, kToneNameContrast);
}

void PKWContrastDlg::Auto() {
  KxWaitCursor wait;
  PKPageDocument* page = GetPage();
  if (!page) return;
  int32_t brightness = 0, contrast = 0;
  if (!AutoBrightnessContrastOfCurrentLayer(page, &brightness, &contrast)) return;
  // Block and edits get the same numbers, so a later loss of focus finds nothing changed in
  // TakeEdit and starts no second preview.
  m_params.brightness = brightness;
  m_params.contrast = contrast;
  m_brightnessEdit.SetInt(brightness);
  m_contrastEdit.SetInt(contrast);
  if (!m_pClient) PreviewIfOn();
}

int PKWContrastDlg::OnFilterMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message == KxWPopupSlider::kNotify) {
    return RunMapEntry(result, [&] {
      // Every finished slider move previews, whether the value changed or not.
      if (HIWORD(wParam) != HIWORD(KxWPopupSlider::kFinished)) return;
      ReadControls();
      PreviewIfOn();
    });
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // Waiting for the loss of focus keeps half-typed numbers from being applied, such as the 1 on
  // the way to 15.
  if ((id == kBrightnessId || id == kContrastId) && code == EN_KILLFOCUS) {
    return RunMapEntry(result, [&] {
      const int changed = id == kBrightnessId ? TakeEdit(m_brightnessEdit, m_params.brightness)
                                              : TakeEdit(m_contrastEdit, m_params.contrast);
      if (changed) PreviewIfOn();
    });
  }
  if (id == kAutoId && code == BN_CLICKED) return RunMapEntry(result, [&] { Guarded([this] { Auto(); }); });
  return 0;
}

}  // namespace PKTOOL
