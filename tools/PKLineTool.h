// The line tool (kind 9): one straight line from the press point to the
// release point, constrained to 45-degree steps with Shift or the angle
// lock, snapping to the grid, guides or vector lines, and tapered at its
// ends by ramping the pen pressure.
#pragma once

#include <vector>

#include "PKShapeTool.h"

namespace PKTOOL {

class PKLineTool : public PKShapeTool {
public:
  PKLineTool();
  ~PKLineTool() override;

  int CanStart() override;
  void OnButtonDown(PKToolEvent* event) override;
  void OnDrag(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  void OnRightButtonDown(PKToolEvent* event) override;
  void DrawDragRect(KxGdi* dc, int x0, int y0, int x1, int y1) override;

  // Draws the line between two window points into the current layer; 1
  // when anything changed.
  int DrawLine(const KxPoint& a, const KxPoint& b);
  // The pen samples of a line from a to b (vector units) with entry and exit
  // tapers (vector units, 0 for none).
  static std::vector<_VSTROKE> LineSamples(const KxPoint& a, const KxPoint& b, float entry, float exit,
                                           float tipAngle);

protected:
  // 45-degree steps from the start with Shift or the angle lock, else
  // snapping.
  KxPoint Constrained(const KxPoint& window);
};

// Whether a shape tool may start on the layer: it exists, is active, visible
// and not locked, and its type code shares a bit with the mask.
int pkShapeToolCanStart(PKLayer* layer, uint32_t typeMask);

}  // namespace PKTOOL
