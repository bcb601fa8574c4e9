// The image smoothing tool (kind 40): smooths the image of a raster, tone or
// colour layer inside the marked area, as one undo step named "模糊".
#pragma once

#include "PKFilterTool.h"

namespace PKTOOL {

class PKImageSmoothParam;

class PKImageSmoothTool : public PKFilterTool {
public:
  enum : int { kCursor = 295 };
  PKImageSmoothTool();
  ~PKImageSmoothTool() override;
  int CanStart() override;
  void ApplyEffect(PKLayer* workLayer, const KxRect& rect) override;

private:
  PKImageSmoothParam* Params() const;
};

}  // namespace PKTOOL
