// The custom brush's head: thickness and its minimum, direction with its
// range and step (the minimum, range and step only while the pen drives the
// value they qualify), a preview in which the user turns the head, and below
// it the button naming the current brush pattern, which opens the pattern
// list. The thickness and direction captions open the brush control dialog.
#pragma once

#include <memory>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "PKOptionViewControls.h"
#include "PKWPenHeadCtrl.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKWCustombrushShapeOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 898 };
  enum : int {
    kThickness = 1017, kThicknessPopup = 1466, kThicknessMinimum = 1025, kThicknessMinimumPopup = 1467,
    kDirection = 1019, kDirectionPopup = 1468, kRange = 1021, kRangePopup = 1469, kStep = 1023, kStepPopup = 1470,
    kThicknessLabel = 1477, kDirectionLabel = 1476, kPreview = 100, kPatternButton = 101,
    kThicknessPage = 2, kDirectionPage = 3
  };

  PKWCustombrushShapeOptionView();
  ~PKWCustombrushShapeOptionView() override;

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;

  KxWEdit& Edit(int id);
  PKWPenHeadCtrl* Preview() const { return m_preview.get(); }
  KxWFlatButton* PatternButton() const { return m_patternButton.get(); }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  void OnDirectionChanged();

  PKOptionValueRow m_thickness, m_thicknessMinimum, m_direction, m_range, m_step;
  KxWFlatButton m_thicknessLabel, m_directionLabel;
  std::unique_ptr<PKWPenHeadCtrl> m_preview;
  std::unique_ptr<KxWFlatButton> m_patternButton;
};

}  // namespace PKTOOL
