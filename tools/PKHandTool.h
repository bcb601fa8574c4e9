// The hand: dragging scrolls the view so that the page follows the pointer.
#pragma once

#include "PKViewTool.h"

namespace PKTOOL {

class PKHandTool : public PKViewTool {
public:
  PKHandTool();
  void OnDrag(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  // With the whole-size preference on, centres the page in the view.
  int OnDoubleClick(PKToolEvent* event) override;
  // Centres the page in the top page window's view.
  void OnToolButtonDoubleClick() override;
};

}  // namespace PKTOOL
