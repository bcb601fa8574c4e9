/*
 * Edits a vanishing-point effect on a temporary layer while its handles are moved in the page
 * view. SetTarget supplies the document and the filter, OnInitDialog loads the controls and the
 * handles from the filter's settings, and the handlers write changes back and redraw the preview.
 * The flags m_busy and m_closing keep the handlers still while the page is set up or torn down.
 * Finish ends the session: it removes the temporary layer and, on acceptance, draws the rays into
 * the source layer as one undo step.
 */
#include "PKWVanishingPointDlg.h"

#include <cstdlib>
#include <memory>

#include "KxString.h"
#include "PKActionPalette.h"
#include "PKBitmapLayer.h"
#include "PKCommandHost.h"
#include "PKDialogsModule.h"
#include "PKFilterControl.h"
#include "PKFilterVanishingPointCommand.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKPageView.h"
#include "win32/gdi.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace PKTOOL {

namespace {

using D = _VANISHINGPOINT_DATA;

constexpr COLORREF kTransparent = RGB(255, 0, 255);
constexpr uint16_t kHandBitmap = 163, kPlaceBitmap = 978, kDeletePointBitmap = 424;
constexpr UINT kHandHint = 15313, kPlaceHint = 15317, kDeletePointHint = 15318;
constexpr double kMinAngle = PKFilterVanishingPoint::kMinimumStep, kMaxAngle = 30.0, kAngleFallback = 5.0;
constexpr double kMinLineWidth = 0.1, kMaxLineWidth = 1.0, kLineWidthFallback = 0.1;

// Shows the wait cursor for its lifetime.
struct WaitCursor {
  WaitCursor() {
    if (PKPageServices* services = pkGetPageServices()) services->SetWaitCursor(1);
  }
  ~WaitCursor() {
    if (PKPageServices* services = pkGetPageServices()) services->SetWaitCursor(0);
  }
};

void SetCheck(HWND dialog, int id, int on) { ::CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
int IsChecked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

void SetUpButton(KxWFlatButton& button, uint16_t bitmap, UINT hint) {
  // A picture that fails to load leaves the button without one, but its hint is still set.
  if (HBITMAP picture = ::LoadBitmapA(pkDialogsModule(), MAKEINTRESOURCEA(bitmap))) {
    button.SetBitmap(picture, 0, 0, 0, 0, kTransparent);
    ::DeleteObject(picture);
  }
  KxString text;
  LoadDialogsString(text, hint);
  button.SetItemHint(text.GetStr(), 0, nullptr, 1);
}

}  // namespace

PKWVanishingPointDlg::PKWVanishingPointDlg() {
  m_nKind = kKindVanishingPoint;
  m_angleButton.SetStyle(KxWFlatButton::kPopup, 0);
  m_widthButton.SetStyle(KxWFlatButton::kPopup, 0);
  m_hand.SetStyle(KxWFlatButton::kCheck, 0);
  m_place.SetStyle(KxWFlatButton::kCheck, 0);
}

PKWVanishingPointDlg::~PKWVanishingPointDlg() {
  // A slider may never have had a window, or may have lost it already, so both the handle and the
  // window are checked before the destruction.
  for (KxWPopupSlider* slider : {&m_angleSlider, &m_widthSlider})
    if (slider->GetHandle() && ::IsWindow(slider->GetHandle())) ::DestroyWindow(slider->GetHandle());
}

PKWVanishingPointDlg::Placement& PKWVanishingPointDlg::RememberedPlacement() {
  // One placement serves every instance for the life of the process: OnDestroy stores it and the
  // next OnInitDialog reads it.
  static Placement placement;
  return placement;
}

const PkDialogTemplate* PKWVanishingPointDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

// Must come before the page is initialised, because OnInitDialog loads the settings and connects
// the handles only if a filter is set.
void PKWVanishingPointDlg::SetTarget(PKPageDocument* document, PKFilterVanishingPoint* filter) {
  m_document = document;
  m_filter = filter;
}

PKPageEditViewBase* PKWVanishingPointDlg::View() const {
  return m_document ? PKPageDocument::FindPageEditView(m_document) : nullptr;
}

PKFilterControl* PKWVanishingPointDlg::Control() const {
  return m_document ? m_document->GetFilterControl() : nullptr;
}

KxWFlatButton* PKWVanishingPointDlg::GetModeButton(int id) {
  return id == kHandButton ? &m_hand : id == kPlaceButton ? &m_place : id == kDeletePointButton ? &m_deletePoint
                                                                                                 : nullptr;
}

void PKWVanishingPointDlg::BindControls() {
  RegisterControl(&m_angle, kAngleEdit);
  RegisterControl(&m_width, kWidthEdit);
  RegisterControl(&m_angleButton, kAngleButton);
  RegisterControl(&m_widthButton, kWidthButton);
  RegisterControl(&m_hand, kHandButton);
  RegisterControl(&m_place, kPlaceButton);
  RegisterControl(&m_deletePoint, kDeletePointButton);
}

int PKWVanishingPointDlg::OnInitDialog() {
  HWND h = m_hWnd;
  ::ShowWindow(::GetDlgItem(h, IDOK), SW_HIDE);
  ::ShowWindow(::GetDlgItem(h, IDCANCEL), SW_HIDE);
  const Placement& place = RememberedPlacement();
  // A width or height of -1 means that no placement is remembered, and the window stays where it
  // was created.
  if (place.width != -1 && place.height != -1)
    ::MoveWindow(h, place.left, place.top, place.width, place.height, FALSE);
  // The width, with a one-decimal slider (Shift: steps of 1.0).
  m_width.SetRealFormat(1.0, kMaxLineWidth, kMinLineWidth, kLineWidthFallback, 1, "%.1f");
  m_width.SetUnitText("mm");
  m_widthSlider.BindEdit(&m_width, 1);
  m_widthSlider.m_nPageStep = 10;
  m_widthButton.SetPopup(&m_widthSlider);
  if (m_filter) m_width.SetReal(m_filter->settings.LineWidth, nullptr);
  // The mode and action buttons.
  SetUpButton(m_hand, kHandBitmap, kHandHint);
  SetUpButton(m_place, kPlaceBitmap, kPlaceHint);
  SetUpButton(m_deletePoint, kDeletePointBitmap, kDeletePointHint);
  m_hand.SetCheck(0, 0);
  m_place.SetCheck(1, 0);
  // The step, with a two-decimal slider (Shift: steps of 1.00).
  m_angle.SetRealFormat(1.0, kMaxAngle, kMinAngle, kAngleFallback, 1, "%.2f");
  m_angleSlider.BindEdit(&m_angle, 2);
  m_angleSlider.m_nPageStep = 100;
  m_angleButton.SetPopup(&m_angleSlider);
  if (!m_filter) {
    m_busy = 0;
    return 1;
  }
  D& s = m_filter->settings;
  // A stored step finer than the page offers is raised to the finest one;
  // the effect is then changed (it draws otherwise than it did).
  const int raised = !(s.LineAngle >= kMinAngle);
  // The test above is a negated comparison, so a step that is not a number is raised too, just
  // like one that is too small.
  if (raised) s.LineAngle = kMinAngle;
  m_angle.SetReal(s.LineAngle, nullptr);
  SetCheck(h, kClearLayerCheck, m_filter->GetClearLayer());
  PKPageEditViewBase* view = View();
  // Only a PKPageView has this mode; another kind of view is left as it is. Finish switches the
  // mode off again.
  if (auto* page = dynamic_cast<PKPageView*>(view)) page->SetEffectLineMode(1);
  if (PKFilterControl* control = Control()) {
    control->SetPointCount(D::kMaxPoints);
    control->SetPlacementMode(1);
    control->SetFilter(m_filter);
    // The hand button was unchecked above, so the page opens with clicks placing new points.
    control->SetClickToPlace(m_hand.GetCheck() ? 0 : 1);
    control->SetDragLocked(0);
    // Handles below PointCount take their stored positions and the others are marked as not
    // placed. With a count of 3, handles 0 to 2 are placed, and none remains from an earlier use
    // of the control.
    for (int i = 0; i < D::kMaxPoints; ++i) {
      if (i < s.PointCount) {
        control->SetHandlePoint(i, s.Points[i][0], s.Points[i][1]);
        control->SetPlaced(i, 1);
      } else {
        control->SetPlaced(i, 0);
      }
    }
    // The listener holds a bare pointer to this dialog, so it must be removed before the dialog
    // goes; Finish and OnDestroy both see to that.
    control->SetPressListener([this] { OnSelectedPointChanged(); });
  }
  SetCheck(h, kApplyAllCheck, s.ApplyAll);
  // The step belongs to a grabbed point, so its controls stay off until OnSelectedPointChanged
  // finds one.
  EnableAngle(0);
  if (view) view->Update(0, 1);
  // Opening the page does not count as a change unless the step had to be raised.
  m_filter->SetChanged(raised);
  // Handlers act from here on (setting the edits above notified them).
  m_busy = 0;
  return 1;
}

void PKWVanishingPointDlg::EnableAngle(int enable) {
  const BOOL on = enable ? TRUE : FALSE;
  ::EnableWindow(::GetDlgItem(m_hWnd, kAngleEdit), on);
  ::EnableWindow(::GetDlgItem(m_hWnd, kAngleButton), on);
  if (m_angleSlider.GetHandle()) ::EnableWindow(m_angleSlider.GetHandle(), on);
}

void PKWVanishingPointDlg::RedrawPreview() {
  if (!m_filter) return;
  {
    // The inner block ends the wait cursor before the view is updated.
    WaitCursor wait;
    m_filter->Render(1, m_filter->GetClearLayer() ? 0 : 1);
  }
  if (PKPageEditViewBase* view = View()) view->Update(1, 1);
}

double PKWVanishingPointDlg::AngleValue() {
  // The fallback is set beforehand because the result of GetReal is not checked, and anything
  // below the minimum is then raised to it.
  double value = kAngleFallback;
  m_angle.GetReal(&value, 0);
  return value < kMinAngle ? kMinAngle : value;
}

// Gives the step to the placed points, or only to the grabbed ones when all is 0, and returns 1 if
// a point really changed, which callers use to decide on a redraw. With steps 5, 10 and 5, giving
// 5 to all writes only the second entry and returns 1; a second call returns 0.
int PKWVanishingPointDlg::GiveStep(double step, int all) {
  PKFilterControl* control = Control();
  if (!control || !m_filter) return 0;
  D& s = m_filter->settings;
  int changed = 0;
  for (int i = 0; i < D::kMaxPoints; ++i) {
    if (!control->IsPlaced(i) || (!all && !control->IsGrabbed(i))) continue;
    if (m_filter->StepOf(i) == step) continue;
    // The entries are addressed by the handle number.
    s.PointAngles[i] = step;
    changed = 1;
  }
  return changed;
}

// Shows the step of the grabbed point, the one with the lowest number if several are grabbed. With
// none grabbed, the general step is shown and the controls are disabled.
void PKWVanishingPointDlg::OnSelectedPointChanged() {
  if (m_busy || m_closing || !m_filter || !m_hWnd) return;
  PKFilterControl* control = Control();
  int grabbed = -1;
  for (int i = 0; control && i < D::kMaxPoints && grabbed < 0; ++i)
    if (control->IsGrabbed(i)) grabbed = i;
  if (grabbed >= 0) {
    m_angle.SetReal(m_filter->StepOf(grabbed), nullptr);
    EnableAngle(1);
  } else {
    m_angle.SetReal(m_filter->settings.LineAngle, nullptr);
    EnableAngle(0);
  }
}

void PKWVanishingPointDlg::OnAngleChanged() {
  if (m_busy || m_closing || !m_filter) return;
  const double value = AngleValue();
  // The points are compared before LineAngle takes the new value. The effect counts as changed in
  // any case, but it is redrawn only if a point got a different step.
  const int changed = GiveStep(value, m_filter->settings.ApplyAll);
  m_filter->settings.LineAngle = value;
  m_filter->SetChanged(1);
  if (changed) RedrawPreview();
}

void PKWVanishingPointDlg::OnWidthChanged() {
  if (m_busy || m_closing || !m_filter) return;
  double value = 0.0;
  if (!m_width.GetReal(&value, 0)) {
    // Above the range the text still says a number: it is used as the maximum.
    KxString text;
    m_width.GetTextWithoutUnit(text);
    char* end = nullptr;
    const double typed = std::strtod(text.GetStr(), &end);
    // Reached when GetReal refuses the text. A typed 3 goes on as 1.0, while text without a
    // number, or a number not above the maximum, leaves the width as it was.
    if (end == text.GetStr() || !(typed > kMaxLineWidth)) return;
    value = kMaxLineWidth;
  }
  if (value > kMaxLineWidth) value = kMaxLineWidth;
  // An equal width stops here, so a notification without a real change neither marks the effect
  // nor redraws it.
  if (value == m_filter->settings.LineWidth) return;
  m_filter->settings.LineWidth = value;
  m_filter->SetChanged(1);
  RedrawPreview();
}

void PKWVanishingPointDlg::OnDragModeCommand(int id) {
  if (m_closing || m_busy) return;
  // Any id other than the place button counts as the hand, and exactly one of the two buttons ends
  // up checked.
  const int placing = id == kPlaceButton ? 1 : 0;
  m_hand.SetCheck(placing ? 0 : 1, 1);
  m_place.SetCheck(placing, 1);
  // Placement: a click puts the next point; hand: only existing points move.
  if (PKFilterControl* control = Control()) control->SetClickToPlace(placing);
}

void PKWVanishingPointDlg::OnDeleteAll() {
  if (m_busy || m_closing || !m_filter) return;
  // Clearing the count is enough for the settings: the old coordinates stay in the array, but
  // loading reads only the first PointCount entries.
  m_filter->settings.PointCount = 0;
  if (PKFilterControl* control = Control())
    for (int i = 0; i < D::kMaxPoints; ++i) control->SetPlaced(i, 0);
  m_filter->SetChanged(1);
  RedrawPreview();
}

void PKWVanishingPointDlg::OnDeletePoint() {
  if (m_busy || m_closing || !m_filter) return;
  PKFilterControl* control = Control();
  if (!control) return;
  D& s = m_filter->settings;
  // The remaining points are gathered in local arrays and written back after the loop, so no entry
  // is overwritten while StepOf is still being asked.
  int32_t points[D::kMaxPoints][2];
  double steps[D::kMaxPoints];
  int count = 0, removed = 0;
  for (int i = 0; i < D::kMaxPoints; ++i) {
    if (!control->IsPlaced(i)) continue;
    if (control->IsGrabbed(i)) {
      control->SetPlaced(i, 0);
      removed = 1;
      continue;
    }
    const KxPoint p = control->GetHandlePoint(i);
    points[count][0] = p.x;
    points[count][1] = p.y;
    steps[count] = m_filter->StepOf(i);
    ++count;
  }
  s.PointCount = count;
  for (int i = 0; i < count; ++i) {
    s.Points[i][0] = points[i][0];
    s.Points[i][1] = points[i][1];
    s.PointAngles[i] = steps[i];
  }
  m_filter->SetChanged(1);
  // Without a grabbed point nothing is redrawn, although the settings were written back and marked
  // as changed.
  if (removed) RedrawPreview();
}

void PKWVanishingPointDlg::OnApplyAll() {
  if (m_busy || m_closing || !m_filter) return;
  m_filter->settings.ApplyAll = IsChecked(m_hWnd, kApplyAllCheck);
  m_filter->SetChanged(1);
  // Switching the option on gives the step in the edit to every placed point at once; switching it
  // off leaves the steps of the points alone.
  if (m_filter->settings.ApplyAll && GiveStep(AngleValue(), 1)) RedrawPreview();
}

void PKWVanishingPointDlg::OnClearLayer() {
  if (m_busy || m_closing || !m_filter) return;
  // The new state is set before Regenerate runs, and as in RedrawPreview the wait cursor ends
  // before the view is updated.
  m_filter->SetClearLayer(IsChecked(m_hWnd, kClearLayerCheck));
  m_filter->SetChanged(1);
  PKPageEditViewBase* view = View();
  {
    WaitCursor wait;
    m_filter->Regenerate(view, 1);
  }
  if (view) view->Update(1, 1);
}

void PKWVanishingPointDlg::OnDestroy() {
  // The control no longer reports to a page that goes.
  if (!m_finished)
    if (PKFilterControl* control = Control()) control->SetPressListener(nullptr);
  // The placement is taken while the window still exists.
  if (m_hWnd) RememberedPlacement().Keep(m_hWnd);
  // Notifications that still arrive during the teardown meet these flags, and the handlers return
  // at once.
  m_busy = 1;
  m_closing = 1;
}

// Ends the session, accepting with ok equal to 1 and cancelling with any other value. A second
// call returns at once, so the layers are not removed or deleted twice.
int PKWVanishingPointDlg::Finish(int ok) {
  if (m_finished) return 1;
  m_finished = 1;
  m_busy = 1;
  PKFilterVanishingPoint* filter = m_filter;
  PKFilterControl* control = Control();
  if (control) control->SetPressListener(nullptr);
  if (!filter) return 1;
  // Layers, area and resolution are read before End, because they are needed afterwards to remove
  // the temporary layer and to begin again on the source layer.
  PKBitmapLayer* work = filter->GetTargetLayer();
  PKBitmapLayer* source = filter->GetSourceLayer();
  const bool made = filter->GetAttachedFilter() != nullptr;
  const KxRect area = filter->GetArea();
  const double resolution = filter->GetCoordinateResolution();
  PKPageEditViewBase* view = View();
  // Settings are stored only on acceptance, and this happens while the filter is still begun.
  filter->StoreSettings(ok == 1 ? 1 : 0);
  filter->End();
  if (source) source->SetVisible(1);
  if (work) work->SetVisible(0);
  if (auto* page = dynamic_cast<PKPageView*>(view)) page->SetEffectLineMode(0);
  PKLayerArray* array = m_document ? m_document->GetActiveLayerArray() : nullptr;
  // The temporary layer leaves the array, and the view is synchronised, before either branch below
  // deletes the layer.
  if (array && work) array->RemoveLayer(work, 0);
  if (view) view->SyncLayerArray();
  PKPageServices* services = pkGetPageServices();
  if (services) services->NotifyLayerListChanged(m_document, 1);
  if (control) control->SetFilter(nullptr);
  // From here on the handlers that edit the filter find none and return.
  m_filter = nullptr;
  // A cancel during the playback of an action also asks the command host to stop.
  if (ok != 1) {
    // Nothing changes: the temporary layer goes (with the filter it made).
    if (PKActionPalette::IsPlaying()) pkGetCommandHost()->SetStopRequested(1);
    // Without an attached filter at the start of Finish, the effect line is taken off first so
    // that it does not go with the layer.
    if (work && !made) work->DetachEffectLine();
    delete work;
  } else if (work && source) {
    // The rays drawn into the source layer as one undo step; the layer keeps
    // the settings.
    WaitCursor wait;
    // The effect line is detached before the layer is deleted, so it survives and can move to the
    // source layer, unless that layer holds it already.
    PKFilter* lines = work->DetachEffectLine();
    delete work;
    if (lines && lines != source->GetEffectLine()) source->SetEffectLine(lines);
    // This time the filter works on the source layer itself, with the area and resolution saved
    // above.
    filter->Begin(source, nullptr, nullptr, area, resolution);
    filter->BeginUndo(m_document);
    try {
      filter->Render(0, 0);
    } catch (...) {
      // A failed rendering must still end the filter; the undo step is not committed, and the
      // exception goes on to the caller.
      filter->End();
      throw;
    }
    filter->CommitUndo();
    filter->End();
    source->MarkModified();
    if (PKActionPalette::IsRecording()) {
      auto command = std::make_unique<PKFilterVanishingPointCommand>();
      try {
        if (PKFilterVanishingPointCommandSettingsData* data = command->GetSettingsData()) data->data = filter->settings;
        PKActionPalette* palette = pkGetCommandHost()->GetActionPalette();
        // The command is given up only when the palette has taken it; otherwise the smart pointer
        // frees it.
        if (palette && palette->RecordCommand(command.get())) command.release();
      } catch (...) {
        // The step is not recorded; the rays stay.
      }
    }
  }
  if (services) services->UpdatePageViews(m_document, 1, 1, 0, 0);
  return 1;
}

int PKWVanishingPointDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // Only input while the edit has the focus counts. Setting the text from code also notifies,
    // and showing another point's step would otherwise be taken as a new setting.
    if (code == EN_CHANGE && id == kAngleEdit && ::GetFocus() == m_angle.GetHandle())
      return RunMapEntry(result, [this] { OnAngleChanged(); });
    // No focus test is needed here, since OnWidthChanged ignores a width equal to the stored one.
    if (code == EN_CHANGE && id == kWidthEdit) return RunMapEntry(result, [this] { OnWidthChanged(); });
    if (code == BN_CLICKED) {
      switch (id) {
        case kHandButton:
        case kPlaceButton: return RunMapEntry(result, [this, id] { OnDragModeCommand(id); });
        case kDeleteAllButton: return RunMapEntry(result, [this] { OnDeleteAll(); });
        case kDeletePointButton: return RunMapEntry(result, [this] { OnDeletePoint(); });
        case kApplyAllCheck: return RunMapEntry(result, [this] { OnApplyAll(); });
        case kClearLayerCheck: return RunMapEntry(result, [this] { OnClearLayer(); });
        default: break;
      }
    }
  }
  // The slider changes the edit without giving it the focus, so its own notification leads to the
  // same handler; lParam tells which slider sent it.
  if (message == KxWPopupSlider::kNotify && (wParam & KxWPopupSlider::kChanged) && m_angleSlider.GetHandle() &&
      reinterpret_cast<HWND>(lParam) == m_angleSlider.GetHandle())
    return RunMapEntry(result, [this] { OnAngleChanged(); });
  if (message == WM_DRAWITEM) return ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result);
  if (message == WM_DESTROY) {
    OnDestroy();
    // The message is reported as not handled, so other processing of the destruction can follow.
    return 0;
  }
  return 0;
}

}  // namespace PKTOOL
