#include "PKNavigatorPalette.h"

#include "KxGdi.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageWindow.h"
#include "PKViewHost.h"
#include "win32/user.h"

namespace PKTOOL {

PKNavigatorPalette::PKNavigatorPalette() : PKPaletteWindow(kNavigator) {}

PKNavigatorPalette::~PKNavigatorPalette() = default;

PKPageDocument* PKNavigatorPalette::GetDocument() { return GetActivePageDocument(); }

void PKNavigatorPalette::GetViewRect(KxRect& out) {
  RECT client{};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  out = KxRect(client.left, client.top + kToolBarHeight, client.right, client.bottom);
  if (out.bottom < out.top) out.bottom = out.top;
}

PKPageEditView* PKNavigatorPalette::GetTargetView() const { return GetActivePageEditView(); }

PKPageView* PKNavigatorPalette::GetNavigateView() { return IsOverviewShown() ? &m_view : nullptr; }

void PKNavigatorPalette::PrepareShow() {
  UpdateControls();
  m_view.Invalidate(nullptr, 7);
  m_view.OnSize();
}

void PKNavigatorPalette::RefreshOverview() {
  if (!IsOverviewShown()) return;
  // Another page: the overview takes its resolution and is fitted to it.
  if (PKPageDocument* doc = GetDocument(); doc != m_shownDocument) {
    m_shownDocument = doc;
    m_view.AttachParent(this);
    PrepareShow();
  }
  UpdateControls();
  if (GetDocument() && m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void PKNavigatorPalette::RedrawPageRect(const KxRect& r) {
  if (!IsOverviewShown() || !GetDocument()) return;
  const KxRect w = m_view.PageToWindowRect(r);
  if (w.IsRectEmpty()) return;
  m_view.Invalidate(&w, 7);
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void PKNavigatorPalette::ZoomByStep(int up) {
  if (PKPageEditView* view = GetTargetView()) view->ZoomByStep(up ? 1 : 0, nullptr);
}

void PKNavigatorPalette::ApplyZoomPercent(double percent) {
  if (PKPageEditView* view = GetTargetView()) view->SetZoom(percent * 0.01, nullptr, 0);
}

void PKNavigatorPalette::ApplyAngle(int degrees) {
  if (degrees < -180 || degrees > 180) return;
  if (PKPageEditView* view = GetTargetView()) view->SetRotation(1, degrees < 0 ? degrees + 360 : degrees, 0, 0);
}

int PKNavigatorPalette::NextStepAngle(int angle, int step) {
  if (step < 1 || step > 180) return -1;
  int a = angle + step - (angle % step);
  if (a >= 360) a -= 360;
  return a;
}

int PKNavigatorPalette::RotateByStep() {
  PKPageEditView* view = GetTargetView();
  if (!view) return 0;
  const int next = NextStepAngle(view->GetRotationAngle(), pkGetViewHost()->GetRotationStep());
  if (next < 0) {
    // A step the preferences cannot hold turns nothing.
    ::MessageBeep(MB_ICONWARNING);
    return 0;
  }
  view->SetRotation(1, next, 0, 0);
  return 1;
}

void PKNavigatorPalette::OnButtonDown(int x, int y) {
  if (m_hWnd) ::SetCapture(m_hWnd);
  const KxRect v = m_view.GetViewRect(1);
  if (v.PtInRect(KxPoint(x, y))) m_view.OnButtonDown(x, y);
}

void PKNavigatorPalette::OnPointerMove(int x, int y) {
  const KxRect v = m_view.GetViewRect(1);
  if (!v.PtInRect(KxPoint(x, y)) && !m_view.dragging) {
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    return;
  }
  m_view.OnPointerMove(x, y);
  if (m_view.dragging && m_hWnd) {
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    ::UpdateWindow(m_hWnd);
  }
}

void PKNavigatorPalette::OnButtonUp(int x, int y) {
  ::ReleaseCapture();
  const KxRect v = m_view.GetViewRect(1);
  if (v.PtInRect(KxPoint(x, y)) || m_view.dragging) m_view.OnButtonUp();
}

}  // namespace PKTOOL
