/*
 * Fills in what the shared effect-line page leaves open for concentration lines: the table of
 * numbers, the four edit modes and the rules for the start distance. The distance and its check
 * box are tied together: a new distance switches the box on, while choosing one of the two outline
 * modes switches it off. Accepted numbers and check-box changes go into m_filter first and are
 * then followed by RedrawPreview.
 */
#include "PKWConcentrateLineDlg.h"

#include <memory>

#include "PKFilterConcentrateLineCommand.h"
#include "PKPageEditViewBase.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace PKTOOL {

namespace {

using D = _CONCENTRATELINE_DATA;
using Page = PKWConcentrateLineDlg;

// The four arrays run in parallel: entry i of each belongs to the same mode, so a mode has to be
// added or moved in all of them together.
constexpr int kModeIds[4] = {Page::kHandButton, Page::kMoveButton, Page::kDrawLagButton, Page::kShapeLagButton};
constexpr uint16_t kModeBitmaps[4] = {163, 978, 169, 1069};
constexpr UINT kModeHints[4] = {15313, 15314, 15315, 15316};
constexpr int32_t kModes[4] = {PKFilterConcentrateLine::kEditHand, PKFilterConcentrateLine::kEditMove,
                               PKFilterConcentrateLine::kEditDrawLag, PKFilterConcentrateLine::kEditShapeLag};

const Page::Layout kLayout = {Page::kTemplateId, Page::kRows, kModeIds, kModeBitmaps, kModeHints, kModes, -1, 0, 0,
                              &pkEffectLineStep<PKFilterConcentrateLineCommand, PKFilterConcentrateLine>};

}  // namespace

// A row is known by its position: CommitNumber uses one index for both m_edits and kRows, and row
// 10 must remain the start distance because kLagRow names it. Rows for a variation also carry the
// id and the field of their check box; the others have 0 and null there.
const PKWConcentrateLineDlg::NumberRow PKWConcentrateLineDlg::kRows[kNumberCount] = {
    {1255, 1256, 1.0, 600.0, 20.0, "mm", &D::LineLength, 0, nullptr, 1},
    {1360, 1361, 0.0, 4.0, 0.0, "", &D::DisturbLength, 1254, &D::LengthCheck, 1},
    {1077, 1190, 0.0, 10.0, 0.25, "mm", &D::LineWidth, 0, nullptr, 2},
    {1024, 1199, 0.0, 4.0, 0.0, "", &D::DisturbLineWidth, 1257, &D::WidthCheck, 1},
    {1050, 1052, 0.5, 50.0, 2.5, nullptr, &D::Angle, 0, nullptr, 1},
    {1025, 1200, 0.0, 4.0, 0.0, "", &D::DisturbAngle, 1260, &D::AngleCheck, 1},
    {1023, 1198, -100.0, 100.0, 0.0, "%", &D::Curve, 0, nullptr, 1},
    {1027, 1202, 0.0, 4.0, 0.0, "", &D::DisturbCurve, 1234, &D::CurveCheck, 1},
    {1021, 1194, 0.0, 300.0, 0.0, "mm", &D::CenterLength, 0, nullptr, 1},
    {1028, 1203, 0.0, 4.0, 0.0, "", &D::DisturbCenterLength, 1262, &D::CenterLengthCheck, 1},
    {kLagEdit, 1193, 0.0, 150.0, 10.0, "mm", &D::LineLag, 0, nullptr, 1},
};

PKWConcentrateLineDlg::PKWConcentrateLineDlg() : PKWEffectLineLinesPage(kLayout) {}

void PKWConcentrateLineDlg::RefreshView(int) {
  if (PKPageEditViewBase* view = View()) view->Update(1, 0);
}

void PKWConcentrateLineDlg::ShowOwnSettings() { SetCheck(m_hWnd, kLagCheck, m_filter->settings.LagCheck); }

void PKWConcentrateLineDlg::OnModeChosen(int32_t mode) {
  // Drawing or reshaping the outline: the outline, not the fixed distance,
  // gives the start of the lines.
  if (mode == PKFilterConcentrateLine::kEditDrawLag || mode == PKFilterConcentrateLine::kEditShapeLag) {
    m_filter->settings.LagCheck = 0;
    SetCheck(m_hWnd, kLagCheck, 0);
    m_filter->SetChanged(1);
  }
}

void PKWConcentrateLineDlg::CommitNumber(int row) {
  if (m_initialising || !m_filter || row < 0 || row >= kNumberCount) return;
  double value = 0.0;
  m_edits[row].GetReal(&value, 1);
  D& s = m_filter->settings;
  // An edit left as it showed the value changes nothing: a value with more
  // decimals than the edit shows stays as it was.
  if (pkEditShowsField(m_edits[row], value, s.*kRows[row].field)) return;
  if (row == kLagRow) {
    // Only a different distance switches the box on; with an equal one just the preview is
    // redrawn.
    if (value != s.LineLag) {
      m_filter->SetLineLag(value);
      m_filter->SetLagCheck(1);
      SetCheck(m_hWnd, kLagCheck, 1);
    }
  } else if (!TakeNumber(row, value)) {
    return;
  }
  RedrawPreview();
}

int PKWConcentrateLineDlg::OnOwnCheck(int id, int on) {
  if (id != kLagCheck) return 0;
  m_filter->SetLagCheck(on);
  RedrawPreview();
  return 1;
}

// The notification code is ignored, so whatever the check box sends is handled; for other ids the
// result 0 means not handled here.
int PKWConcentrateLineDlg::OnOwnCommand(int id, int, LRESULT* result) {
  if (id != kLagCheck) return 0;
  return RunMapEntry(result, [this, id] { OnCheck(id); });
}

}  // namespace PKTOOL
