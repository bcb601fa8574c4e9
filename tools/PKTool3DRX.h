// The 3D layer tool: while the 3D layer property page is open in the property
// palette, presses on the page pick the object under the pointer (Ctrl marks
// several) and drags turn the current object, or the camera when no object is
// current; each drag is one step of the page's undo records.
#pragma once

#include "PKTool.h"

namespace PKTOOL {

class PKTool3DRX : public PKTool {
public:
  PKTool3DRX() = default;
  void OnButtonDown(PKToolEvent* event) override;
  void OnDrag(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  int WantsDoubleClick() override { return 0; }
};

}  // namespace PKTOOL
