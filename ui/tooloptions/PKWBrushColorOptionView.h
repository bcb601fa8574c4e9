// The opacity of a brush, in percent, with its popup slider; an edit goes
// into the tool's parameters at once, and the drawing colours follow it. The
// opacity is usable only on layers that keep graded densities.
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "PKOptionViewControls.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKWBrushColorOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 940 };
  enum : int { kOpacityEdit = 1487, kSliderButton = 1488, kMinOpacity = 1, kMaxOpacity = 100 };

  PKWBrushColorOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;
  // With a layer, the opacity row is enabled exactly when the layer keeps
  // graded densities (dithered 1- and 2-bit finished layers, 8-bit ones).
  void OnLayerChanged(PKLayer* layer) override;
  KxWEdit& OpacityEdit() { return m_opacity.edit; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKOptionValueRow m_opacity;
};

}  // namespace PKTOOL
