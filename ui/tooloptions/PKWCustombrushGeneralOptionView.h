// The custom brush's general view: its stamp size with a slider, the size's
// caption opening the brush control dialog on its size page, and a preview of
// the head at that size drawing the brush's current pattern.
#pragma once

#include <memory>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "PKOptionViewControls.h"
#include "PKWPenHeadCtrl.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKWCustombrushGeneralOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 903 };
  enum : int { kSize = 1015, kSizePopup = 1474, kSizeLabel = 1479, kPreview = 100, kSizePage = 0 };

  PKWCustombrushGeneralOptionView();
  ~PKWCustombrushGeneralOptionView() override;

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;
  void UpdatePreview() override;

  KxWEdit& SizeEdit() { return m_size.edit; }
  PKWPenHeadCtrl* Preview() const { return m_preview.get(); }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKOptionValueRow m_size;
  KxWFlatButton m_sizeLabel;
  std::unique_ptr<PKWPenHeadCtrl> m_preview;
};

}  // namespace PKTOOL
