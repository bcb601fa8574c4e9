// The figure options of the line, curve and polyline tools: directions in
// 45-degree steps, and for the polyline making it a curve and filling the
// closed area (not on a vector or ruler layer). Shares "AngleLock" and
// "FillClose" with the face tools' view.
#pragma once

#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKShapeParam;

class PKWShapeLineOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 529 };
  enum : int { kAngleLock = 1233, kSpline = 1234, kFillClose = 1243 };

  PKWShapeLineOptionView();

  void Refresh() override;
  // The fill check box follows the layer (polyline only); nothing without one.
  void OnLayerChanged(PKLayer* layer) override;

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKShapeParam* Param() const;
};

// Whether shapes cannot be filled on the layer: a vector or a ruler layer.
bool ShapeFillBlockedOn(const PKLayer* layer);
// The current layer of the active page window, or null.
PKLayer* ActivePageCurrentLayer();

}  // namespace PKTOOL
