/*
 * Ties three check boxes and one snapping interval to the current tool's parameters. Refresh
 * copies the parameters into the controls, and OnViewMessage writes a single changed control
 * straight back, with no apply step between. Both leave everything as it is when Param finds no
 * parameters of the right type.
 */
#include "PKWSelectObjectOptionView.h"

#include "KxLength.h"
#include "PKSelectObjectParam.h"
#include "PKTool.h"
#include "PKViewHost.h"
#include "win32/gdi.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace PKTOOL {

namespace {

// Range and fallback of the interval edit, in the millimetres of its unit text.
constexpr double kMinInterval = 0.1, kMaxInterval = 10.0, kFallbackInterval = 1.0;

HFONT ControlFont() {
  PKViewHost* host = pkGetViewHost();
  HFONT font = host ? host->GetUIFont() : nullptr;
  // The stock font serves while there is no view host or the host has no font.
  return font ? font : (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
}

}  // namespace

PKWSelectObjectOptionView::PKWSelectObjectOptionView()
    : PKWToolOptionView(7), m_intervalPopup(KxWFlatButton::kPopup) {}

PKWSelectObjectOptionView::~PKWSelectObjectOptionView() {
  // The button's window may already be gone with its parent, so the handle is tested before it is
  // destroyed.
  if (m_intervalPopup.GetHandle() && ::IsWindow(m_intervalPopup.GetHandle()))
    ::DestroyWindow(m_intervalPopup.GetHandle());
}

PKSelectObjectParam* PKWSelectObjectOptionView::Param() const { return ToolParam<PKSelectObjectParam>(); }

void PKWSelectObjectOptionView::BindControls() { RegisterControl(&m_interval, kInterval); }

int PKWSelectObjectOptionView::OnInitDialog() {
  m_interval.SetRealFormat(1, kMaxInterval, kMinInterval, kFallbackInterval, 0, "%.1f");
  if (m_interval.GetHandle()) ::SendMessageA(m_interval.GetHandle(), WM_SETFONT, (WPARAM)ControlFont(), 0);
  m_interval.SetUnitText("mm");
  // The slider works on the edit, so a drag and typed text reach the parameters by the same route
  // through the edit.
  m_intervalSlider.BindEdit(&m_interval, 1);
  // The slider's button: a square as high as the edit against its right edge.
  RECT r{};
  ::GetWindowRect(m_interval.GetHandle(), &r);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  // The rectangle is in the panel's client coordinates by now: an edit from 4 to 24 gives a side
  // of 20.
  const int side = r.bottom - r.top;
  m_intervalPopup.SetStyle(KxWFlatButton::kPopup, 0);
  // The slider is attached only to a button that was really made.
  if (m_intervalPopup.Create(m_hWnd, WS_CHILD | WS_VISIBLE, 0, kIntervalPopup, "", r.right, r.top, side, side))
    m_intervalPopup.SetPopup(&m_intervalSlider);
  return PKWToolOptionView::OnInitDialog();
}

void PKWSelectObjectOptionView::Refresh() {
  PKSelectObjectParam* p = Param();
  if (!p) return;
  ::CheckDlgButton(m_hWnd, kRulerContinuous, p->rulerContinuous ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kGuideSnapRuler, p->guideSnapRuler ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kAllLayers, p->allLayers ? BST_CHECKED : BST_UNCHECKED);
  // The interval stays enabled whatever the snapping holds.
  m_interval.SetReal(p->snapInterval.GetData(), nullptr);
}

int PKWSelectObjectOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  PKSelectObjectParam* p = Param();
  if (!p) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED && (id == kRulerContinuous || id == kGuideSnapRuler || id == kAllLayers)) {
    // Picks the field that belongs to the clicked box. The condition above admits just three ids,
    // so the last branch can only mean kAllLayers.
    int32_t& field = id == kRulerContinuous ? p->rulerContinuous : id == kGuideSnapRuler ? p->guideSnapRuler : p->allLayers;
    field = ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED ? 1 : 0;
  } else if (code == EN_CHANGE && id == kInterval) {
    // Starts at 0, so the value is defined before the edit is read.
    double value = 0;
    m_interval.GetReal(&value, 0);
    // Changes the number only and keeps the unit the interval already has.
    p->snapInterval.Set(value, KxLength::kUnitKeep, 0.0);
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
