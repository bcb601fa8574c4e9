// The ellipse marquee: the ellipse inscribed in the frame, as a polygon of
// about one point per 30 pixels of its outline when the frame or the view is
// turned.
#pragma once

#include <vector>

#include "PKSelectShapeTool.h"

namespace PKTOOL {

class PKSelectEllipseTool : public PKSelectShapeTool {
public:
  void DrawRubberBand(KxGdi* dc, KxPoint start, KxPoint current) override;
  void CommitShape() override;

  // Outline points of a turned ellipse of the window frame: 16 to 4096.
  static int OutlinePointCount(double width, double height);
  // n points of the ellipse inscribed in frame, turned by angle about its centre.
  static std::vector<KxPoint> Outline(const KxRect& frame, int n, double angle);
};

}  // namespace PKTOOL
