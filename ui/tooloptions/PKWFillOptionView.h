// The flood options of the fill tool and the magic wand: closing gaps up to a
// width, taking all layers as the target, and the colour tolerance. Both edit
// the area-detection part of their tool's record.
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "PKOptionViewControls.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKFloodParam;

class PKWFillOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 844 };
  enum : int { kCloseGapUse = 1531, kCloseGap = 1532, kCloseGapPopup = 1533, kAllLayers = 1316,
               kColorMargin = 1418, kColorMarginPopup = 1419 };

  PKWFillOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;

  KxWEdit& CloseGapEdit() { return m_closeGap.edit; }
  KxWEdit& ColorMarginEdit() { return m_colorMargin.edit; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKFloodParam* Param() const;

  PKOptionValueRow m_closeGap, m_colorMargin;
};

}  // namespace PKTOOL
