// The general values of the shape tools: line size, the start and end tapers
// (line, curve and polyline), the polygon's vertex count and the magnet, with
// a preview of the head at the line size. Rows the tool does not carry are
// hidden and the shown ones packed below the size row; the magnet is usable
// only on a vector layer.
#pragma once

#include <initializer_list>
#include <memory>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "PKOptionViewControls.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKShapeParam;
class PKWPenHeadCtrl;

class PKWShapeGeneralOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 528 };
  enum : int {
    kSizeLabel = 1011, kSize = 1015, kSizePopup = 1474, kTaperInOn = 1012, kTaperIn = 1016, kTaperInPopup = 1476,
    kTaperOutOn = 1013, kTaperOut = 1017, kTaperOutPopup = 1477, kPointsLabel = 1229, kPoints = 1228,
    kPointsPopup = 1478, kMagnetOn = 1489, kMagnetPower = 1490, kPreview = 104
  };

  PKWShapeGeneralOptionView();
  ~PKWShapeGeneralOptionView() override;

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;
  void UpdatePreview() override;
  // The magnet row follows the current layer.
  void OnLayerChanged(PKLayer* layer) override;
  KxWEdit& Edit(int id);
  PKWPenHeadCtrl* Preview() const { return m_preview.get(); }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKShapeParam* Param() const;
  void PackRows();
  void ShowMagnetRow();

  PKOptionValueRow m_size, m_taperIn, m_taperOut, m_points;
  std::unique_ptr<PKWPenHeadCtrl> m_preview;
};

}  // namespace PKTOOL
