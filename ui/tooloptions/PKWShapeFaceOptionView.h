// The figure options of the rectangle, ellipse and polygon tools: keeping the
// width : height ratio (with the ratio), dragging from the centre, rotating
// after the size is set (in 45-degree steps or freely) and filling the inside
// (not on a vector or ruler layer).
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "PKOptionViewControls.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKShapeParam;

class PKWShapeFaceOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 527 };
  enum : int {
    kRateLock = 1021, kStartCenter = 1022, kEnableRotate = 1232, kAngleLock = 1233, kFillClose = 1243,
    kHorzLabel = 1190, kVertLabel = 1191, kHorzRate = 1192, kVertRate = 1193, kHorzPopup = 1525, kVertPopup = 1526
  };

  PKWShapeFaceOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;
  // The fill check box follows the layer; nothing without one.
  void OnLayerChanged(PKLayer* layer) override;
  KxWEdit& HorzEdit() { return m_horz.edit; }
  KxWEdit& VertEdit() { return m_vert.edit; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKShapeParam* Param() const;
  void EnableRatioRow(bool enable);

  PKOptionValueRow m_horz, m_vert;
};

}  // namespace PKTOOL
