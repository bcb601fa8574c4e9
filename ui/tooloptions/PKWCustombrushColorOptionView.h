// The custom brush's opacity with its slider (usable only on layers that hold
// intermediate densities), its caption opening the brush control dialog on
// the opacity page, and in the simple mode the button naming the current
// brush pattern, which opens the pattern list (the detailed mode shows the
// head view, which has its own).
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "PKOptionViewControls.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKWCustombrushColorOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 939 };
  enum : int { kOpacity = 1487, kOpacityPopup = 1488, kPatternButton = 1574, kOpacityLabel = 1486, kOpacityPage = 1 };

  PKWCustombrushColorOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;
  void OnLayerChanged(PKLayer* layer) override;

  KxWEdit& OpacityEdit() { return m_opacity.edit; }
  KxWFlatButton& PatternButton() { return m_patternButton; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKOptionValueRow m_opacity;
  KxWFlatButton m_patternButton;
  KxWFlatButton m_opacityLabel;
};

}  // namespace PKTOOL
