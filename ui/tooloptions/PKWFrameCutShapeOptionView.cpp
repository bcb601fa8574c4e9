#include "PKWFrameCutShapeOptionView.h"

#include <utility>

#include "PKCustombrushOptionRows.h"
#include "PKFrameCutParam.h"
#include "PKFrameCutTool.h"
#include "PKOptionViewControls.h"
#include "PKTool.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace PKTOOL {

namespace {

constexpr double kMinRate = 0.1, kMaxRate = 20.0, kFallbackRate = 1.0;

int32_t* CheckField(PKFrameCutParam& p, int id) {
  switch (id) {
    case PKWFrameCutShapeOptionView::kRatioLock: return &p.proportionLock;
    case PKWFrameCutShapeOptionView::kStartCenter: return &p.startAtCentre;
    case PKWFrameCutShapeOptionView::kRotate: return &p.enableRotate;
    case PKWFrameCutShapeOptionView::kAngleLock: return &p.angleLock;
    case PKWFrameCutShapeOptionView::kLineAngleLock: return &p.lineAngleLock;
    case PKWFrameCutShapeOptionView::kCurve: return &p.polylineSpline;
    case PKWFrameCutShapeOptionView::kInsideFill: return &p.insideFill;
    case PKWFrameCutShapeOptionView::kMaskingDraw: return &p.maskingDraw;
    default: return nullptr;
  }
}

constexpr int kChecks[] = {PKWFrameCutShapeOptionView::kRatioLock,  PKWFrameCutShapeOptionView::kStartCenter,
                           PKWFrameCutShapeOptionView::kRotate,     PKWFrameCutShapeOptionView::kAngleLock,
                           PKWFrameCutShapeOptionView::kLineAngleLock, PKWFrameCutShapeOptionView::kCurve,
                           PKWFrameCutShapeOptionView::kInsideFill, PKWFrameCutShapeOptionView::kMaskingDraw};

}  // namespace

PKWFrameCutShapeOptionView::PKWFrameCutShapeOptionView() : PKWToolOptionView(kOptionPanelFrameCutShape, kTemplate) {}

PKFrameCutParam* PKWFrameCutShapeOptionView::Param() const { return ToolParam<PKFrameCutParam>(); }

void PKWFrameCutShapeOptionView::BindControls() {
  RegisterControls({{&m_width.edit, kWidth}, {&m_height.edit, kHeight}});
}

int PKWFrameCutShapeOptionView::OnInitDialog() {
  for (auto [row, id] : {std::pair{&m_width, kWidthPopup}, std::pair{&m_height, kHeightPopup}}) {
    row->edit.SetRealFormat(1, kMaxRate, kMinRate, kFallbackRate, 0, "%.1f");
    // The slider's button is not in the template.
    row->CreatePopup(m_hWnd, id, 1);
  }
  return PKWToolOptionView::OnInitDialog();
}

void PKWFrameCutShapeOptionView::Enable(int id, bool enabled) {
  ::EnableWindow(::GetDlgItem(m_hWnd, id), enabled ? TRUE : FALSE);
}

void PKWFrameCutShapeOptionView::EnableRatio(bool enabled) {
  for (int id : {kWidthLabel, kHeightLabel, kWidth, kHeight, kWidthPopup, kHeightPopup}) Enable(id, enabled);
}

void PKWFrameCutShapeOptionView::Refresh() {
  PKFrameCutParam* p = Param();
  if (!p) return;
  for (int id : kChecks) ::CheckDlgButton(m_hWnd, id, *CheckField(*p, id) ? BST_CHECKED : BST_UNCHECKED);
  m_width.edit.SetReal(p->horizontalRate, nullptr);
  m_height.edit.SetReal(p->verticalRate, nullptr);
  const uint32_t type = p->createType;
  const bool rect = type == PKFrameCutTool::kCreateRect;
  const bool face = rect || type == PKFrameCutTool::kCreateEllipse || type == PKFrameCutTool::kCreatePolygon;
  const bool polyline = type == PKFrameCutTool::kCreatePolyline;
  const bool rotate = p->enableRotate != 0, lock = p->proportionLock != 0;
  Enable(kMaskingDraw, rect ? rotate : face || polyline);
  Enable(kInsideFill, rect ? rotate : face || polyline || type == PKFrameCutTool::kCreateLasso);
  Enable(kRatioLock, face);
  Enable(kStartCenter, face);
  EnableRatio(face && lock);
  Enable(kRotate, face);
  Enable(kAngleLock, face && rotate);
  Enable(kLineAngleLock, polyline);
  Enable(kCurve, polyline);
}

int PKWFrameCutShapeOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  PKFrameCutParam* p = Param();
  if (!p) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == EN_CHANGE && (id == kWidth || id == kHeight)) {
    (id == kWidth ? p->horizontalRate : p->verticalRate) = ReadEditQuietly(id == kWidth ? m_width.edit : m_height.edit);
  } else if (code == BN_CLICKED && CheckField(*p, id)) {
    const bool on = ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED;
    *CheckField(*p, id) = on ? 1 : 0;
    if (id == kRatioLock) EnableRatio(on);
    if (id == kRotate) {
      Enable(kAngleLock, on);
      if (p->createType == PKFrameCutTool::kCreateRect) {
        Enable(kMaskingDraw, on);
        Enable(kInsideFill, on);
      }
    }
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
