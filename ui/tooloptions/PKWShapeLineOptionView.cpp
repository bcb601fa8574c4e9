/*
 * Ties three check boxes to integer flags of the shape record, in both directions. Refresh copies
 * the flags into the boxes, shows two of them for the polyline kind alone and hands the current
 * layer to OnLayerChanged, which enables or disables the fill box. Clicks come back through
 * OnViewMessage, which stores the state the box has by then as 0 or 1.
 */
#include "PKWShapeLineOptionView.h"

#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKOptionViewControls.h"
#include "PKPageWindow.h"
#include "PKShapeParam.h"
#include "PKTool.h"
#include "PKToolKinds.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

bool ShapeFillBlockedOn(const PKLayer* layer) {
  return layer && (layer->GetTypeCode() == kLayerVector || layer->IsRulerLayer());
}

PKLayer* ActivePageCurrentLayer() {
  PKPageEditView* view = GetActivePageEditView();
  return view ? view->GetCurrentLayer() : nullptr;
}

PKWShapeLineOptionView::PKWShapeLineOptionView() : PKWToolOptionView(kOptionPanelShapeLine, kTemplate) {}

PKShapeParam* PKWShapeLineOptionView::Param() const { return ToolParam<PKShapeParam>(); }

void PKWShapeLineOptionView::Refresh() {
  PKShapeParam* p = Param();
  if (!p) return;
  SetChecked(m_hWnd, kAngleLock, p->angleLock);
  SetChecked(m_hWnd, kSpline, p->polylineSpline);
  SetChecked(m_hWnd, kFillClose, p->fillClosed);
  const bool polyline = tool->kind == kToolKindShapePolyline;
  ShowItem(m_hWnd, kSpline, polyline);
  ShowItem(m_hWnd, kFillClose, polyline);
  // Whether the fill box is enabled depends on tool kind and layer together, so a new tool needs
  // it worked out again even when the layer stays.
  if (GetActivePageEditView()) OnLayerChanged(ActivePageCurrentLayer());
}

void PKWShapeLineOptionView::OnLayerChanged(PKLayer* layer) {
  if (!layer || !tool) return;
  EnableItem(m_hWnd, kFillClose, !(tool->kind == kToolKindShapePolyline && ShapeFillBlockedOn(layer)));
}

int PKWShapeLineOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  PKShapeParam* p = Param();
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED || !p) return 0;
  const int id = LOWORD(wParam);
  int32_t* field = id == kAngleLock ? &p->angleLock : id == kSpline ? &p->polylineSpline
                                                    : id == kFillClose ? &p->fillClosed : nullptr;
  // An id that is none of the three is left to the later handlers in ProcessWindowMessage.
  if (!field) return 0;
  *field = IsChecked(m_hWnd, id) ? 1 : 0;
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
