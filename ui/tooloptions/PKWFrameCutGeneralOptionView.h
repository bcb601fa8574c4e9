// The panel tool's general values: the width of the panel's frame line with
// a preview of the head at that width, and the vertex count of a polygon
// panel (usable only while the polygon is chosen). The lasso draws no frame
// line: its view is disabled as a whole.
#pragma once

#include <memory>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "PKOptionViewControls.h"
#include "PKWPenHeadCtrl.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKFrameCutParam;

class PKWFrameCutGeneralOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 977 };
  enum : int {
    kSizeLabel = 1011, kSize = 1015, kSizePopup = 1474, kCornersLabel = 1229, kCorners = 1228, kCornersPopup = 1478,
    kPreview = 102
  };

  PKWFrameCutGeneralOptionView();
  ~PKWFrameCutGeneralOptionView() override;

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;
  void UpdatePreview() override;

  KxWEdit& SizeEdit() { return m_size.edit; }
  KxWEdit& CornersEdit() { return m_corners.edit; }
  PKWPenHeadCtrl* Preview() const { return m_preview.get(); }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKFrameCutParam* Param() const;

  PKOptionValueRow m_size, m_corners;
  std::unique_ptr<PKWPenHeadCtrl> m_preview;
};

}  // namespace PKTOOL
