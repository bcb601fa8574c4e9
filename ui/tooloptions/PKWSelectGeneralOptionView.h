// The rectangle and ellipse selections' options: a fixed width-to-height
// ratio, starting from the centre, and rotating after sizing (optionally in
// 45-degree steps).
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "PKOptionViewControls.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKSelectParam;

class PKWSelectGeneralOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 320 };
  enum : int { kRateLock = 1021, kWidthLabel = 1190, kHeightLabel = 1191, kWidth = 1192, kHeight = 1193,
               kWidthPopup = 1525, kHeightPopup = 1526, kStartCentre = 1022, kRotate = 1232, kAngleLock = 1233 };

  PKWSelectGeneralOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;

  KxWEdit& WidthEdit() { return m_width.edit; }
  KxWEdit& HeightEdit() { return m_height.edit; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKSelectParam* Param() const;
  void EnableRatio(bool enable);

  PKOptionValueRow m_width, m_height;
};

}  // namespace PKTOOL
