/*
 * Keeps the ratio, centre, rotation and fill settings of a figure tool in step with its
 * PKShapeParam. Refresh fills the controls, then lets OnLayerChanged decide whether filling is
 * available on the current layer; the same method answers later layer changes. OnViewMessage
 * stores each edit or click at once and updates the controls that depend on it.
 */
#include "PKWShapeFaceOptionView.h"

#include "PKOptionViewControls.h"
#include "PKPageWindow.h"
#include "PKShapeParam.h"
#include "PKTool.h"
#include "PKToolKinds.h"
#include "PKWShapeLineOptionView.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

namespace {

constexpr double kMinRate = 0.1, kMaxRate = 20.0, kFallbackRate = 1.0;

// A range test, so it relies on the face kinds being numbered without a gap from rectangle to
// polygon; a kind inserted between them would count as a face too.
bool IsFaceKind(int kind) { return kind >= kToolKindShapeRect && kind <= kToolKindShapePolygon; }

}  // namespace

PKWShapeFaceOptionView::PKWShapeFaceOptionView()
    : PKWToolOptionView(kOptionPanelShapeFace, kTemplate) {}

PKShapeParam* PKWShapeFaceOptionView::Param() const { return ToolParam<PKShapeParam>(); }

void PKWShapeFaceOptionView::BindControls() {
  RegisterControls({{&m_horz.edit, kHorzRate}, {&m_horz.popup, kHorzPopup}, {&m_vert.edit, kVertRate},
                    {&m_vert.popup, kVertPopup}});
}

int PKWShapeFaceOptionView::OnInitDialog() {
  for (KxWEdit* edit : {&m_horz.edit, &m_vert.edit}) {
    edit->SetRealFormat(1, kMaxRate, kMinRate, kFallbackRate, 0, "%.1f");
    SetControlFont(edit->GetHandle());
  }
  m_horz.BindPopup(1);
  m_vert.BindPopup(1);
  return PKWToolOptionView::OnInitDialog();
}

void PKWShapeFaceOptionView::EnableRatioRow(bool enable) {
  // The six controls are switched by id as one row, and the rates in the parameter stay as they
  // are.
  for (int id : {kHorzLabel, kVertLabel, kHorzRate, kVertRate, kHorzPopup, kVertPopup}) EnableItem(m_hWnd, id, enable);
}

void PKWShapeFaceOptionView::Refresh() {
  PKShapeParam* p = Param();
  if (!p) return;
  SetChecked(m_hWnd, kRateLock, p->proportionLock);
  EnableRatioRow(p->proportionLock != 0);
  SetChecked(m_hWnd, kStartCenter, p->startAtCentre);
  m_horz.edit.SetReal(p->horizontalRate, nullptr);
  m_vert.edit.SetReal(p->verticalRate, nullptr);
  SetChecked(m_hWnd, kEnableRotate, p->enableRotate);
  // The angle lock means something only with rotation on. Its stored value is still shown while
  // disabled, so it comes back unchanged when rotation is enabled.
  EnableItem(m_hWnd, kAngleLock, p->enableRotate != 0);
  SetChecked(m_hWnd, kAngleLock, p->angleLock);
  SetChecked(m_hWnd, kFillClose, p->fillClosed);
  // Visibility depends on the tool kind and the enabled state on the layer; the two are set
  // separately.
  ShowItem(m_hWnd, kFillClose, IsFaceKind(tool->kind));
  // Without an active page view there is no layer to ask about, and the box keeps its enabled
  // state.
  if (GetActivePageEditView()) OnLayerChanged(ActivePageCurrentLayer());
}

void PKWShapeFaceOptionView::OnLayerChanged(PKLayer* layer) {
  if (!layer || !tool || !IsFaceKind(tool->kind)) return;
  // Just the box is disabled; fillClosed is kept, so the earlier choice shows again on a layer
  // that can be filled.
  EnableItem(m_hWnd, kFillClose, !ShapeFillBlockedOn(layer));
}

int PKWShapeFaceOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  PKShapeParam* p = Param();
  if (message != WM_COMMAND || !p) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // Meaningful only for the check boxes; the rate branches ignore it.
  const int32_t checked = IsChecked(m_hWnd, id) ? 1 : 0;
  if (code == BN_CLICKED && id == kRateLock) {
    p->proportionLock = checked;
    EnableRatioRow(checked != 0);
  } else if (code == BN_CLICKED && id == kEnableRotate) {
    p->enableRotate = checked;
    EnableItem(m_hWnd, kAngleLock, checked != 0);
  } else if (code == BN_CLICKED && id == kStartCenter) {
    p->startAtCentre = checked;
  } else if (code == BN_CLICKED && id == kAngleLock) {
    p->angleLock = checked;
  } else if (code == BN_CLICKED && id == kFillClose) {
    p->fillClosed = checked;
  } else if (code == EN_CHANGE && id == kHorzRate) {
    p->horizontalRate = QuietReal(m_horz.edit);
  } else if (code == EN_CHANGE && id == kVertRate) {
    p->verticalRate = QuietReal(m_vert.edit);
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
