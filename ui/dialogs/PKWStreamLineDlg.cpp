#include "PKWStreamLineDlg.h"

#include <cstdlib>
#include <memory>

#include "PKBitmapLayer.h"
#include "PKCommandBase.h"
#include "PKCommandHost.h"
#include "PKDialogsModule.h"
#include "PKFilterControl.h"
#include "PKFilterStreamLineCommand.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageView.h"
#include "PKWEffectLinePage.h"
#include "win32/gdi.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace PKTOOL {

namespace {

using D = _STREAMLINE_DATA;
using WaitCursor = PKEffectLineWaitCursor;

constexpr int kModeIds[3] = {PKWStreamLineDlg::kHandButton, PKWStreamLineDlg::kMoveButton,
                             PKWStreamLineDlg::kMoveDrawingButton};
constexpr int32_t kModes[3] = {PKFilterStreamLine::kEditHand, PKFilterStreamLine::kEditMove,
                               PKFilterStreamLine::kEditMoveDrawing};
constexpr uint16_t kModeBitmaps[3] = {163, 978, 169};
constexpr UINT kModeHints[3] = {15313, 15314, 15315};
constexpr UINT kLastUsedText = 15551;
// The arrangement radio buttons and the ArrangeType each stands for.
constexpr int kArrangeIds[3] = {PKWStreamLineDlg::kArrangeStart, PKWStreamLineDlg::kArrangeCentre,
                                PKWStreamLineDlg::kArrangeEnd};
constexpr int32_t kArrangeTypes[3] = {1, 0, 2};
constexpr int kCountRow = 0;

void SetCheck(HWND dialog, int id, int on) { ::CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
int IsChecked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

void AddString(HWND combo, UINT message, const char* text) {
  ::SendMessageA(combo, message, 0, reinterpret_cast<LPARAM>(text));
}

// Whether an edit's text (its unit aside) starts with a number.
bool HoldsNumber(KxWEdit& edit) {
  KxString text;
  edit.GetTextWithoutUnit(text);
  const char* start = text.GetStr();
  char* end = nullptr;
  std::strtod(start ? start : "", &end);
  return start && end != start;
}

std::unique_ptr<PKCommandBase> StreamLineStep(const PKFilter& filter) {
  auto command = std::make_unique<PKFilterStreamLineCommand>();
  if (PKFilterStreamLineCommandSettingsData* data = command->GetSettingsData())
    data->data = static_cast<const PKFilterStreamLine&>(filter).settings;
  return command;
}

}  // namespace

const PKWStreamLineDlg::NumberRow PKWStreamLineDlg::kRows[kNumberCount] = {
    {kCountEdit, 1343, 1.0, 300.0, 8.0, "", nullptr, 0, nullptr},
    {1255, 1256, 1.0, 600.0, 30.0, "mm", &D::LineLength, 0, nullptr},
    {1360, 1361, 0.0, 4.0, 0.0, "", &D::DisturbLength, 1254, &D::LengthCheck},
    {1077, 1190, 0.0, 10.0, 0.25, "mm", &D::LineWidth, 0, nullptr},
    {1024, 1199, 0.0, 4.0, 0.0, "", &D::DisturbLineWidth, 1257, &D::WidthCheck},
    {1050, 1052, 0.0, 359.9, 0.0, nullptr, &D::Angle, 0, nullptr},
    {1025, 1200, 0.0, 4.0, 0.0, "", &D::DisturbAngle, 1260, &D::AngleCheck},
    {1023, 1198, -100.0, 100.0, 0.0, "%", &D::Curve, 0, nullptr},
    {1027, 1202, 0.0, 4.0, 0.0, "", &D::DisturbCurve, 1234, &D::CurveCheck},
    {1021, 1194, 0.0, 50.0, 2.0, "mm", &D::CenterLength, 0, nullptr},
    {1028, 1203, 0.0, 4.0, 0.0, "", &D::DisturbCenterLength, 1262, &D::CenterLengthCheck},
    {1020, 1193, 0.0, 150.0, 0.0, "mm", &D::LineLag, 0, nullptr},
};

PKWStreamLineDlg::PKWStreamLineDlg() {
  for (KxWFlatButton& popup : m_popups) popup.SetStyle(KxWFlatButton::kPopup, 0);
  for (KxWFlatButton& mode : m_modes) mode.SetStyle(KxWFlatButton::kCheck, 0);
}

PKWStreamLineDlg::~PKWStreamLineDlg() {
  for (KxWPopupSlider& slider : m_sliders)
    if (slider.GetHandle() && ::IsWindow(slider.GetHandle())) ::DestroyWindow(slider.GetHandle());
}

PKWStreamLineDlg::Placement& PKWStreamLineDlg::RememberedPlacement() {
  static Placement placement;
  return placement;
}

const PkDialogTemplate* PKWStreamLineDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWStreamLineDlg::SetTarget(PKPageDocument* document, PKFilterStreamLine* filter) {
  m_document = document;
  m_filter = filter;
}

int PKWStreamLineDlg::IsChanged() const { return m_filter ? m_filter->IsChanged() : 0; }

PKPageEditViewBase* PKWStreamLineDlg::View() const {
  return m_document ? PKPageDocument::FindPageEditView(m_document) : nullptr;
}

void PKWStreamLineDlg::RefreshView(int all) {
  if (PKPageEditViewBase* view = View()) view->Update(all, 1);
}

KxWFlatButton* PKWStreamLineDlg::GetEditModeButton(int id) {
  for (int i = 0; i < 3; ++i)
    if (kModeIds[i] == id) return &m_modes[i];
  return nullptr;
}

void PKWStreamLineDlg::BindControls() {
  for (int i = 0; i < kNumberCount; ++i) {
    RegisterControl(&m_edits[i], kRows[i].edit);
    RegisterControl(&m_popups[i], kRows[i].button);
  }
  for (int i = 0; i < 3; ++i) RegisterControl(&m_modes[i], kModeIds[i]);
}

int PKWStreamLineDlg::RowOfControl(int id) const {
  for (int i = 0; i < kNumberCount; ++i)
    if (kRows[i].edit == id || kRows[i].check == id) return i;
  return -1;
}

int PKWStreamLineDlg::OnInitDialog() {
  m_initialising = 1;
  HWND h = m_hWnd;
  ::ShowWindow(::GetDlgItem(h, IDOK), SW_HIDE);
  ::ShowWindow(::GetDlgItem(h, IDCANCEL), SW_HIDE);
  // The numbers: range, unit, slider with one decimal, the button that
  // opens it. The count is a whole number.
  for (int i = 0; i < kNumberCount; ++i) {
    const NumberRow& row = kRows[i];
    pkSetUpEffectLineNumber(m_edits[i], m_sliders[i], m_popups[i], row.minimum, row.maximum, row.fallback, row.unit,
                            i == kCountRow);
  }
  pkSetUpEffectLineModes(m_modes, kModeBitmaps, kModeHints, 3);
  // The colour list by the layer's depth, the preview precisions.
  const PKLayer* layer = !m_filter ? nullptr : m_filter->GetLayer() ? m_filter->GetLayer() : m_filter->GetTargetLayer();
  m_twoBitList = layer && layer->GetBitDepth() == 2;
  pkFillEffectLineLists(::GetDlgItem(h, kPasteModeList), m_twoBitList, ::GetDlgItem(h, kPreviewCombo));
  // The sets.
  FillSetCombo();
  ::SendMessageA(::GetDlgItem(h, kPresetList), CB_SETCURSEL, 0, 0);
  const Placement& place = RememberedPlacement();
  if (place.width != -1 && place.height != -1)
    ::MoveWindow(h, place.left, place.top, place.width, place.height, FALSE);
  if (!m_filter) {
    m_initialising = 0;
    return 1;
  }
  // A new effect starts in the middle of what the view shows.
  PKPageEditViewBase* view = View();
  if (m_filter->GetCenterOnView() && view && m_document) {
    const KxPoint centre = view->GetVisibleCentre();
    const KxPoint origin = view->GetFrameOrigin(m_document->GetPageInfo()->GetBaseResolution(), 0);
    m_filter->settings.CenterX = centre.x + origin.x;
    m_filter->settings.CenterY = centre.y + origin.y;
    m_filter->SetChanged(1);
  }
  ShowSettings();
  // The guides on, the centre handle on the page.
  if (auto* page = dynamic_cast<PKPageView*>(view)) page->SetEffectLineMode(1);
  if (PKFilterControl* control = m_document ? m_document->GetFilterControl() : nullptr) {
    control->SetPointCount(1);
    control->SetPlacementMode(0);
    control->SetFilter(m_filter);
    control->SetClickToPlace(m_filter->GetEditMode() == PKFilterStreamLine::kEditHand ? 0 : 1);
    control->SetHandlePoint(0, m_filter->settings.CenterX, m_filter->settings.CenterY);
  }
  // The first preview.
  {
    WaitCursor wait;
    m_filter->Render(1, m_filter->GetClearLayer() ? 0 : 1);
  }
  m_filter->SetChanged(0);
  RefreshView(1);
  m_initialising = 0;
  return 1;
}

void PKWStreamLineDlg::ShowSettings() {
  if (!m_filter) return;
  const D& s = m_filter->settings;
  HWND h = m_hWnd;
  for (int i = 0; i < kNumberCount; ++i) {
    if (kRows[i].field) m_edits[i].SetReal(s.*kRows[i].field, nullptr);
    else m_edits[i].SetInt(s.LineCount);
    if (kRows[i].check) SetCheck(h, kRows[i].check, s.*kRows[i].checkField);
  }
  for (int i = 0; i < 3; ++i) SetCheck(h, kArrangeIds[i], s.ArrangeType == kArrangeTypes[i]);
  SetCheck(h, kInLineCheck, s.InLineCheck);
  SetCheck(h, kOutLineCheck, s.OutLineCheck);
  SetCheck(h, kClearLayerCheck, m_filter->GetClearLayer());
  // White and white background show as black and black background on a
  // layer that has no white.
  ::SendMessageA(::GetDlgItem(h, kPasteModeList), CB_SETCURSEL,
                 pkPasteModeEntry(m_twoBitList ? s.Color : m_filter->GetPasteModeForLayer(), m_twoBitList), 0);
  ::SendMessageA(::GetDlgItem(h, kPreviewCombo), CB_SETCURSEL, m_filter->GetPreviewQuality(), 0);
  const int low = m_filter->IsLowResolution() ? 1 : 0;
  ::EnableWindow(::GetDlgItem(h, kOverSamplingCheck), low ? TRUE : FALSE);
  SetCheck(h, kOverSamplingCheck, low && s.OverSampling);
  for (int i = 0; i < 3; ++i) m_modes[i].SetCheck(m_filter->GetEditMode() == kModes[i] ? 1 : 0, 1);
}

void PKWStreamLineDlg::FillSetCombo() {
  HWND combo = ::GetDlgItem(m_hWnd, kPresetList);
  ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  KxString text;
  LoadDialogsString(text, kLastUsedText);
  AddString(combo, CB_ADDSTRING, text.GetStr());
  for (const D& set : GetStreamLineSets()) AddString(combo, CB_ADDSTRING, set.Name);
}

void PKWStreamLineDlg::RedrawPreview() {
  if (!m_filter) return;
  {
    WaitCursor wait;
    m_filter->Render(1, m_filter->GetClearLayer() ? 0 : 1);
  }
  RefreshView(1);
}

void PKWStreamLineDlg::OnEditModeClick(int id) {
  if (m_initialising || !m_filter) return;
  int32_t mode = PKFilterStreamLine::kEditHand;
  for (int i = 0; i < 3; ++i) {
    m_modes[i].SetCheck(kModeIds[i] == id ? 1 : 0, 1);
    if (kModeIds[i] == id) mode = kModes[i];
  }
  m_filter->SetEditMode(mode);
  if (PKFilterControl* control = m_document ? m_document->GetFilterControl() : nullptr)
    control->SetClickToPlace(mode == PKFilterStreamLine::kEditHand ? 0 : 1);
  RefreshView(0);
}

void PKWStreamLineDlg::CommitNumber(int row) {
  if (m_initialising || !m_filter || row < 0 || row >= kNumberCount) return;
  D& s = m_filter->settings;
  // Text that is no number shows the fallback and changes nothing.
  if (!HoldsNumber(m_edits[row])) {
    if (kRows[row].field) m_edits[row].SetReal(kRows[row].fallback, nullptr);
    else m_edits[row].SetInt(int(kRows[row].fallback));
    return;
  }
  if (!kRows[row].field) {
    int count = 0;
    m_edits[row].GetInt(&count, 1);
    if (count == s.LineCount) return;
    s.LineCount = count;
    m_filter->SetChanged(1);
    RedrawPreview();
    return;
  }
  double value = 0.0;
  m_edits[row].GetReal(&value, 1);
  // The field shows its value with one decimal: an edit left as it showed
  // the value changes nothing (0.25 stays 0.25, not the 0.2 shown).
  if (pkEditShowsField(m_edits[row], value, s.*kRows[row].field) || value == s.*kRows[row].field) return;
  s.*kRows[row].field = value;
  m_filter->SetChanged(1);
  if (kRows[row].check && value > 0.0) {
    s.*kRows[row].checkField = 1;
    SetCheck(m_hWnd, kRows[row].check, 1);
  }
  RedrawPreview();
}

void PKWStreamLineDlg::OnCheck(int id) {
  if (m_initialising || !m_filter) return;
  D& s = m_filter->settings;
  const int on = IsChecked(m_hWnd, id);
  if (id == kOverSamplingCheck) {
    // Only the final drawing oversamples.
    s.OverSampling = on;
    return;
  }
  if (id == kClearLayerCheck) {
    m_filter->SetClearLayer(on);
    m_filter->SetChanged(1);
    {
      WaitCursor wait;
      m_filter->Regenerate(View(), 1);
    }
    RefreshView(1);
    return;
  }
  if (id == kInLineCheck) s.InLineCheck = on;
  else if (id == kOutLineCheck) s.OutLineCheck = on;
  else {
    const int row = RowOfControl(id);
    if (row < 0 || !kRows[row].checkField) return;
    s.*kRows[row].checkField = on;
  }
  m_filter->SetChanged(1);
  RedrawPreview();
}

void PKWStreamLineDlg::OnArrange(int id) {
  if (m_initialising || !m_filter) return;
  for (int i = 0; i < 3; ++i)
    if (kArrangeIds[i] == id) m_filter->settings.ArrangeType = kArrangeTypes[i];
  for (int i = 0; i < 3; ++i) SetCheck(m_hWnd, kArrangeIds[i], m_filter->settings.ArrangeType == kArrangeTypes[i]);
  m_filter->SetChanged(1);
  RedrawPreview();
}

void PKWStreamLineDlg::OnAlign() {
  if (m_initialising || !m_filter) return;
  for (double& lag : m_filter->settings.LagTable) lag = 0.0;
  m_filter->SetChanged(1);
  RedrawPreview();
}

void PKWStreamLineDlg::OnColorChosen() {
  if (m_initialising || !m_filter) return;
  const int entry = static_cast<int>(::SendMessageA(::GetDlgItem(m_hWnd, kPasteModeList), CB_GETCURSEL, 0, 0));
  if (entry < 0) return;
  m_filter->settings.Color = pkPasteModeOfEntry(entry, m_twoBitList);
  m_filter->SetChanged(1);
  RedrawPreview();
}

void PKWStreamLineDlg::OnPreviewChosen() {
  if (m_initialising || !m_filter) return;
  const int entry = static_cast<int>(::SendMessageA(::GetDlgItem(m_hWnd, kPreviewCombo), CB_GETCURSEL, 0, 0));
  m_filter->SetPreviewQuality(entry);
  RedrawPreview();
}

void PKWStreamLineDlg::OnRegenerate() {
  if (m_initialising || !m_filter) return;
  // The state the last drawing left seeds the next pattern.
  m_filter->settings.RandomBase = m_filter->GetRandomState();
  m_filter->SetChanged(1);
  RedrawPreview();
}

void PKWStreamLineDlg::TakeSettings(const D& from, int keepCentre) {
  D& s = m_filter->settings;
  const int32_t x = s.CenterX, y = s.CenterY;
  s = from;
  if (keepCentre) {
    s.CenterX = x;
    s.CenterY = y;
  } else if (PKFilterControl* control = m_document ? m_document->GetFilterControl() : nullptr) {
    // The handle goes with the strokes.
    control->SetHandlePoint(0, s.CenterX, s.CenterY);
  }
  m_filter->SetChanged(1);
  m_initialising = 1;
  ShowSettings();
  m_initialising = 0;
}

void PKWStreamLineDlg::OnSetChosen() {
  if (m_initialising || !m_filter) return;
  const int entry = static_cast<int>(::SendMessageA(::GetDlgItem(m_hWnd, kPresetList), CB_GETCURSEL, 0, 0));
  const auto& sets = GetStreamLineSets();
  if (entry < 0 || entry > static_cast<int>(sets.size())) return;
  TakeSettings(entry == 0 ? GetLastUsedStreamLine() : sets[size_t(entry - 1)], 1);
  RedrawPreview();
}

int PKWStreamLineDlg::RunSetDialog(int start, int* chosen) {
  PKWStreamLineSetDlg dialog(GetStreamLineSets(), m_filter->settings, start);
  HWND owner = m_hWnd ? m_hWnd : pkGetCommandHost()->GetMainWindow();
  if (dialog.DoModal(owner) != IDOK) return 0;
  *chosen = dialog.GetChosen();
  return 1;
}

void PKWStreamLineDlg::OnEditSets() {
  if (m_initialising || !m_filter) return;
  HWND combo = ::GetDlgItem(m_hWnd, kPresetList);
  const int before = static_cast<int>(::SendMessageA(combo, CB_GETCURSEL, 0, 0));
  int chosen = -1;
  if (!RunSetDialog(before - 1, &chosen)) return;
  FillSetCombo();
  if (before <= 0) {
    ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
    return;
  }
  // A set stays chosen: the strokes move to its stored centre.
  const auto& sets = GetStreamLineSets();
  const bool inList = chosen >= 0 && chosen < static_cast<int>(sets.size());
  ::SendMessageA(combo, CB_SETCURSEL, inList ? chosen + 1 : 0, 0);
  TakeSettings(inList ? sets[size_t(chosen)] : GetLastUsedStreamLine(), 0);
  RedrawPreview();
}

void PKWStreamLineDlg::OnEditReturn(HWND edit) { CommitNumber(RowOfControl(::GetDlgCtrlID(edit))); }

int PKWStreamLineDlg::Close(int result) {
  if (m_closing) return 1;
  m_closing = 1;
  m_initialising = 1;
  PKFilterStreamLine* filter = m_filter;
  m_filter = nullptr;
  pkFinishEffectLinePage(m_document, filter, result == 1 ? 1 : 0, &StreamLineStep);
  return 1;
}

int PKWStreamLineDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    for (int modeId : kModeIds)
      if (id == modeId && code == BN_CLICKED) return RunMapEntry(result, [this, id] { OnEditModeClick(id); });
    const int row = RowOfControl(id);
    // Committed when the edit loses the focus or Enter is pressed in it.
    if (row >= 0 && kRows[row].edit == id && (code == EN_KILLFOCUS || code == 1))
      return RunMapEntry(result, [this, row] { CommitNumber(row); });
    if (code == BN_CLICKED) {
      switch (id) {
        case kRegenerateButton: return RunMapEntry(result, [this] { OnRegenerate(); });
        case kEditSetsButton: return RunMapEntry(result, [this] { OnEditSets(); });
        case kAlignButton: return RunMapEntry(result, [this] { OnAlign(); });
        case kArrangeStart: case kArrangeCentre: case kArrangeEnd:
          return RunMapEntry(result, [this, id] { OnArrange(id); });
        case kInLineCheck: case kOutLineCheck: case kClearLayerCheck: case kOverSamplingCheck:
          return RunMapEntry(result, [this, id] { OnCheck(id); });
        default:
          if (row >= 0 && kRows[row].check == id) return RunMapEntry(result, [this, id] { OnCheck(id); });
      }
    }
    if (code == CBN_SELCHANGE) {
      if (id == kPasteModeList) return RunMapEntry(result, [this] { OnColorChosen(); });
      if (id == kPreviewCombo) return RunMapEntry(result, [this] { OnPreviewChosen(); });
      if (id == kPresetList) return RunMapEntry(result, [this] { OnSetChosen(); });
    }
  }
  if (message == KxWPopupSlider::kNotify && wParam == KxWPopupSlider::kFinished) {
    for (int i = 0; i < kNumberCount; ++i)
      if (m_sliders[i].GetHandle() && reinterpret_cast<HWND>(lParam) == m_sliders[i].GetHandle())
        return RunMapEntry(result, [this, i] { CommitNumber(i); });
  }
  if (message == WM_DRAWITEM) return ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result);
  if (message == WM_DESTROY) {
    m_initialising = 1;
    RememberedPlacement().Keep(hwnd);
    return 0;
  }
  return 0;
}

}  // namespace PKTOOL
