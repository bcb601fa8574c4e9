// The polygon lasso: corners clicked one by one; the polygon closes on a
// click near the first corner, a double click or Enter. The right button or
// Escape takes the last corner back.
#pragma once

#include <vector>

#include "PKSelectTool.h"

namespace PKTOOL {

class PKSelectPolylineTool : public PKSelectTool {
public:
  // How near (window pixels, each axis) the first corner closes the polygon.
  static constexpr int kCloseReach = 8;

  PKSelectPolylineTool();

  void OnButtonDown(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  int OnDoubleClick(PKToolEvent* event) override;
  void OnRightButtonDown(PKToolEvent* event) override;
  void OnMove(PKToolHoverEvent* event) override;
  int OnKeyDown(PKToolKeyEvent* event) override;
  // Another tool is chosen: an unfinished polygon is dropped.
  void CancelOperation() override;

  const std::vector<KxPoint>& Corners() const { return corners; }
  int IsActive() const { return active; }
  int IsClosable() const { return closable; }

private:
  int IsNearFirstCorner(KxPoint page);
  void RemoveLastCorner();
  void Finish(KxPoint window);
  void Commit();
  void End();
  void DrawBand(KxPoint from, KxPoint to);

  std::vector<KxPoint> corners;  // page points
  int32_t active = 0;
  int32_t firstPending = 0;
  int32_t closable = 0;
  int32_t skipNext = 0;
  int32_t bandShown = 0;
  KxPoint startWindow, lastWindow, anchorWindow, bandEnd;
};

}  // namespace PKTOOL
