/*
 * Edits the head shape of a custom brush: thickness, direction, and the minimum, range and step
 * that apply while a control drives them. OnInitDialog builds a preview and, below it, a pattern
 * button, neither of which comes from the template. Direction can arrive from the edit or from
 * turning the head in the preview, and both ways end in OnDirectionChanged. Thickness and
 * direction changes also refresh the palette's previews, while the minimum, range and step are
 * only stored.
 */
#include "PKWCustombrushShapeOptionView.h"

#include <cmath>

#include "PKBrushShapeParam.h"
#include "PKCustombrushOptionRows.h"
#include "PKTool.h"
#include "PKToolPaletteWindows.h"
#include "PKToolParamParts.h"
#include "PKViewHost.h"
#include "PKWBrushControlDlg.h"
#include "PKWToolOptionPalette.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kStringThickness = 5273, kStringDirection = 5274;
constexpr PKCustombrushRow kThicknessRow{1, 100, 100, 0, "%"};
constexpr PKCustombrushRow kThicknessMinimumRow{1, 100, 100, 0, "%"};
constexpr PKCustombrushRow kDirectionRow{0.0, 360.0, 0.0, 1, nullptr};
constexpr PKCustombrushRow kRangeRow{0.0, 180.0, 180.0, 1, nullptr};
constexpr PKCustombrushRow kStepRow{0.1, 90.0, 3.0, 1, nullptr};
// In pixels, as it is passed unscaled as the button's window height.
constexpr int kPatternButtonHeight = 17;

void UpdatePalettePreviews() {
  if (PKWToolOptionPalette* palette = PKToolPaletteWindows::OptionPalette()) palette->UpdatePreviews();
}

void EnableIds(HWND view, std::initializer_list<int> ids, bool enable) {
  for (int id : ids) ::EnableWindow(::GetDlgItem(view, id), enable ? TRUE : FALSE);
}

}  // namespace

PKWCustombrushShapeOptionView::PKWCustombrushShapeOptionView()
    : PKWToolOptionView(kOptionPanelCustombrushShape, kTemplate) {}

PKWCustombrushShapeOptionView::~PKWCustombrushShapeOptionView() {
  // Both windows were created by this view, and either pointer may be null if creation failed. The
  // windows go first, then the objects behind them.
  DestroyOwnWindows({m_patternButton.get(), m_preview.get()});
  m_patternButton.reset();
  m_preview.reset();
}

// An id that is not listed yields the thickness edit, so there is a valid reference for any input.
KxWEdit& PKWCustombrushShapeOptionView::Edit(int id) {
  switch (id) {
    case kThicknessMinimum: return m_thicknessMinimum.edit;
    case kDirection: return m_direction.edit;
    case kRange: return m_range.edit;
    case kStep: return m_step.edit;
    default: return m_thickness.edit;
  }
}

void PKWCustombrushShapeOptionView::BindControls() {
  RegisterControls({{&m_thickness.edit, kThickness}, {&m_thickness.popup, kThicknessPopup},
                    {&m_thicknessMinimum.edit, kThicknessMinimum}, {&m_thicknessMinimum.popup, kThicknessMinimumPopup},
                    {&m_direction.edit, kDirection}, {&m_direction.popup, kDirectionPopup}, {&m_range.edit, kRange},
                    {&m_range.popup, kRangePopup}, {&m_step.edit, kStep}, {&m_step.popup, kStepPopup},
                    {&m_thicknessLabel, kThicknessLabel}, {&m_directionLabel, kDirectionLabel}});
}

int PKWCustombrushShapeOptionView::OnInitDialog() {
  SetupCustombrushRow(m_thickness, kThicknessRow);
  SetupCustombrushRow(m_thicknessMinimum, kThicknessMinimumRow);
  SetupCustombrushRow(m_direction, kDirectionRow);
  SetupCustombrushRow(m_range, kRangeRow);
  SetupCustombrushRow(m_step, kStepRow);
  SetupBrushControlButton(m_thicknessLabel, kStringThickness);
  SetupBrushControlButton(m_directionLabel, kStringDirection);
  // The preview beside the first row, the user turning the head in it; the
  // pattern button right below it, as wide.
  m_preview = std::make_unique<PKWPenHeadCtrl>();
  // The edit mode is set before the window is created; turns made by the user then reach
  // OnViewMessage as kCodeDirection.
  m_preview->editMode = PKWPenHeadCtrl::kEditDirection;
  if (CreateCustombrushPreview(*m_preview, m_hWnd, m_thickness.popup.GetHandle())) {
    RECT r{};
    ::GetWindowRect(m_preview->GetHandle(), &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    // The button takes its place from the preview's rectangle in client coordinates. A preview
    // from (200, 10) to (260, 70) puts it at x 200, y 71, 60 wide and 17 high, which leaves a gap
    // of one pixel.
    m_patternButton = std::make_unique<KxWFlatButton>();
    m_patternButton->SetStyle(KxWFlatButton::kFramed | KxWFlatButton::kCaptionLeft | KxWFlatButton::kItemList, 0);
    if (m_patternButton->Create(m_hWnd, WS_CHILD | WS_VISIBLE, 0, kPatternButton, "", r.left, r.bottom + 1,
                                r.right - r.left, kPatternButtonHeight)) {
      PKViewHost* host = pkGetViewHost();
      HFONT font = host ? host->GetUIFont() : nullptr;
      ::SendMessageA(m_patternButton->GetHandle(), WM_SETFONT,
                     (WPARAM)(font ? font : (HFONT)::GetStockObject(DEFAULT_GUI_FONT)), 0);
    } else {
      m_patternButton.reset();
    }
  } else {
    // Without a preview there is no rectangle to align to, so the pattern button is not created
    // either. The dialog still starts with its other controls.
    m_preview.reset();
  }
  return PKWToolOptionView::OnInitDialog();
}

void PKWCustombrushShapeOptionView::Refresh() {
  PKBrushShapeParam* shape = GetToolShapeParam(tool);
  if (!shape) return;
  SetPreviewPattern(m_preview.get(), tool);
  m_thickness.edit.SetInt(shape->roundness);
  m_thicknessMinimum.edit.SetInt(shape->roundnessMinimum);
  m_direction.edit.SetReal(shape->orientation, nullptr);
  m_range.edit.SetReal(shape->orientationRange, nullptr);
  m_step.edit.SetReal(shape->orientationStep, nullptr);
  // Both pointers may be null here after a failed creation in OnInitDialog.
  UpdateBrushPatternButton(tool, m_patternButton.get(), m_preview.get());
  // Thickness and direction stay enabled in any case; only the rows that refine a driven value are
  // switched. Range and step depend on the same control and therefore change together.
  EnableIds(m_hWnd, {kThicknessMinimum, kThicknessMinimumPopup}, IsControlDriven(shape->roundnessControl));
  EnableIds(m_hWnd, {kRange, kRangePopup, kStep, kStepPopup}, IsControlDriven(shape->orientationControl));
}

// Takes the angle from the direction edit and not from an argument, so a caller with a new angle
// must put it in the edit first. The parameter is written before the previews are refreshed, so
// they can pick up the new direction.
void PKWCustombrushShapeOptionView::OnDirectionChanged() {
  PKBrushShapeParam* shape = GetToolShapeParam(tool);
  if (!shape) return;
  shape->orientation = ReadEditQuietly(m_direction.edit);
  if (m_preview) {
    m_preview->SetDirection(shape->orientation);
    ::InvalidateRect(m_preview->GetHandle(), nullptr, TRUE);
  }
  UpdatePalettePreviews();
}

int PKWCustombrushShapeOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  PKBrushShapeParam* shape = GetToolShapeParam(tool);
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == EN_CHANGE && (id == kThickness || id == kThicknessMinimum || id == kRange || id == kStep)) {
    if (!shape) return 0;
    if (id == kThickness) {
      shape->roundness = ReadEditQuietlyInt(m_thickness.edit);
      if (m_preview) {
        // The parameter is a percentage and the preview takes a fraction: a roundness of 40
        // becomes 0.4.
        m_preview->SetThickness(shape->roundness * 0.01);
        ::InvalidateRect(m_preview->GetHandle(), nullptr, TRUE);
      }
      UpdatePalettePreviews();
    } else if (id == kThicknessMinimum) {
      shape->roundnessMinimum = ReadEditQuietlyInt(m_thicknessMinimum.edit);
    } else if (id == kRange) {
      shape->orientationRange = ReadEditQuietly(m_range.edit);
    } else {
      shape->orientationStep = ReadEditQuietly(m_step.edit);
    }
  } else if (id == kDirection && code == EN_CHANGE) {
    OnDirectionChanged();
  } else if (id == kPreview && code == PKWPenHeadCtrl::kCodeDirection && m_preview) {
    // The head was turned in the preview: the edit shows it, and its change
    // stores it and redraws every preview.
    double degrees = std::fmod(m_preview->GetDirection(), 360.0);
    // fmod keeps the sign of its first operand, so a head turned backwards gives a negative
    // remainder. Adding a full turn brings it into the range of the direction edit: -30 becomes
    // 330, while 725 has already been reduced to 5.
    if (degrees < 0) degrees += 360.0;
    m_direction.edit.SetReal(degrees, "%.1f");
    // Called directly so that the turn is stored here; the orientation becomes what the edit gives
    // back, not the raw angle from the preview.
    OnDirectionChanged();
  } else if (id == kThicknessLabel && code == BN_CLICKED) {
    OpenBrushControlDialog(kThicknessPage, tool);
  } else if (id == kDirectionLabel && code == BN_CLICKED) {
    OpenBrushControlDialog(kDirectionPage, tool);
  } else if (id == kPatternButton && code == BN_CLICKED) {
    // The button's window is handed over with the tool, or null if the button was never created.
    ShowBrushPatternList(m_patternButton ? m_patternButton->GetHandle() : nullptr, tool);
  } else {
    // Reached also by a preview notification with another code; *result is left untouched.
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
