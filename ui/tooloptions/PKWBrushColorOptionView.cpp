/*
 * Edits the opacity of the current tool and enables the opacity row according to the layer.
 * Refresh loads the value and then hands the active page's current layer to OnLayerChanged, so a
 * refresh and a layer change end in the same enabling rule. OnViewMessage goes the other way:
 * parameter first, then the colour host, then the previews of the option palette.
 */
#include "PKWBrushColorOptionView.h"

#include "PKBrushColorParam.h"
#include "PKLayerKindTable.h"
#include "PKPageEditView.h"
#include "PKPageWindow.h"
#include "PKWColorHost.h"
#include "PKTool.h"
#include "PKToolPaletteWindows.h"
#include "PKToolParamParts.h"
#include "PKWToolOptionPalette.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// The layer's drawing flags: a black-and-white finished layer (dithered) and
// a grey layer draw partial opacities.
constexpr uint32_t kFinishedTwoTone = 0x10000, kGreyDensity = 0x20000;

}  // namespace

PKWBrushColorOptionView::PKWBrushColorOptionView()
    : PKWToolOptionView(kOptionPanelBrushColor, kTemplate) {}

void PKWBrushColorOptionView::BindControls() {
  RegisterControl(&m_opacity.edit, kOpacityEdit);
  RegisterControl(&m_opacity.popup, kSliderButton);
}

int PKWBrushColorOptionView::OnInitDialog() {
  m_opacity.edit.SetRealFormat(0, kMaxOpacity, kMinOpacity, kMaxOpacity, 0, "%d");
  m_opacity.edit.SetUnitText("%");
  m_opacity.BindPopup(0);
  return PKWToolOptionView::OnInitDialog();
}

void PKWBrushColorOptionView::Refresh() {
  if (PKBrushColorParam* color = GetToolColorParam(tool)) {
    m_opacity.edit.SetInt(color->opacity);
    m_opacity.slider.BindEdit(&m_opacity.edit, 0);
  }
  if (PKPageEditView* view = GetActivePageEditView()) OnLayerChanged(view->GetCurrentLayer());
}

void PKWBrushColorOptionView::OnLayerChanged(PKLayer* layer) {
  // Without a layer the row keeps the state the last layer gave it.
  if (!layer) return;
  const uint32_t flags = GetLayerColorFlags(layer);
  // Either flag is enough: 0x20000 alone enables the row, and a layer with neither disables it.
  const BOOL usable = (flags & (kFinishedTwoTone | kGreyDensity)) ? TRUE : FALSE;
  ::EnableWindow(m_opacity.edit.GetHandle(), usable);
  ::EnableWindow(m_opacity.popup.GetHandle(), usable);
}

int PKWBrushColorOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == kOpacityEdit && HIWORD(wParam) == EN_CHANGE) {
    if (PKBrushColorParam* color = GetToolColorParam(tool)) {
      // Read quietly: the text stays as typed until the edit is left.
      int value = kMaxOpacity;
      m_opacity.edit.GetInt(&value, 0);
      // Stored before the two calls below, which are not given the new value and can find it only
      // in the parameters.
      color->opacity = value;
      if (PKWColorHost* colors = pkGetColorHost()) colors->ApplyToCurrentLayer();
      if (PKWToolOptionPalette* palette = PKToolPaletteWindows::OptionPalette()) palette->UpdatePreviews();
    }
    *result = 0;
    // The edit's change is claimed even when the tool has no colour part to store it in.
    return 1;
  }
  return 0;
}

}  // namespace PKTOOL
