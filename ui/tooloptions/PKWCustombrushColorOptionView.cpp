/*
 * Edits the opacity of a custom brush and offers a button for its pattern list. Refresh loads the
 * opacity, shows or hides the pattern button by the palette's mode, and passes the active page's
 * current layer to OnLayerChanged, which decides whether the opacity row is usable. An opacity
 * edit is stored first and then announced to the palette host and the option palette.
 */
#include "PKWCustombrushColorOptionView.h"

#include "PKBrushColorParam.h"
#include "PKBrushTool.h"
#include "PKCustombrushOptionRows.h"
#include "PKPageEditView.h"
#include "PKPageWindow.h"
#include "PKToolPaletteWindows.h"
#include "PKToolParamParts.h"
#include "PKViewHost.h"
#include "PKViewPaletteHost.h"
#include "PKWBrushControlDlg.h"
#include "PKWToolOptionPalette.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kStringOpacity = 5272;
constexpr PKCustombrushRow kOpacityRow{1, 100, 100, 0, "%"};

}  // namespace

PKWCustombrushColorOptionView::PKWCustombrushColorOptionView()
    : PKWToolOptionView(kOptionPanelCustombrushColor, kTemplate) {}

void PKWCustombrushColorOptionView::BindControls() {
  RegisterControls({{&m_opacity.edit, kOpacity}, {&m_opacity.popup, kOpacityPopup}, {&m_patternButton, kPatternButton},
                    {&m_opacityLabel, kOpacityLabel}});
}

int PKWCustombrushColorOptionView::OnInitDialog() {
  SetupCustombrushRow(m_opacity, kOpacityRow);
  SetupBrushControlButton(m_opacityLabel, kStringOpacity);
  m_patternButton.SetStyle(KxWFlatButton::kFramed | KxWFlatButton::kCaptionLeft | KxWFlatButton::kItemList, 0);
  PKViewHost* host = pkGetViewHost();
  // A missing host or a host without a font falls back to the stock GUI font, which needs no
  // cleanup.
  HFONT font = host ? host->GetUIFont() : nullptr;
  ::SendMessageA(m_patternButton.GetHandle(), WM_SETFONT, (WPARAM)(font ? font : (HFONT)::GetStockObject(DEFAULT_GUI_FONT)),
                 0);
  return PKWToolOptionView::OnInitDialog();
}

void PKWCustombrushColorOptionView::Refresh() {
  PKBrushColorParam* color = GetToolColorParam(tool);
  if (!color) return;
  m_opacity.edit.SetInt(color->opacity);
  PKWToolOptionPalette* palette = PKToolPaletteWindows::OptionPalette();
  // A missing palette counts as the simple mode. In the detailed mode the button is hidden and its
  // caption is not brought up to date. SW_SHOWNA shows the button without activating it.
  if (!palette || !palette->detailMode) {
    UpdateBrushPatternButton(tool, &m_patternButton, nullptr);
    ::ShowWindow(m_patternButton.GetHandle(), SW_SHOWNA);
  } else {
    ::ShowWindow(m_patternButton.GetHandle(), SW_HIDE);
  }
  // With no active page view the opacity row keeps the state it had.
  if (PKPageEditView* view = GetActivePageEditView()) OnLayerChanged(view->GetCurrentLayer());
}

void PKWCustombrushColorOptionView::OnLayerChanged(PKLayer* layer) {
  if (!layer) return;
  // Only layers with intermediate densities draw a partial opacity.
  const uint32_t flags = GetLayerDrawFlags(layer);
  // Either flag is enough: a layer with just kLayerAlpha8 enables the row, one with neither flag
  // disables it. Only the controls change; the stored opacity stays as it is.
  const BOOL usable = (flags & (PKBrushColorParam::kLayerLowDepth | PKBrushColorParam::kLayerAlpha8)) ? TRUE : FALSE;
  ::EnableWindow(m_opacity.edit.GetHandle(), usable);
  ::EnableWindow(m_opacity.popup.GetHandle(), usable);
}

int PKWCustombrushColorOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kOpacity && code == EN_CHANGE) {
    PKBrushColorParam* color = GetToolColorParam(tool);
    if (!color) return 0;
    // The new value has to be in the parameter before the calls below, so that whatever they read
    // from it is current. Each of them is skipped when its window object does not exist.
    color->opacity = ReadEditQuietlyInt(m_opacity.edit);
    if (PKViewPaletteHost* host = pkGetViewPaletteHost()) host->ApplyColorSetToCurrentLayer();
    if (PKWToolOptionPalette* palette = PKToolPaletteWindows::OptionPalette()) palette->UpdatePreviews();
  } else if (id == kOpacityLabel && code == BN_CLICKED) {
    OpenBrushControlDialog(kOpacityPage, tool);
  } else if (id == kPatternButton && code == BN_CLICKED) {
    ShowBrushPatternList(m_patternButton.GetHandle(), tool);
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
