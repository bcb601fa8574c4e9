// The scale and angle page of the preferences: the zoom steps the page views
// step through (kept in descending order, 4096 = 100 %), the angle step of
// view rotation, and the zoom that shows a page at its printed size.
#pragma once

#include <vector>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKWPrefChildDlg.h"

namespace PKTOOL {

class PKWPrefScaleAngleDlg : public PKWPrefChildDlg {
public:
  enum : int {
    kTemplateId = 982,
    kRestoreId = 1034, kPercentSliderId = 1063, kIconId = 1122, kPercentId = 1196, kPrintScaleId = 1297,
    kAngleId = 1472, kAngleSliderId = 1518, kPrintSliderId = 1528, kStepsId = 1561, kAddId = 1562,
    kChangeId = 1563, kDeleteId = 1564,
  };
  static constexpr uint32_t kAlertTooManySteps = 0x82000863;

  explicit PKWPrefScaleAngleDlg(PKAppPreferences* preferences)
      : PKWPrefChildDlg(preferences, {kTemplateId, 8, 14010}) {}

  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void CopySection(const PKAppPreferences& source) override;
  int SaveControls() override;
  void LoadControls() override;

  void OnSelectStep();
  void OnAddStep();
  void OnChangeStep();
  void OnDeleteStep();
  void OnRestoreSteps();

  // A step as the list shows it ("%.1f %%"), and a typed percentage as a step.
  static void StepText(int32_t step, char* out, int size);
  static int32_t PercentToStep(double percent) { return (int32_t)(percent * 40.96); }

private:
  // The list and the working steps from the steps (empty slots in the array only).
  void Fill(const int32_t* steps, int count);
  void SyncItemData();
  int ReadStep();
  void SelectEntry(int index);

  KxWEdit m_percent, m_angle, m_printScale;
  KxWPopupSlider m_percentSlider, m_angleSlider, m_printSlider;
  KxWFlatButton m_percentButton{KxWFlatButton::kPopup}, m_angleButton{KxWFlatButton::kPopup},
      m_printButton{KxWFlatButton::kPopup};
  std::vector<int32_t> m_steps;  // mirrors the list, in the same order
};

}  // namespace PKTOOL
