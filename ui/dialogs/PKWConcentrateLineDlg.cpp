#include "PKWConcentrateLineDlg.h"
#include "PKWEffectLinePage.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "PKActionPalette.h"
#include "PKBitmapLayer.h"
#include "PKCommandHost.h"
#include "PKDialogsModule.h"
#include "PKFilterConcentrateLineCommand.h"
#include "PKFilterControl.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKPageView.h"
#include "win32/gdi.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace PKTOOL {

namespace {

using D = _CONCENTRATELINE_DATA;

constexpr int kModeIds[4] = {PKWConcentrateLineDlg::kHandButton, PKWConcentrateLineDlg::kMoveButton,
                             PKWConcentrateLineDlg::kDrawLagButton, PKWConcentrateLineDlg::kShapeLagButton};
constexpr uint16_t kModeBitmaps[4] = {163, 978, 169, 1069};
constexpr UINT kModeHints[4] = {15313, 15314, 15315, 15316};
constexpr UINT kLastUsedText = 15551;

using WaitCursor = PKEffectLineWaitCursor;

void SetCheck(HWND dialog, int id, int on) { ::CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
int IsChecked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

void AddString(HWND combo, UINT message, const char* text) {
  ::SendMessageA(combo, message, 0, reinterpret_cast<LPARAM>(text));
}


}  // namespace

const PKWConcentrateLineDlg::NumberRow PKWConcentrateLineDlg::kRows[kNumberCount] = {
    {1255, 1256, 1.0, 600.0, 20.0, "mm", &D::LineLength, 0, nullptr},
    {1360, 1361, 0.0, 4.0, 0.0, "", &D::DisturbLength, 1254, &D::LengthCheck},
    {1077, 1190, 0.0, 10.0, 0.25, "mm", &D::LineWidth, 0, nullptr},
    {1024, 1199, 0.0, 4.0, 0.0, "", &D::DisturbLineWidth, 1257, &D::WidthCheck},
    {1050, 1052, 0.5, 50.0, 2.5, nullptr, &D::Angle, 0, nullptr},
    {1025, 1200, 0.0, 4.0, 0.0, "", &D::DisturbAngle, 1260, &D::AngleCheck},
    {1023, 1198, -100.0, 100.0, 0.0, "%", &D::Curve, 0, nullptr},
    {1027, 1202, 0.0, 4.0, 0.0, "", &D::DisturbCurve, 1234, &D::CurveCheck},
    {1021, 1194, 0.0, 300.0, 0.0, "mm", &D::CenterLength, 0, nullptr},
    {1028, 1203, 0.0, 4.0, 0.0, "", &D::DisturbCenterLength, 1262, &D::CenterLengthCheck},
    {kLagEdit, 1193, 0.0, 150.0, 10.0, "mm", &D::LineLag, 0, nullptr},
};

PKWConcentrateLineDlg::PKWConcentrateLineDlg() {
  for (KxWFlatButton& popup : m_popups) popup.SetStyle(KxWFlatButton::kPopup, 0);
  for (KxWFlatButton& mode : m_modes) mode.SetStyle(KxWFlatButton::kCheck, 0);
}

PKWConcentrateLineDlg::~PKWConcentrateLineDlg() {
  for (KxWPopupSlider& slider : m_sliders)
    if (slider.GetHandle() && ::IsWindow(slider.GetHandle())) ::DestroyWindow(slider.GetHandle());
}

PKWConcentrateLineDlg::Placement& PKWConcentrateLineDlg::RememberedPlacement() {
  static Placement placement;
  return placement;
}

const PkDialogTemplate* PKWConcentrateLineDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWConcentrateLineDlg::SetTarget(PKPageDocument* document, PKFilterConcentrateLine* filter) {
  m_document = document;
  m_filter = filter;
}

int PKWConcentrateLineDlg::IsChanged() const { return m_filter ? m_filter->IsChanged() : 0; }

PKPageEditViewBase* PKWConcentrateLineDlg::View() const {
  return m_document ? PKPageDocument::FindPageEditView(m_document) : nullptr;
}

void PKWConcentrateLineDlg::RefreshView() {
  if (PKPageEditViewBase* view = View()) view->Update(1, 0);
}

void PKWConcentrateLineDlg::BindControls() {
  for (int i = 0; i < kNumberCount; ++i) {
    RegisterControl(&m_edits[i], kRows[i].edit);
    RegisterControl(&m_popups[i], kRows[i].button);
  }
  for (int i = 0; i < 4; ++i) RegisterControl(&m_modes[i], kModeIds[i]);
}

int PKWConcentrateLineDlg::RowOfControl(int id) const {
  for (int i = 0; i < kNumberCount; ++i)
    if (kRows[i].edit == id || kRows[i].check == id) return i;
  return -1;
}

int PKWConcentrateLineDlg::OnInitDialog() {
  m_initialising = 1;
  HWND h = m_hWnd;
  ::ShowWindow(::GetDlgItem(h, IDOK), SW_HIDE);
  ::ShowWindow(::GetDlgItem(h, IDCANCEL), SW_HIDE);
  // 1. The numbers: range, unit, slider with one decimal, the button that
  // opens it.
  for (int i = 0; i < kNumberCount; ++i) {
    const NumberRow& row = kRows[i];
    pkSetUpEffectLineNumber(m_edits[i], m_sliders[i], m_popups[i], row.minimum, row.maximum, row.fallback, row.unit, 0);
  }
  // 4. The edit-mode buttons.
  pkSetUpEffectLineModes(m_modes, kModeBitmaps, kModeHints, 4);
  // 2, 3. The colour list by the layer's depth, the preview precisions.
  const PKBitmapLayer* layer = m_filter ? m_filter->GetTargetLayer() : nullptr;
  m_twoBitList = layer && layer->GetBitDepth() == 2;
  pkFillEffectLineLists(::GetDlgItem(h, kColorCombo), m_twoBitList, ::GetDlgItem(h, kPreviewCombo));
  // 5. The sets.
  FillSetCombo();
  ::SendMessageA(::GetDlgItem(h, kSetCombo), CB_SETCURSEL, 0, 0);
  if (!m_filter) return 1;
  // 6. A new effect starts in the middle of what the view shows.
  PKPageEditViewBase* view = View();
  if (m_filter->GetCenterOnView() && view && m_document) {
    const KxPoint centre = view->GetVisibleCentre();
    const KxPoint origin = view->GetFrameOrigin(m_document->GetPageInfo()->GetBaseResolution(), 0);
    m_filter->settings.CenterX = centre.x + origin.x;
    m_filter->settings.CenterY = centre.y + origin.y;
    m_filter->SetChanged(1);
  }
  ShowSettings();
  // 7. The guides on, the centre handle on the page.
  if (auto* page = dynamic_cast<PKPageView*>(view)) page->SetEffectLineMode(1);
  if (PKFilterControl* control = m_document ? m_document->GetFilterControl() : nullptr) {
    control->SetPointCount(1);
    control->SetHandlePoint(0, m_filter->settings.CenterX, m_filter->settings.CenterY);
    control->SetPlacementMode(0);
    control->SetFilter(m_filter);
    control->SetClickToPlace(m_filter->GetEditMode() == PKFilterConcentrateLine::kEditHand ? 0 : 1);
  }
  // 8. The first preview.
  {
    WaitCursor wait;
    m_filter->Render(1, m_filter->GetClearLayer() ? 0 : 1);
  }
  m_filter->SetChanged(0);
  RefreshView();
  m_initialising = 0;
  return 1;
}

void PKWConcentrateLineDlg::ShowSettings() {
  if (!m_filter) return;
  const D& s = m_filter->settings;
  HWND h = m_hWnd;
  for (int i = 0; i < kNumberCount; ++i) {
    m_edits[i].SetReal(s.*kRows[i].field, nullptr);
    if (kRows[i].check) SetCheck(h, kRows[i].check, s.*kRows[i].checkField);
  }
  SetCheck(h, kLagCheck, s.LagCheck);
  SetCheck(h, kInLineCheck, s.InLineCheck);
  SetCheck(h, kOutLineCheck, s.OutLineCheck);
  SetCheck(h, kClearLayerCheck, m_filter->GetClearLayer());
  ::SendMessageA(::GetDlgItem(h, kColorCombo), CB_SETCURSEL, pkPasteModeEntry(m_filter->GetPasteMode(), m_twoBitList), 0);
  ::SendMessageA(::GetDlgItem(h, kPreviewCombo), CB_SETCURSEL, m_filter->GetPreviewQuality(), 0);
  const int low = m_filter->IsLowResolution() ? 1 : 0;
  ::EnableWindow(::GetDlgItem(h, kOverSamplingCheck), low ? TRUE : FALSE);
  SetCheck(h, kOverSamplingCheck, low && s.OverSampling);
  for (int i = 0; i < 4; ++i) m_modes[i].SetCheck(m_filter->GetEditMode() == i + 1 ? 1 : 0, 1);
}

void PKWConcentrateLineDlg::FillSetCombo() {
  HWND combo = ::GetDlgItem(m_hWnd, kSetCombo);
  ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  KxString text;
  LoadDialogsString(text, kLastUsedText);
  AddString(combo, CB_ADDSTRING, text.GetStr());
  for (const D& set : ConcentrateLineSets()) AddString(combo, CB_ADDSTRING, set.Name);
}

void PKWConcentrateLineDlg::RedrawPreview() {
  if (!m_filter) return;
  {
    WaitCursor wait;
    m_filter->Render(1, m_filter->GetClearLayer() ? 0 : 1);
  }
  RefreshView();
}

void PKWConcentrateLineDlg::OnModeButton(int id) {
  if (m_initialising || !m_filter) return;
  int mode = PKFilterConcentrateLine::kEditHand;
  for (int i = 0; i < 4; ++i) {
    m_modes[i].SetCheck(kModeIds[i] == id ? 1 : 0, 1);
    if (kModeIds[i] == id) mode = i + 1;
  }
  m_filter->SetEditMode(mode);
  if (PKFilterControl* control = m_document ? m_document->GetFilterControl() : nullptr)
    control->SetClickToPlace(mode == PKFilterConcentrateLine::kEditHand ? 0 : 1);
  // Drawing or reshaping the outline: the outline, not the fixed distance,
  // gives the start of the lines.
  if (mode == PKFilterConcentrateLine::kEditDrawLag || mode == PKFilterConcentrateLine::kEditShapeLag) {
    m_filter->settings.LagCheck = 0;
    SetCheck(m_hWnd, kLagCheck, 0);
    m_filter->SetChanged(1);
  }
  RefreshView();
}

void PKWConcentrateLineDlg::CommitNumber(int row) {
  if (m_initialising || !m_filter || row < 0 || row >= kNumberCount) return;
  double value = 0.0;
  m_edits[row].GetReal(&value, 1);
  D& s = m_filter->settings;
  // The field shows its value with one decimal: an edit left as it showed
  // the value changes nothing (0.25 stays 0.25, not the 0.2 shown).
  if (pkEditShowsField(m_edits[row], value, s.*kRows[row].field)) return;
  if (row == kLagRow) {
    if (value != s.LineLag) {
      m_filter->SetLineLag(value);
      m_filter->SetLagCheck(1);
      SetCheck(m_hWnd, kLagCheck, 1);
    }
  } else if (value != s.*kRows[row].field) {
    s.*kRows[row].field = value;
    m_filter->SetChanged(1);
    if (kRows[row].check && value > 0.0) {
      s.*kRows[row].checkField = 1;
      SetCheck(m_hWnd, kRows[row].check, 1);
    }
  } else {
    return;
  }
  RedrawPreview();
}

void PKWConcentrateLineDlg::OnCheck(int id) {
  if (m_initialising || !m_filter) return;
  D& s = m_filter->settings;
  const int on = IsChecked(m_hWnd, id);
  if (id == kLagCheck) {
    m_filter->SetLagCheck(on);
    RedrawPreview();
    return;
  }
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
    RefreshView();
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

void PKWConcentrateLineDlg::OnColorChosen() {
  if (m_initialising || !m_filter) return;
  const int entry = static_cast<int>(::SendMessageA(::GetDlgItem(m_hWnd, kColorCombo), CB_GETCURSEL, 0, 0));
  if (entry < 0) return;
  m_filter->settings.Color = pkPasteModeOfEntry(entry, m_twoBitList);
  m_filter->SetChanged(1);
  RedrawPreview();
}

void PKWConcentrateLineDlg::OnPreviewChosen() {
  if (m_initialising || !m_filter) return;
  const int entry = static_cast<int>(::SendMessageA(::GetDlgItem(m_hWnd, kPreviewCombo), CB_GETCURSEL, 0, 0));
  m_filter->SetPreviewQuality(entry);
  RedrawPreview();
}

void PKWConcentrateLineDlg::OnRegenerate() {
  if (m_initialising || !m_filter) return;
  m_filter->NewRandomPattern();
  RedrawPreview();
}

void PKWConcentrateLineDlg::OnSetChosen() {
  if (m_initialising || !m_filter) return;
  const int entry = static_cast<int>(::SendMessageA(::GetDlgItem(m_hWnd, kSetCombo), CB_GETCURSEL, 0, 0));
  const auto& sets = ConcentrateLineSets();
  if (entry < 0 || entry > static_cast<int>(sets.size())) return;
  D& s = m_filter->settings;
  const int32_t x = s.CenterX, y = s.CenterY;
  s = entry == 0 ? ConcentrateLineLastUsed() : sets[size_t(entry - 1)];
  s.CenterX = x;
  s.CenterY = y;
  m_filter->SetChanged(1);
  m_initialising = 1;
  ShowSettings();
  m_initialising = 0;
  RedrawPreview();
}

int PKWConcentrateLineDlg::RunSetDialog(int start, int* chosen) {
  PKWConcentrateLineSetDlg dialog(ConcentrateLineSets(), m_filter->settings, start);
  HWND owner = m_hWnd ? m_hWnd : pkGetCommandHost()->GetMainWindow();
  if (dialog.DoModal(owner) != IDOK) return 0;
  *chosen = dialog.GetChosen();
  return 1;
}

void PKWConcentrateLineDlg::OnEditSets() {
  if (m_initialising || !m_filter) return;
  HWND combo = ::GetDlgItem(m_hWnd, kSetCombo);
  const int before = static_cast<int>(::SendMessageA(combo, CB_GETCURSEL, 0, 0));
  int chosen = -1;
  if (!RunSetDialog(before - 1, &chosen)) return;
  FillSetCombo();
  const auto& sets = ConcentrateLineSets();
  if (before > 0) {
    D& s = m_filter->settings;
    const int32_t x = s.CenterX, y = s.CenterY;
    const bool inList = chosen >= 0 && chosen < static_cast<int>(sets.size());
    s = inList ? sets[size_t(chosen)] : ConcentrateLineLastUsed();
    s.CenterX = x;
    s.CenterY = y;
    m_filter->SetChanged(1);
    ::SendMessageA(combo, CB_SETCURSEL, inList ? chosen + 1 : 0, 0);
    m_initialising = 1;
    ShowSettings();
    m_initialising = 0;
    RedrawPreview();
  } else {
    ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
  }
}

void PKWConcentrateLineDlg::OnEditReturn(HWND edit) { CommitNumber(RowOfControl(::GetDlgCtrlID(edit))); }

namespace {
std::unique_ptr<PKCommandBase> ConcentrationStep(const PKFilter& filter) {
  auto command = std::make_unique<PKFilterConcentrateLineCommand>();
  if (PKFilterConcentrateLineCommandSettingsData* data = command->GetSettingsData())
    data->data = static_cast<const PKFilterConcentrateLine&>(filter).settings;
  return command;
}
}  // namespace

int PKWConcentrateLineDlg::Close(int result) {
  if (m_closing) return 1;
  m_closing = 1;
  m_initialising = 1;
  PKFilterConcentrateLine* filter = m_filter;
  m_filter = nullptr;
  pkFinishEffectLinePage(m_document, filter, result == 1 ? 1 : 0, &ConcentrationStep);
  return 1;
}

int PKWConcentrateLineDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    for (int modeId : kModeIds)
      if (id == modeId && code == BN_CLICKED) return RunMapEntry(result, [this, id] { OnModeButton(id); });
    const int row = RowOfControl(id);
    // Committed when the edit loses the focus or Enter is pressed in it.
    if (row >= 0 && kRows[row].edit == id && (code == EN_KILLFOCUS || code == 1))
      return RunMapEntry(result, [this, row] { CommitNumber(row); });
    if (code == BN_CLICKED) {
      switch (id) {
        case kRegenerateButton: return RunMapEntry(result, [this] { OnRegenerate(); });
        case kEditSetsButton: return RunMapEntry(result, [this] { OnEditSets(); });
        case kLagCheck: case kInLineCheck: case kOutLineCheck: case kClearLayerCheck: case kOverSamplingCheck:
          return RunMapEntry(result, [this, id] { OnCheck(id); });
        default:
          if (row >= 0 && kRows[row].check == id) return RunMapEntry(result, [this, id] { OnCheck(id); });
      }
    }
    if (code == CBN_SELCHANGE) {
      if (id == kColorCombo) return RunMapEntry(result, [this] { OnColorChosen(); });
      if (id == kPreviewCombo) return RunMapEntry(result, [this] { OnPreviewChosen(); });
      if (id == kSetCombo) return RunMapEntry(result, [this] { OnSetChosen(); });
    }
  }
  if (message == KxWPopupSlider::kNotify && wParam == KxWPopupSlider::kFinished) {
    for (int i = 0; i < kNumberCount; ++i)
      if (m_sliders[i].GetHandle() && reinterpret_cast<HWND>(lParam) == m_sliders[i].GetHandle())
        return RunMapEntry(result, [this, i] { CommitNumber(i); });
  }
  if (message == WM_DRAWITEM) return ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result);
  if (message == WM_DESTROY) {
    RememberedPlacement().Keep(hwnd);
    return 0;
  }
  return 0;
}

}  // namespace PKTOOL
