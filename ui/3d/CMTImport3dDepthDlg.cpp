/*
 * Edits a depth curve in a child window, together with a check box for the outer lines. Setup must
 * run before the dialog opens, because OnInitDialog copies m_outerLines into the check box;
 * GetResult reads the members back. The curve window holds y turned over as 1 - y, so both
 * convert.
 */
#include "CMTImport3dDepthDlg.h"

#include <algorithm>

#include "PK3DUIModule.h"
#include "win32/user.h"

namespace PKTOOL {

CMTImport3dDepthDlg::~CMTImport3dDepthDlg() = default;

const PkDialogTemplate* CMTImport3dDepthDlg::GetTemplate() { return Load3DUITemplate(kTemplateId); }

void CMTImport3dDepthDlg::Setup(int lineWidth, int curveSet, int outerLines, const PK3DCurvePoint* points,
                                int count) {
  m_lineWidth = lineWidth;
  m_outerLines = outerLines;
  if (curveSet == 0 || !points) {
    ResetCurve();
    return;
  }
  // A negative count becomes an empty curve, and points beyond the maximum are dropped.
  count = std::clamp(count, 0, int(kDepthCurveMaxPoints));
  for (int i = 0; i < count; ++i) m_curveWnd.m_points[i] = PK3DCurvePoint{points[i].x, 1 - points[i].y};
  m_curveWnd.m_pointCount = count;
}

int CMTImport3dDepthDlg::GetResult(int* outerLines, PK3DCurvePoint* points, int* count) const {
  const int n = m_curveWnd.m_pointCount;
  if (outerLines) *outerLines = m_outerLines;
  // The caller's array needs room for all points held; a null output is skipped.
  if (points)
    for (int i = 0; i < n; ++i) points[i] = PK3DCurvePoint{m_curveWnd.m_points[i].x, 1 - m_curveWnd.m_points[i].y};
  if (count) *count = n;
  // Answers 0 for a straight two-point curve lying exactly at the line width's own height. Width 4
  // gives 0.9 here, which is 0.1 as stored. The cast to float lets the exact comparison with the
  // float points succeed.
  const float flat = float(1 - m_lineWidth * 0.025);
  const PK3DCurvePoint* p = m_curveWnd.m_points;
  const bool isFlat = n == 2 && p[0].x == 0 && p[1].x == 1.0f && p[0].y == flat && p[1].y == flat;
  return isFlat ? 0 : 1;
}

void CMTImport3dDepthDlg::ResetCurve() {
  // Stored (0, 0.5), (0.02, 0.04), (1, 0.025).
  m_curveWnd.m_points[0] = {0.0f, 0.5f};
  m_curveWnd.m_points[1] = {0.02f, 0.96f};
  m_curveWnd.m_points[2] = {1.0f, 0.975f};
  m_curveWnd.m_pointCount = 3;
}

void CMTImport3dDepthDlg::BindControls() { RegisterControl(&m_outerCheck, kOuterCheckId); }

int CMTImport3dDepthDlg::OnInitDialog() {
  m_outerCheck.SetCheck(m_outerLines);
  const RECT r{36, 10, 205, 117};
  m_curveWnd.Create(m_hWnd, WS_VISIBLE, r, kCurveWndId);
  return 1;
}

int CMTImport3dDepthDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result,
                                              DWORD mapId) {
  if (mapId != 0 || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return 0;
  switch (LOWORD(wParam)) {
    case kResetId:
      return RunMapEntry(result, [&] {
        ResetCurve();
        m_curveWnd.SortPoints();
        m_curveWnd.ClampPoints();
        // The handle is tested because InvalidateRect with a null window would repaint every
        // window on the screen.
        if (m_curveWnd.GetHandle()) ::InvalidateRect(m_curveWnd.GetHandle(), nullptr, TRUE);
      });
    case kOuterCheckId:
      // Copied at each click, so GetResult doesn't depend on the check box still existing.
      return RunMapEntry(result, [&] { m_outerLines = m_outerCheck.GetCheck() ? 1 : 0; });
    default:
      return 0;
  }
}

}  // namespace PKTOOL
