// The hand: dragging scrolls the view so that the page follows the pointer.
#pragma once

#include "PKViewTool.h"

namespace PKTOOL {

class PKHandTool : public PKViewTool {
public:
  PKHandTool();
  void OnDrag(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
};

}  // namespace PKTOOL
