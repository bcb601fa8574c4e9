// The rotate tool: dragging turns the view about its centre by the angle the
// pointer sweeps; with Shift (not while Space holds the tool) the angle snaps
// to 45 degrees.
#pragma once

#include "PKViewTool.h"

namespace PKTOOL {

class PKRotateTool : public PKViewTool {
public:
  PKRotateTool();
  void OnButtonDown(PKToolEvent* event) override;
  void OnDrag(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  int OnDoubleClick(PKToolEvent* event) override;
  void SetCursor(KxCursor& cursor, int x, int y) override;
  // Turns the top page window's view back to 0.
  void OnToolButtonDoubleClick() override;

  static int SnapAngle(int degrees) { return ((degrees + 22) / 45 * 45) % 360; }
  // The cursor of the direction (degrees) from the view's centre to the pointer.
  static int CursorForDirection(int degrees);

private:
  KxPoint centre;
  int32_t startAngle = 0;
};

}  // namespace PKTOOL
