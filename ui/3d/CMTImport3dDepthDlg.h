// The depth dialog ("纵深设置"): edits the depth curve that thins outlines with
// distance, and whether it applies to the outer frame lines too. The caller
// sets it up from the render settings, runs it modally and, on OK, takes the
// result back (GetResult answers 0 for the flat line at the current width).
#pragma once

#include "CMTImport3dDepthWnd.h"
#include "KxWButton.h"
#include "KxWDialogImplT.h"
#include "KxWindow.h"

namespace PKTOOL {

class CMTImport3dDepthDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int {
    kTemplateId = 146,
    kOuterCheckId = 1069,
    kResetId = 1034,
    kCurveWndId = 9001,
  };

  CMTImport3dDepthDlg() = default;
  ~CMTImport3dDepthDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  void BindControls() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Stored-form points (y growing upward); curveSet 0 loads the default curve.
  void Setup(int lineWidth, int curveSet, int outerLines, const PK3DCurvePoint* points, int count);
  // The editor's points in stored form; answers the curve-set flag.
  int GetResult(int* outerLines, PK3DCurvePoint* points, int* count) const;
  void ResetCurve();

  KxWButton m_outerCheck;
  CMTImport3dDepthWnd m_curveWnd;
  int m_lineWidth = 1;
  int m_outerLines = 0;
};

}  // namespace PKTOOL
