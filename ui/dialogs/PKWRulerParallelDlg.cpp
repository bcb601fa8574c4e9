/*
 * Places each side other than the base on one of two guide lines drawn parallel to the base.
 * Prepare must run first: it stores the spacings, has the base class collect the entries, and
 * picks a direction and spacing mode from the base's angle. Arrange does the geometry and runs
 * again on each change of direction, mode or typed spacing. It works from the entries' start
 * points, then hands the new ends to ApplyEnds and Refresh of the base class.
 */
#include "PKWRulerParallelDlg.h"

#include <cmath>

#include "KxLength.h"
#include "PKDialogsModule.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kUndoName = 17030;
constexpr double kPi = 3.14159265358979323846;
// Units per inch for ruler coordinates, so a spacing of 5 mm is 5 / 25.4 * 9600, about 1890 units.
constexpr double kRulerUnits = 9600.0;
constexpr double kMaxSpacing = 200.0, kStep = 1.0;

double Distance(const KxPointD& a, const KxPointD& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

PKWRulerParallelDlg::PKWRulerParallelDlg() : m_sliderButton(KxWFlatButton::kPopup) {}

PKWRulerParallelDlg::~PKWRulerParallelDlg() = default;

const PkDialogTemplate* PKWRulerParallelDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWRulerParallelDlg::BindControls() {
  RegisterControls({{&m_horizontalEdit, kHorizontalValueId}, {&m_verticalEdit, kVerticalValueId},
                    {&m_specifiedEdit, kSpecifiedId}, {&m_sliderButton, kSliderButtonId}});
}

void PKWRulerParallelDlg::Prepare(const KxTArray<PKLayer*>& layers, const KxTArray<PKRulerObject*>& objects,
                                  const KxTArray<int>& indices, PKPageEditViewBase* view, double horizontalMm,
                                  double verticalMm, double specifiedMm) {
  m_horizontal = horizontalMm;
  m_vertical = verticalMm;
  m_specified = specifiedMm;
  PrepareEntries(layers, objects, indices, view, kUndoName);
  // Without usable entries m_base must not be read, so direction and mode keep their former
  // values.
  if (!m_ready) return;
  // A horizontal base: the others move up or down onto it at the vertical spacing.
  if (IsHorizontalDegrees(BaseDegrees())) {
    m_moveHorizontally = 0;
    m_spacingMode = kSpacingVertical;
  } else {
    m_moveHorizontally = 1;
    m_spacingMode = kSpacingHorizontal;
  }
  // This layout works before the window exists, because Arrange reads the edit only when m_hWnd is
  // set.
  Arrange(1);
}

// Shows the direction, mode and spacings that Prepare left in the fields, so Prepare has to come
// before the dialog opens.
int PKWRulerParallelDlg::OnInitDialog() {
  HWND h = m_hWnd;
  ::CheckDlgButton(h, kMoveHorizontallyId, m_moveHorizontally ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kMoveVerticallyId, m_moveHorizontally ? BST_UNCHECKED : BST_CHECKED);
  ::CheckDlgButton(h, kUseHorizontalId, m_spacingMode == kSpacingHorizontal ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kUseVerticalId, m_spacingMode == kSpacingVertical ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kUseSpecifiedId, m_spacingMode == kSpacingSpecified ? BST_CHECKED : BST_UNCHECKED);
  struct Value {
    KxWEdit* edit;
    double value;
  } values[] = {{&m_specifiedEdit, m_specified}, {&m_verticalEdit, m_vertical}, {&m_horizontalEdit, m_horizontal}};
  for (const Value& v : values) {
    v.edit->SetRealFormat(kStep, kMaxSpacing, 0.0, v.value, 0, "%.1f");
    v.edit->SetUnitText("mm");
    v.edit->SetReal(v.value, "%.1f");
  }
  m_slider.BindEdit(&m_specifiedEdit, 1);
  m_sliderButton.SetStyle(KxWFlatButton::kPopup, 0);
  m_sliderButton.SetPopup(&m_slider);
  EnableSpecified();
  return PKWRulerAlignDlgBase::OnInitDialog();
}

// The setters may run before there is a window; the early return covers that, and OnInitDialog
// calls this again once the controls exist.
void PKWRulerParallelDlg::EnableSpecified() {
  if (!m_hWnd) return;
  const BOOL on = m_spacingMode == kSpacingSpecified;
  ::EnableWindow(m_specifiedEdit.GetHandle(), on);
  ::EnableWindow(m_sliderButton.GetHandle(), on);
}

void PKWRulerParallelDlg::SetMoveDirection(int horizontally) {
  m_moveHorizontally = horizontally ? 1 : 0;
  Arrange(1);
}

void PKWRulerParallelDlg::SetSpacingMode(int mode) {
  m_spacingMode = mode;
  EnableSpecified();
  Arrange(1);
}

void PKWRulerParallelDlg::Arrange(int refreshFrames) {
  if (!m_ready) return;
  // Starting over from the original points keeps repeated runs, such as slider steps, from adding
  // up.
  for (Entry& e : m_entries) e.ends[0] = e.start[0], e.ends[1] = e.start[1];

  double spacing = m_spacingMode == kSpacingHorizontal ? m_horizontal : m_vertical;
  if (m_spacingMode == kSpacingSpecified) {
    double typed = m_specified;
    // The typed value goes into m_specified only when the edit yields a number; otherwise the last
    // good spacing stays in use.
    if (m_hWnd && m_specifiedEdit.GetHandle() && m_specifiedEdit.GetReal(&typed, 0)) m_specified = typed;
    spacing = m_specified;
  }
  const double s = KxLength(spacing, KxLength::kUnitMillimeter, kRulerUnits).GetAsPixel(kRulerUnits);

  // The two lines the spacing away from the base on either side.
  const Entry& base = m_entries[m_base];
  const KxPointD a = base.start[0], b = base.start[1];
  const int d = BaseDegrees();
  KxPointD guide[2][2];
  KxPointD middle[2];
  for (int g = 0; g < 2; ++g) {
    // The offset is perpendicular to the base, and the sine is negated because y grows downwards.
    // For a base at 0 degrees the first guide lies s above it and the second s below. Both ends
    // get the same offset, so a guide stays parallel although d is in whole degrees.
    const double r = (d + (g == 0 ? 90 : 270)) * kPi / 180.0;
    const double ox = s * std::cos(r), oy = -s * std::sin(r);
    guide[g][0] = KxPointD(a.x + ox, a.y + oy);
    guide[g][1] = KxPointD(b.x + ox, b.y + oy);
    middle[g] = KxPointD(std::trunc((guide[g][0].x + guide[g][1].x) / 2), std::trunc((guide[g][0].y + guide[g][1].y) / 2));
  }

  for (int i = 0; i < GetEntryCount(); ++i) {
    if (i == m_base) continue;
    Entry& e = m_entries[i];
    const KxPointD& p = e.start[0];
    const KxPointD& q = e.start[1];
    auto nearness = [&](const KxPointD& m) { return std::fmin(Distance(m, p), Distance(m, q)); };
    // The guide whose middle is closer to either end of the side wins, and a tie goes to the
    // second. With a base from (0,0) to (1000,0) and s = 1890, a side at y = 300 is about 2246
    // from the upper middle and 1667 from the lower one, so it moves to y = 1890.
    const KxPointD* g = nearness(middle[0]) < nearness(middle[1]) ? guide[0] : guide[1];
    for (KxPointD& end : e.ends) {
      // One coordinate of the point is kept and the other is solved from the guide's line
      // equation. The equality tests avoid a division by zero when the guide runs along the
      // direction of movement.
      if (m_moveHorizontally) {
        end.x = g[0].y == g[1].y ? g[0].x : g[0].x + (end.y - g[0].y) * (g[1].x - g[0].x) / (g[1].y - g[0].y);
      } else {
        end.y = g[0].x == g[1].x ? g[0].y : g[0].y + (end.x - g[0].x) * (g[1].y - g[0].y) / (g[1].x - g[0].x);
      }
    }
  }
  // The direction comes from the real end points, unlike the whole degrees used for the offset.
  ApplyEnds(std::atan2(b.y - a.y, b.x - a.x) * 180.0 / kPi);
  Refresh(refreshFrames);
}

int PKWRulerParallelDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT* result, DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // An edit change counts only while the edit has the focus, so text set by code does not start
    // a layout; slider moves arrive through kNotify below.
    bool handled = true;
    if (code == BN_CLICKED && (id == kMoveHorizontallyId || id == kMoveVerticallyId))
      SetMoveDirection(id == kMoveHorizontallyId);
    else if (code == BN_CLICKED && id == kUseHorizontalId)
      SetSpacingMode(kSpacingHorizontal);
    else if (code == BN_CLICKED && id == kUseVerticalId)
      SetSpacingMode(kSpacingVertical);
    else if (code == BN_CLICKED && id == kUseSpecifiedId)
      SetSpacingMode(kSpacingSpecified);
    else if (code == EN_CHANGE && id == kSpecifiedId && ::GetFocus() == m_specifiedEdit.GetHandle())
      Arrange(1);
    else
      handled = false;
    if (handled) {
      if (result) *result = 0;
      return 1;
    }
  }
  // The slider moving (without the frames drawn again) and closing or stepping (with).
  if (message == KxWPopupSlider::kNotify) {
    // The high word of wParam tells which slider event this is, so the low word is masked off
    // before comparing.
    const WPARAM what = wParam & 0xFFFF0000u;
    if (what == KxWPopupSlider::kChanged || what == KxWPopupSlider::kFinished) {
      Arrange(what == KxWPopupSlider::kFinished ? 1 : 0);
      if (result) *result = 0;
      return 1;
    }
  }
  return PKWRulerAlignDlgBase::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
