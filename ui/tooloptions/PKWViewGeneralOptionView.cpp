/*
 * Shows and drives the zoom and angle of whichever page view is on top, looked up anew at each use
 * and never stored between messages by the option view. UpdatePreview reads the view into the
 * edits; the Apply methods, the fit buttons and the angle slider write to it. The zoom direction
 * takes another path: it lives in the tool's record and can be set with no page open. Zoom is a
 * factor in the view and a percentage in the edit, and angles are 0 to 359 in the view but signed
 * in the controls.
 */
#include "PKWViewGeneralOptionView.h"

#include "KxString.h"
#include "PKPageView.h"
#include "PKPageWindow.h"
#include "PKTool.h"
#include "PKToolKinds.h"
#include "PKViewHost.h"
#include "PKViewParam.h"
#include "PKViewStrings.h"
#include "PKWViewScaleSlider.h"
#include "PKWZoomView.h"
#include "win32/user.h"
#include "win32/user_dlg.h"

namespace PKTOOL {

namespace {

// The zoom slider works on the top page window's view at each use.
class ActiveViewScaleSlider : public PKWViewScaleSlider {
public:
  // The base gets no fixed view; FindActiveView supplies one on demand.
  ActiveViewScaleSlider() : PKWViewScaleSlider(nullptr) {}

protected:
  // Points the one adapter member at the current top view and returns its address, so the result
  // is good only until the next call changes it. Null means that no page window is open.
  PKWZoomView* FindActiveView() override {
    m_view.view = GetActivePageEditView();
    return m_view.view ? &m_view : nullptr;
  }

private:
  struct Zoom : PKWZoomView {
    double GetZoomScale() const override { return view->GetZoomScale(); }
    void SetZoom(double factor) override { view->SetZoom(factor, nullptr, 0); }
    PKPageEditView* view = nullptr;
  } m_view;
};

// The kind test has to come before the unchecked cast: only kinds from hand to rotate are taken to
// carry a PKViewParam. Giving another kind of tool a number inside that range would make the cast
// wrong.
PKViewParam* ViewParam(PKTool* tool) {
  if (!tool || tool->kind < kToolKindHand || tool->kind > kToolKindRotate) return nullptr;
  return static_cast<PKViewParam*>(tool->GetParam());
}

// Returns by value, so the text lives to the end of the calling statement, long enough for the
// hint calls that pass its GetStr().
KxString ViewString(uint32_t id) {
  KxString text;
  LoadViewString(text, id);
  return text;
}

}  // namespace

PKWViewGeneralOptionView::PKWViewGeneralOptionView()
    : PKWToolOptionView(kOptionPanelViewGeneral, kTemplate),
      m_buttons{KxWFlatButton(), KxWFlatButton(), KxWFlatButton(), KxWFlatButton(KxWFlatButton::kImageLeft | KxWFlatButton::kCheck),
                KxWFlatButton(KxWFlatButton::kImageLeft | KxWFlatButton::kCheck)},
      m_zoomButton(KxWFlatButton::kImageLeft | KxWFlatButton::kPopup),
      m_zoomSlider(std::make_unique<ActiveViewScaleSlider>()) {}

// Defined here, where PKWViewScaleSlider is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
PKWViewGeneralOptionView::~PKWViewGeneralOptionView() = default;

void PKWViewGeneralOptionView::BindControls() {
  // Relies on the five ids running without a gap from 1598 to 1602; button 3 is 1601, zoom in.
  for (int i = 0; i < 5; ++i) RegisterControl(&m_buttons[i], kFitButton + i);
  RegisterControls({{&m_zoom, kZoomEdit}, {&m_angle.edit, kAngleEdit}, {&m_zoomButton, kZoomPopup},
                    {&m_angle.popup, kAnglePopup}});
}

int PKWViewGeneralOptionView::OnInitDialog() {
  PKViewHost* host = pkGetViewHost();
  for (int i = 0; i < 5; ++i)
    // The sets belong to the application, which outlives every view.
    if (KxWFBResource* image = host->GetButtonResource(kButtonSets[i])) m_buttons[i].InsertImage(image, -1, nullptr, 1, 0);
  m_zoom.SetRealFormat(1, kMaxZoom, kMinZoom, 100.0, 1, "%.1f");
  m_angle.edit.SetRealFormat(0, 180, -180, 0, 1, "%d");
  m_zoomButton.SetItemHint(ViewString(kHintZoom).GetStr(), 0, nullptr, 1);
  // The button gets a plain pointer; m_zoomSlider keeps ownership.
  m_zoomButton.SetPopup(m_zoomSlider.get());
  m_angle.BindPopup(0, 45);
  m_angle.popup.SetItemHint(ViewString(kHintAngle).GetStr(), 0, nullptr, 1);
  return PKWToolOptionView::OnInitDialog();
}

void PKWViewGeneralOptionView::Refresh() {
  PKViewParam* param = ViewParam(tool);
  // With no record the direction reads as 0, so the zoom in button appears checked.
  const int direction = param ? param->value : 0;
  m_buttons[3].SetCheck(direction == 0 ? 1 : 0, 1);
  m_buttons[4].SetCheck(direction != 0 ? 1 : 0, 1);
  const int show = tool && tool->kind == kToolKindZoom ? SW_SHOWNA : SW_HIDE;
  ::ShowWindow(::GetDlgItem(m_hWnd, kZoomInButton), show);
  ::ShowWindow(::GetDlgItem(m_hWnd, kZoomOutButton), show);
  UpdatePreview();
}

void PKWViewGeneralOptionView::UpdatePreview() {
  PKPageEditView* view = GetActivePageEditView();
  const BOOL enable = view ? TRUE : FALSE;
  for (int id : {kFitButton, kActualButton, kPrintButton, kZoomEdit, kZoomPopup, kAngleEdit, kAnglePopup})
    ::EnableWindow(::GetDlgItem(m_hWnd, id), enable);
  // With no page the edits are disabled but keep their last numbers.
  if (!view) return;
  // A factor of 0.5 is shown as 50.0; ApplyZoom multiplies by 0.01 on the way back.
  m_zoom.SetReal(view->GetZoomScale() * 100.0, nullptr);
  // A view angle of 270 is shown as -90, and ViewAngle turns -90 back into 270.
  m_angle.edit.SetInt(ShownAngle(view->GetRotationAngle()));
}

void PKWViewGeneralOptionView::SetDirection(int direction) {
  if (PKViewParam* param = ViewParam(tool)) param->value = direction;
  m_buttons[3].SetCheck(direction == 0 ? 1 : 0, 1);
  m_buttons[4].SetCheck(direction != 0 ? 1 : 0, 1);
}

// The view must not be null; OnViewMessage checks that before calling.
void PKWViewGeneralOptionView::ApplyZoom(PKPageEditView* view) {
  double value = 100.0;
  m_zoom.GetReal(&value, 1);
  view->SetZoom(value * 0.01, nullptr, 0);
}

void PKWViewGeneralOptionView::ApplyAngle(PKPageEditView* view) {
  int value = 0;
  // Only a value inside the edit's range is applied; the edit corrects its text.
  if (!m_angle.edit.GetInt(&value, 1)) return;
  view->SetRotation(1, ViewAngle(value), 0, 0);
}

int PKWViewGeneralOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  PKPageEditView* view = GetActivePageEditView();
  if (message == KxWPopupSlider::kNotify) {
    // The notification carries the slider's window handle in lParam; one from any other slider is
    // left unhandled.
    if (reinterpret_cast<HWND>(lParam) != m_angle.slider.GetHandle()) return 0;
    // Code 1 loads the slider from the view, and code 2 sends the slider's value to it.
    if (view && wParam == 1) m_angle.slider.SetValue(ShownAngle(view->GetRotationAngle()));
    if (view && wParam == 2) view->SetRotation(1, ViewAngle(static_cast<int>(m_angle.slider.GetValue())), 0, 0);
    *result = 0;
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED && (id == kZoomInButton || id == kZoomOutButton)) {
    // Comes before any test of the view, because the direction belongs to the tool and may change
    // with no page open.
    SetDirection(id == kZoomInButton ? 0 : 1);
  } else if (code == BN_CLICKED && id >= kFitButton && id <= kPrintButton) {
    if (!view) return 1;
    if (id == kFitButton) view->ZoomToFit(1);
    else if (id == kActualButton) view->ZoomActualPixels();
    else view->ZoomPrintSize();
  } else if ((id == kZoomEdit || id == kAngleEdit) && (code == 1 || code == EN_KILLFOCUS)) {
    // Reached on code 1 or when the edit loses focus. EN_CHANGE is not taken, so a half-typed
    // number never moves the view.
    if (!view) return 1;
    if (id == kZoomEdit) ApplyZoom(view);
    else ApplyAngle(view);
  } else if (code == BN_CLICKED) {
    // Other clicks go on only while a page window is open.
    if (view) return 0;
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
