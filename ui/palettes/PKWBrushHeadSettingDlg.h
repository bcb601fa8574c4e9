// The polygon brush head dialog: the outline editor over the head's polygon
// (at most eight vertices), the vertex count (3 to 8), which replaces the
// polygon by the regular one of that count, and a reset to the polygon that
// was handed in. The opener takes the editor's points after OK.
#pragma once

#include <cstdint>
#include <vector>

#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"
#include "PKWPenHeadEditCtrl.h"

namespace PKTOOL {

class PKWBrushHeadSettingDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : UINT { kTemplate = 326 };
  enum : int { kCountEdit = 1035, kReset = 1034, kSliderButton = 100, kEditor = 101 };
  enum : int { kMinVertices = 3, kMaxVertices = 8 };

  PKWBrushHeadSettingDlg();
  ~PKWBrushHeadSettingDlg() override;

  // The polygon to edit and its extent (x in [-halfWidth, halfWidth], y likewise).
  void SetPoints(const POINT* points, int count, int halfWidth, int halfHeight);

  UINT GetTemplateId() override { return kTemplate; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  PKWPenHeadEditCtrl& Editor() { return m_editor; }
  KxWEdit& CountEdit() { return m_count; }

private:
  void ShowInitialCount();
  void OnCountChanged();
  void OnReset();

  PKWPenHeadEditCtrl m_editor;
  KxWEdit m_count;
  KxWPopupSlider m_slider;
  KxWFlatButton m_sliderButton;
  std::vector<POINT> m_initial;
  int32_t m_guard = 0;
  int32_t m_halfWidth = 0, m_halfHeight = 0;
};

}  // namespace PKTOOL
