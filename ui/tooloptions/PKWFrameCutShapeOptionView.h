// The panel tool's figure options: keeping the width-to-height ratio (with
// the two ratio values), drawing from the centre, rotating after the size
// is set (in 45-degree steps on request), the polyline's 45-degree direction
// lock and its curve, filling the inside and drawing into the mask only.
// Which options apply depends on how the outline is drawn; the view enables
// them by the creation type at every refresh.
#pragma once

#include "KxWEdit.h"
#include "PKOptionViewControls.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKFrameCutParam;

class PKWFrameCutShapeOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 975 };
  enum : int {
    kRatioLock = 1021, kStartCenter = 1022, kRotate = 1232, kAngleLock = 1233, kLineAngleLock = 1555, kCurve = 1234,
    kInsideFill = 1553, kMaskingDraw = 1554, kWidthLabel = 1190, kHeightLabel = 1191, kWidth = 1192, kHeight = 1193,
    kWidthPopup = 100, kHeightPopup = 101
  };

  PKWFrameCutShapeOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;

  KxWEdit& WidthEdit() { return m_width.edit; }
  KxWEdit& HeightEdit() { return m_height.edit; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKFrameCutParam* Param() const;
  void Enable(int id, bool enabled);
  // The ratio's labels, edits and slider buttons.
  void EnableRatio(bool enabled);

  PKOptionValueRow m_width, m_height;
};

}  // namespace PKTOOL
