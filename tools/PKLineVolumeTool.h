// The line width tool (kind 21): thickens, thins, scales or sets the width
// of the vector lines of the current vector layer inside the marked area, as
// one vector undo step.
#pragma once

#include "PKFilterTool.h"

namespace PKTOOL {

class PKLineVolumeParam;

class PKLineVolumeTool : public PKFilterTool {
public:
  enum : int { kCursor = 647 };
  PKLineVolumeTool();
  ~PKLineVolumeTool() override;
  int CanStart() override;
  void ApplyEffect(PKLayer* workLayer, const KxRect& rect) override;
  // The value handed to the width change for a mode (0 add, 1 subtract,
  // 2 multiply, 3 divide, 4 constant width; vector units for the widths);
  // 0 for any other mode.
  static float ModeValue(const PKLineVolumeParam& param);

private:
  PKLineVolumeParam* Params() const;
};

}  // namespace PKTOOL
