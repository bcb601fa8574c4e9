/*
 * Edits the two gaps and the angle lock of the current tool's parameters, each gap through an edit
 * with a slider popup. Values run both ways: Refresh takes the application's gaps into the tool's
 * parameters and then into the edits, and OnViewMessage takes a changed edit into the parameters
 * and on to the application. Param looks the parameters up anew at each call, and both directions
 * do nothing when it finds none.
 */
#include "PKWRulerCutOptionView.h"

#include "KxLength.h"
#include "PKRulerCutParam.h"
#include "PKTool.h"
#include "PKToolAppHost.h"
#include "PKViewHost.h"
#include "win32/gdi.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace PKTOOL {

namespace {

// Limits of both edits, in the millimetres of their unit text.
constexpr double kMinGap = 0.1, kMaxGap = 20.0;

HFONT ControlFont() {
  PKViewHost* host = pkGetViewHost();
  HFONT font = host ? host->GetUIFont() : nullptr;
  return font ? font : (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
}

}  // namespace

PKWRulerCutOptionView::PKWRulerCutOptionView()
    : PKWToolOptionView(5), m_horizontalPopup(KxWFlatButton::kPopup), m_verticalPopup(KxWFlatButton::kPopup) {}

PKWRulerCutOptionView::~PKWRulerCutOptionView() {
  // The popup buttons are made by hand in OnInitDialog. The window check covers the case where the
  // parent has already destroyed them as its children.
  for (KxWFlatButton* popup : {&m_verticalPopup, &m_horizontalPopup})
    if (popup->GetHandle() && ::IsWindow(popup->GetHandle())) ::DestroyWindow(popup->GetHandle());
}

PKRulerCutParam* PKWRulerCutOptionView::Param() const {
  // Null without a tool, and also for a tool whose parameters are of another type.
  return tool ? dynamic_cast<PKRulerCutParam*>(tool->GetParam()) : nullptr;
}

void PKWRulerCutOptionView::BindControls() {
  RegisterControl(&m_horizontal, kHorizontal);
  RegisterControl(&m_vertical, kVertical);
}

int PKWRulerCutOptionView::OnInitDialog() {
  // One row for each gap, so both get the same setup; they differ in their fallback, 3.0 against
  // 5.0, and in the button's id.
  const struct {
    KxWEdit* edit;
    KxWPopupSlider* slider;
    KxWFlatButton* popup;
    double fallback;
    UINT id;
  } rows[] = {{&m_horizontal, &m_horizontalSlider, &m_horizontalPopup, 3.0, kHorizontalPopup},
              {&m_vertical, &m_verticalSlider, &m_verticalPopup, 5.0, kVerticalPopup}};
  for (const auto& row : rows) {
    row.edit->SetRealFormat(1, kMaxGap, kMinGap, row.fallback, 0, "%.1f");
    if (row.edit->GetHandle()) ::SendMessageA(row.edit->GetHandle(), WM_SETFONT, (WPARAM)ControlFont(), 0);
    row.edit->SetUnitText("mm");
    row.slider->BindEdit(row.edit, 1);
    // The slider's button: a square as high as the edit against its right edge.
    RECT r{};
    ::GetWindowRect(row.edit->GetHandle(), &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    // An edit 20 pixels high gets a 20 by 20 button that starts where the edit ends.
    const int side = r.bottom - r.top;
    row.popup->SetStyle(KxWFlatButton::kPopup, 0);
    if (row.popup->Create(m_hWnd, WS_CHILD | WS_VISIBLE, 0, row.id, "", r.right, r.top, side, side))
      row.popup->SetPopup(row.slider);
  }
  return PKWToolOptionView::OnInitDialog();
}

void PKWRulerCutOptionView::Refresh() {
  PKRulerCutParam* p = Param();
  if (!p) return;
  // The application's gaps win over the tool's.
  PKToolAppHost* app = pkGetToolAppHost();
  p->horizontalInterval.Set(app->GetRulerCutGap(0), KxLength::kUnitMillimeter, 0.0);
  p->verticalInterval.Set(app->GetRulerCutGap(1), KxLength::kUnitMillimeter, 0.0);
  // Reads the value back from the parameter just set, so the edit shows what the tool holds.
  m_horizontal.SetReal(p->horizontalInterval.GetData(), nullptr);
  m_vertical.SetReal(p->verticalInterval.GetData(), nullptr);
  ::CheckDlgButton(m_hWnd, kAngleLock, p->angleLock ? BST_CHECKED : BST_UNCHECKED);
}

int PKWRulerCutOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  PKRulerCutParam* p = Param();
  if (!p) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == EN_CHANGE && (id == kHorizontal || id == kVertical)) {
    const int vertical = id == kVertical ? 1 : 0;
    KxLength& gap = vertical ? p->verticalInterval : p->horizontalInterval;
    double value = 0;
    GapEdit(vertical).GetReal(&value, 0);
    // Keeps the unit the gap already has, which is why the next line converts to millimetres for
    // the application.
    gap.Set(value, KxLength::kUnitKeep, 0.0);
    pkGetToolAppHost()->SetRulerCutGap(vertical, gap.GetAs(KxLength::kUnitMillimeter));
  } else if (code == BN_CLICKED && id == kAngleLock) {
    p->angleLock = ::IsDlgButtonChecked(m_hWnd, kAngleLock) == BST_CHECKED ? 1 : 0;
  } else {
    // Tells the caller that the command was not handled; the result is left untouched.
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
