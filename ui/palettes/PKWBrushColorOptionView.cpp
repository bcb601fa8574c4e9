/*
 * Edits the opacity of a tool's brush colour through a number box and a popup slider bound to it.
 * Refresh carries the parameter into the box; the box's change notification carries it back and
 * updates the option palette's previews. A tool without a colour parameter is left alone in both
 * directions.
 */
#include "PKWBrushColorOptionView.h"

#include "PKBrushColorParam.h"
#include "PKTool.h"
#include "PKToolPaletteWindows.h"
#include "PKToolParamParts.h"
#include "PKWToolOptionPalette.h"
#include "win32/user.h"

namespace PKTOOL {

PKWBrushColorOptionView::PKWBrushColorOptionView()
    : PKWToolOptionView(33), m_sliderButton(KxWFlatButton::kPopup) {}

PKWBrushColorOptionView::~PKWBrushColorOptionView() = default;

void PKWBrushColorOptionView::BindControls() {
  RegisterControl(&m_opacity, kOpacityEdit);
  RegisterControl(&m_sliderButton, kSliderButton);
}

int PKWBrushColorOptionView::OnInitDialog() {
  m_opacity.SetRealFormat(0, kMaxOpacity, kMinOpacity, kMaxOpacity, 0, "%d");
  m_opacity.SetUnitText("%");
  m_slider.BindEdit(&m_opacity, 0);
  m_sliderButton.SetPopup(&m_slider);
  return PKWToolOptionView::OnInitDialog();
}

void PKWBrushColorOptionView::Refresh() {
  if (PKBrushColorParam* color = GetToolColorParam(tool)) {
    m_opacity.SetInt(color->opacity);
    m_slider.BindEdit(&m_opacity, 0);
  }
}

int PKWBrushColorOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == kOpacityEdit && HIWORD(wParam) == EN_CHANGE) {
    if (PKBrushColorParam* color = GetToolColorParam(tool)) {
      // Read quietly: the text stays as typed until the edit is left.
      int value = kMaxOpacity;
      m_opacity.GetInt(&value, 0);
      color->opacity = value;
      if (PKWToolOptionPalette* palette = PKToolPaletteWindows::OptionPalette()) palette->UpdatePreviews();
    }
    *result = 0;
    // The notification counts as handled even when the tool has no colour parameter; for other
    // messages 0 is returned and the result is not written.
    return 1;
  }
  return 0;
}

}  // namespace PKTOOL
